#include "transfer/LocalFileIndex.h"

#include "transfer/JsonListFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {
const QString FilesKey = QStringLiteral("files");
const QString IdKey = QStringLiteral("transferId");
const QString PathKey = QStringLiteral("path");
const QString SizeKey = QStringLiteral("size");
const QString AddedKey = QStringLiteral("added");
const QString ModifiedKey = QStringLiteral("modified");
const QString PeerIdKey = QStringLiteral("peerId");
const QString PeerNameKey = QStringLiteral("peerName");
} // namespace

LocalFileIndex::LocalFileIndex(const QString &filePath, int maxEntries, QObject *parent)
    : QObject(parent)
    , m_file(filePath, FilesKey, IdKey)
    , m_maxEntries(maxEntries)
{
    load();
}

QString LocalFileIndex::defaultFilePath(const QString &fileName)
{
    return JsonListFile::inDataFolder(fileName);
}

bool LocalFileIndex::add(const QString &transferId, const QString &path, qint64 size)
{
    Entry entry;
    entry.path = path;
    entry.size = size;
    return add(transferId, std::move(entry));
}

bool LocalFileIndex::add(const QString &transferId, Entry entry)
{
    if (transferId.isEmpty() || entry.path.isEmpty())
        return false;
    entry.path = QFileInfo(entry.path).absoluteFilePath();
    entry.added = QDateTime::currentDateTimeUtc();
    m_entries.insert(transferId, entry);
    save(transferId, entry);
    if (m_entries.size() > m_maxEntries) {
        QList<QPair<QDateTime, QString>> byAge;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            byAge.append({ it->added, it.key() });
        std::sort(byAge.begin(), byAge.end());
        for (qsizetype i = 0; i < byAge.size() - m_maxEntries; ++i) {
            m_entries.remove(byAge.at(i).second);
            m_file.remove(byAge.at(i).second);
        }
    }
    emit changed();
    return true;
}

void LocalFileIndex::remove(const QString &transferId)
{
    if (!m_entries.remove(transferId))
        return;
    m_file.remove(transferId);
    emit changed();
}

QString LocalFileIndex::pathOf(const QString &transferId) const
{
    const auto it = m_entries.constFind(transferId);
    if (it == m_entries.constEnd())
        return {};
    const QFileInfo file(it->path);
    if (!file.isFile() || file.size() != it->size)
        return {};
    if (it->modified.isValid() && file.lastModified().toMSecsSinceEpoch() != it->modified.toMSecsSinceEpoch())
        return {};
    return it->path;
}

QString LocalFileIndex::newestFor(const QString &path, const QString &peerId) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString newest;
    QDateTime newestAdded;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->path != absolute || it->peerId != peerId || (!newest.isEmpty() && it->added <= newestAdded))
            continue;
        if (pathOf(it.key()).isEmpty())
            continue;
        newest = it.key();
        newestAdded = it->added;
    }
    return newest;
}

std::optional<LocalFileIndex::Entry> LocalFileIndex::entry(const QString &transferId) const
{
    const auto it = m_entries.constFind(transferId);
    return it == m_entries.constEnd() ? std::nullopt : std::optional<Entry>(*it);
}

void LocalFileIndex::load()
{
    const QJsonArray files = m_file.read();
    for (const QJsonValue &value : files) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(IdKey).toString();
        const QString path = entry.value(PathKey).toString();
        if (id.isEmpty() || path.isEmpty())
            continue;
        Entry read;
        read.path = path;
        read.size = entry.value(SizeKey).toInteger();
        read.modified = QDateTime::fromString(entry.value(ModifiedKey).toString(), Qt::ISODateWithMs);
        read.peerId = entry.value(PeerIdKey).toString();
        read.peerName = entry.value(PeerNameKey).toString();
        read.added = QDateTime::fromString(entry.value(AddedKey).toString(), Qt::ISODateWithMs);
        m_entries.insert(id, read);
    }
}

void LocalFileIndex::save(const QString &transferId, const Entry &entry)
{
    QJsonObject json { { IdKey, transferId },
                       { PathKey, entry.path },
                       { SizeKey, entry.size },
                       { AddedKey, entry.added.toString(Qt::ISODateWithMs) } };
    if (entry.modified.isValid())
        json.insert(ModifiedKey, entry.modified.toUTC().toString(Qt::ISODateWithMs));
    if (!entry.peerId.isEmpty()) {
        json.insert(PeerIdKey, entry.peerId);
        json.insert(PeerNameKey, entry.peerName);
    }
    m_file.put(transferId, json);
}
