#include "transfer/JsonListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

Q_LOGGING_CATEGORY(lcJsonListFile, "brisko.transfer.index")

namespace {
/// A process that holds the lock longer than this has died with it, or hangs: the lock is taken over.
constexpr int StaleLockMs = 10'000;
/// A write gives up waiting for another process after this long, and is logged.
constexpr int LockWaitMs = 15'000;

/// The lock file serialises processes; threads of one process (two objects on one file) take this
/// first, as a lock file is no lock between threads of the process that holds it.
QMutex &writersInThisProcess()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

JsonListFile::JsonListFile(const QString &path, const QString &key, const QString &idKey)
    : m_path(path)
    , m_key(key)
    , m_idKey(idKey)
{
    // One thread, so that changes reach the disk in the order they were handed over.
    m_writer.setMaxThreadCount(1);
    m_writer.setObjectName(QStringLiteral("brisko-index-writer"));
}

JsonListFile::~JsonListFile()
{
    // Queued writes use this object's members, so they have to finish before those are destroyed.
    flush();
}

QString JsonListFile::inDataFolder(const QString &fileName)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(fileName);
}

QJsonArray JsonListFile::read() const
{
    // No lock needed: the file is only ever replaced whole.
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcJsonListFile).noquote() << "Cannot read" << m_path << "-" << file.errorString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qCWarning(lcJsonListFile).noquote() << "Cannot read" << m_path << "-" << error.errorString();
    // A document that did not parse, a missing key and a value of another type all come out as an
    // empty array.
    return document.object().value(m_key).toArray();
}

void JsonListFile::put(const QString &id, const QJsonObject &entry)
{
    queue({ id, entry });
}

void JsonListFile::remove(const QString &id)
{
    queue({ id, std::nullopt });
}

void JsonListFile::flush()
{
    m_writer.waitForDone();
}

void JsonListFile::queue(Change change)
{
    bool first = false;
    {
        const QMutexLocker locker(&m_pendingLock);
        first = m_pending.isEmpty();
        m_pending.append(std::move(change));
    }
    // One write takes everything pending when it runs; a second is only needed for what comes after.
    if (first)
        m_writer.start([this] { writePending(); });
}

void JsonListFile::writePending()
{
    const QMutexLocker inProcess(&writersInThisProcess());
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(StaleLockMs);
    if (!lock.tryLock(LockWaitMs)) {
        // Written all the same: losing another process's newest entry beats losing this one's.
        qCWarning(lcJsonListFile).noquote() << "Cannot lock" << m_path << "- writing without waiting for the process"
                                            << "that holds it";
    }
    QList<Change> changes;
    {
        const QMutexLocker locker(&m_pendingLock);
        changes = std::exchange(m_pending, {});
    }
    if (changes.isEmpty())
        return;

    QJsonArray list = read();
    for (const Change &change : std::as_const(changes)) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).toObject().value(m_idKey).toString() == change.id) {
                at = i;
                break;
            }
        }
        if (change.entry && at >= 0)
            list.replace(at, *change.entry);
        else if (change.entry)
            list.append(*change.entry);
        else if (at >= 0)
            list.removeAt(at);
    }
    // Written whole to a new file that replaces the old one.
    QSaveFile file(m_path);
    const QByteArray contents = QJsonDocument(QJsonObject { { m_key, list } }).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) < 0 || !file.commit())
        qCWarning(lcJsonListFile).noquote() << "Cannot write" << m_path << "-" << file.errorString();
}
