#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <optional>

/// A small JSON file that holds one list of entries under one key, each named by an id field, read
/// whole and replaced whole, so that a crash never leaves half of it. The local indexes of files
/// keep their entries in such files.
///
/// Changes are handed over one entry at a time and applied to what the file holds at the moment of
/// writing, under a lock file: two processes of one user (two `brisko-cli` runs, say) each add and
/// remove their own entries without losing the other's.
///
/// Writes go to a thread of the file's own: each one waits for the disk to take it, and a disk
/// still busy with a large file just received can take a second for that. Changes that pile up
/// meanwhile go to the disk together; everything handed over is on disk once flush() returns, or
/// once the object is gone.
class JsonListFile
{
public:
    /// The file at \a path, holding its list under \a key, each entry named by its field \a idKey.
    JsonListFile(const QString &path, const QString &key, const QString &idKey);
    /// Waits for the writes still queued.
    ~JsonListFile();

    JsonListFile(const JsonListFile &) = delete;
    JsonListFile &operator=(const JsonListFile &) = delete;

    /// The file \a fileName in the user's data folder, where the local indexes live.
    static QString inDataFolder(const QString &fileName);

    QString path() const { return m_path; }

    /// The list in the file; empty when there is no file, or when it cannot be read or parsed
    /// (which is logged).
    QJsonArray read() const;
    /// Sets the entry named \a id to \a entry (which carries \a id under the id field), soon and off
    /// the calling thread; a write that fails is logged.
    void put(const QString &id, const QJsonObject &entry);
    /// Takes the entry named \a id out of the file, soon and off the calling thread.
    void remove(const QString &id);
    /// Waits until every change handed over is on disk, or has failed.
    void flush();

private:
    /// One entry set (entry given) or taken out (none).
    struct Change {
        QString id;
        std::optional<QJsonObject> entry;
    };

    void queue(Change change);
    /// On the writer thread: applies what is pending to the file as it is now.
    void writePending();

    const QString m_path;
    const QString m_key;
    const QString m_idKey;
    QMutex m_pendingLock;
    QList<Change> m_pending;
    QThreadPool m_writer;
};
