#include "transfer/PartialFileIndex.h"

#include "transfer/DownloadFolder.h"
#include "transfer/JsonListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {
const QString IdKey = QStringLiteral("transferId");
} // namespace

PartialFileIndex::PartialFileIndex(const QString &filePath, const DownloadFolder *folder, QObject *parent)
    : QObject(parent)
    , m_file(filePath, QStringLiteral("parts"), IdKey)
    , m_folder(folder)
{
    load();
}

QString PartialFileIndex::defaultFilePath()
{
    return JsonListFile::inDataFolder(QStringLiteral("partial-files.json"));
}

QString PartialFileIndex::keptPath(const QString &partialPath)
{
    // Another name than a partial file's, so that the sweep of abandoned partial files leaves it.
    QString kept = partialPath;
    // A kept name comes back unchanged, which recoverAbandoned() relies on to skip the rename.
    // Otherwise "a.txt.part" and "a.txt" both give "a.txt.resume".
    if (kept.endsWith(QLatin1String(".resume")))
        return kept;
    if (kept.endsWith(QLatin1String(".part")))
        kept.chop(5);
    return kept + QStringLiteral(".resume");
}

void PartialFileIndex::add(const Entry &entry)
{
    m_entries.insert(entry.transferId, entry);
    save(entry);
    emit changed();
}

bool PartialFileIndex::ownPart(const QString &path) const
{
    const QFileInfo file(path);
    if (!m_folder || !DownloadFolder::isPartFileName(file.fileName()) || file.isSymLink())
        return false;
    const QString folder = QDir(m_folder->path()).canonicalPath();
    return !folder.isEmpty() && file.dir().canonicalPath() == folder;
}

std::optional<PartialFileIndex::Entry> PartialFileIndex::usable(const QString &transferId) const
{
    const auto it = m_entries.constFind(transferId);
    if (it == m_entries.constEnd())
        return std::nullopt;
    const QFileInfo file(it->path);
    if (it->writing || !ownPart(it->path) || !file.isFile() || file.size() != it->bytesHeld
        || it->bytesHeld > it->fileSize)
        return std::nullopt;
    return *it;
}

int PartialFileIndex::recoverAbandoned(const QDateTime &now)
{
    int recovered = 0;
    bool changes = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Someone else's, or in a folder that another run may be saving to: left as it is.
        if (!it->writing || !ownPart(it->path)) {
            ++it;
            continue;
        }
        // A reception still running, in this process or another, holds its file.
        if (QFileInfo::exists(it->path) && DownloadFolder::isHeld(it->path)) {
            ++it;
            continue;
        }
        // Whatever reached the disk before the process died is a sound beginning of the file: it was
        // written in order, and the digest at the end checks it all the same.
        const qint64 held = QFileInfo(it->path).size();
        const QString kept = keptPath(it->path);
        changes = true;
        if (held <= 0 || held > it->fileSize || (kept != it->path && !QFile::rename(it->path, kept))) {
            QFile::remove(it->path);
            m_file.remove(it.key());
            it = m_entries.erase(it);
            continue;
        }
        it->path = kept;
        it->bytesHeld = held;
        it->keptAt = now;
        it->writing = false;
        save(*it);
        ++recovered;
        ++it;
    }
    if (changes)
        emit changed();
    return recovered;
}

void PartialFileIndex::confirmKept(const QString &transferId, const QString &path)
{
    const auto listed = m_entries.constFind(transferId);
    if (listed == m_entries.constEnd() || listed->path != path) {
        if (ownPart(path))
            QFile::remove(path);
        return;
    }
    if (const std::optional<Entry> part = usable(transferId)) {
        // Usable only from now on.
        emit changed();
        emit kept(*part);
    }
}

void PartialFileIndex::remove(const QString &transferId, bool deleteFile)
{
    const auto it = m_entries.constFind(transferId);
    if (it == m_entries.constEnd())
        return;
    if (deleteFile && ownPart(it->path))
        QFile::remove(it->path);
    m_entries.erase(it);
    m_file.remove(transferId);
    emit changed();
}

int PartialFileIndex::sweep(const QDateTime &now)
{
    QStringList old;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (!it->writing && ownPart(it->path) && (!it->keptAt.isValid() || it->keptAt.daysTo(now) >= KeepDays))
            old.append(it.key());
    }
    for (const QString &id : std::as_const(old)) {
        QFile::remove(m_entries.value(id).path);
        m_entries.remove(id);
        m_file.remove(id);
    }
    if (!old.isEmpty())
        emit changed();
    return int(old.size());
}

void PartialFileIndex::load()
{
    const QJsonArray parts = m_file.read();
    for (const QJsonValue &value : parts) {
        const QJsonObject json = value.toObject();
        Entry entry;
        entry.transferId = json.value(IdKey).toString();
        entry.senderId = json.value(QStringLiteral("senderId")).toString();
        entry.fileName = json.value(QStringLiteral("fileName")).toString();
        entry.fileSize = json.value(QStringLiteral("fileSize")).toInteger();
        entry.bytesHeld = json.value(QStringLiteral("bytesHeld")).toInteger();
        entry.path = json.value(QStringLiteral("path")).toString();
        entry.keptAt = QDateTime::fromString(json.value(QStringLiteral("keptAt")).toString(), Qt::ISODate);
        entry.writing = json.value(QStringLiteral("writing")).toBool();
        if (entry.transferId.isEmpty())
            continue;
        // Not a name this app gives its parts: nothing of ours, and never touched; the entry goes.
        if (!DownloadFolder::isPartFileName(QFileInfo(entry.path).fileName())) {
            m_file.remove(entry.transferId);
            continue;
        }
        m_entries.insert(entry.transferId, entry);
    }
}

void PartialFileIndex::save(const Entry &entry)
{
    m_file.put(entry.transferId, QJsonObject { { IdKey, entry.transferId },
                                               { QStringLiteral("senderId"), entry.senderId },
                                               { QStringLiteral("fileName"), entry.fileName },
                                               { QStringLiteral("fileSize"), entry.fileSize },
                                               { QStringLiteral("bytesHeld"), entry.bytesHeld },
                                               { QStringLiteral("path"), entry.path },
                                               { QStringLiteral("keptAt"), entry.keptAt.toString(Qt::ISODate) },
                                               { QStringLiteral("writing"), entry.writing } });
}
