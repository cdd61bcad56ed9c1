/*
 * Remembers in a hash where received files were saved and mirrors that hash to a JSON file. The
 * constructor reads the file once; add() then changes the hash, trims it and rewrites the file
 * whole. pathOf() answers from memory but checks the file on disk at each call.
 */
#include "transfer/ReceivedFileIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReceivedFiles, "brisko.transfer.index")

namespace {
// load() and save() share these keys; changing one makes entries already on disk unreadable.
const QString FilesKey = QStringLiteral("files");
const QString IdKey = QStringLiteral("transferId");
const QString PathKey = QStringLiteral("path");
const QString SizeKey = QStringLiteral("size");
const QString AddedKey = QStringLiteral("added");
} // namespace

ReceivedFileIndex::ReceivedFileIndex(const QString &filePath, int maxEntries, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_maxEntries(maxEntries)
{
    load();
}

QString ReceivedFileIndex::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("received-files.json"));
}

bool ReceivedFileIndex::add(const QString &transferId, const QString &path, qint64 size)
{
    // Refused before anything changes, so there is no write and no signal; load() skips such
    // entries too.
    if (transferId.isEmpty() || path.isEmpty())
        return false;
    // A known id gets its entry replaced and its age renewed. The absolute path keeps lookups
    // independent of the working directory.
    m_entries.insert(transferId, { QFileInfo(path).absoluteFilePath(), size, QDateTime::currentDateTimeUtc() });
    if (m_entries.size() > m_maxEntries) {
        // Sorted by time, then by id on a tie. Loading does not trim, so several may go at once:
        // 2,010 loaded entries plus a new one at a limit of 2,000 remove the 11 oldest.
        QList<QPair<QDateTime, QString>> byAge;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            byAge.append({ it->added, it.key() });
        std::sort(byAge.begin(), byAge.end());
        for (qsizetype i = 0; i < byAge.size() - m_maxEntries; ++i)
            m_entries.remove(byAge.at(i).second);
    }
    const bool saved = save();
    // Emitted even when saving failed, since the entry is already in memory and pathOf() can use
    // it.
    emit changed();
    return saved;
}

QString ReceivedFileIndex::pathOf(const QString &transferId) const
{
    const auto it = m_entries.constFind(transferId);
    if (it == m_entries.constEnd())
        return {};
    const QFileInfo file(it->path);
    // Only the size is compared; the contents are not read.
    return file.isFile() && file.size() == it->size ? it->path : QString();
}

void ReceivedFileIndex::load()
{
    QFile file(m_filePath);
    // No index yet is the normal first start, so it passes without a warning.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcReceivedFiles).noquote() << "Cannot read" << m_filePath << "-" << file.errorString();
        return;
    }
    // Broken JSON or a wrong type yields an empty value at each step, so the index then simply
    // starts empty.
    const QJsonArray files = QJsonDocument::fromJson(file.readAll()).object().value(FilesKey).toArray();
    for (const QJsonValue &value : files) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(IdKey).toString();
        const QString path = entry.value(PathKey).toString();
        if (id.isEmpty() || path.isEmpty())
            continue;
        m_entries.insert(id, { path, entry.value(SizeKey).toInteger(),
                               QDateTime::fromString(entry.value(AddedKey).toString(), Qt::ISODate) });
    }
}

bool ReceivedFileIndex::save() const
{
    QJsonArray files;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        files.append(QJsonObject { { IdKey, it.key() },
                                   { PathKey, it->path },
                                   { SizeKey, it->size },
                                   { AddedKey, it->added.toString(Qt::ISODate) } });
    }
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // Written whole to a new file that replaces the old one, so a crash never leaves half an index.
    QSaveFile file(m_filePath);
    // The steps run in order and stop at the first failure; commit() comes last, so until then the
    // old index stays in place.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject { { FilesKey, files } }).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        qCWarning(lcReceivedFiles).noquote() << "Cannot write" << m_filePath << "-" << file.errorString();
        return false;
    }
    return true;
}
