#pragma once

#include <QJsonArray>
#include <QString>
#include <QThreadPool>

#include <atomic>

/// A small JSON file that holds one list under one key, read whole and written whole, so that a
/// crash never leaves half of it. The local indexes of files keep their entries in such files.
///
/// Writes go to a thread of the file's own: each one waits for the disk to take it, and a disk
/// still busy with a large file just received can take a second for that. Only the newest list
/// still waiting is written; everything handed over is on disk once flush() returns, or once the
/// object is gone.
class JsonListFile
{
public:
    /// The file at \a path, holding its list under \a key.
    JsonListFile(const QString &path, const QString &key);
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
    /// Replaces the file (creating its folder) with \a list, soon and off the calling thread; a
    /// write that fails is logged.
    void write(const QJsonArray &list);
    /// Waits until every list handed to write() is on disk, or has failed.
    void flush();

private:
    static void writeNow(const QString &path, const QByteArray &contents);

    const QString m_path;
    const QString m_key;
    /// Counts the writes handed over, so that one overtaken by a newer list can skip the disk.
    std::atomic<quint64> m_handedOver { 0 };
    QThreadPool m_writer;
};
