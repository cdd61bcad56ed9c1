#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include <atomic>

#include "transfer/Sha256.h"

/// Streams one incoming file into a hidden partial file in the download folder, takes its SHA-256
/// on the way and gives it its final name once complete; lives on a worker thread. A partial file
/// that never completes is deleted with this object.
class FileChunkWriter : public QObject
{
    Q_OBJECT

public:
    FileChunkWriter(const QString &directory, const QString &offeredName, QObject *parent = nullptr);
    /// Continues the kept part \a partPath, whose first \a offset bytes are the file's beginning; anything
    /// beyond them is cut off. The digest covers the whole file.
    FileChunkWriter(const QString &directory, const QString &offeredName, const QString &partPath, qint64 offset,
                    QObject *parent = nullptr);
    ~FileChunkWriter() override;

public slots:
    void write(const QByteArray &data);
    /// Closes the partial file and moves it to a free name; answers finished() or failed(). With the
    /// sender's \a expectedSha256, a file whose digest differs is removed instead and fails as damaged.
    void finish(const QByteArray &expectedSha256 = {});
    /// Closes the partial file and keeps it, renamed to \a keptPath, instead of removing it; answers
    /// kept() or failed().
    void keep(const QString &keptPath);

    /// Leaves the file as it stands when this writer goes, as a process that dies would, for the
    /// index to recover at the next start. Safe from any thread.
    void leaveOnDisk() { m_leftOnDisk = true; }

signals:
    /// The file is saved at \a path; \a sha256 is its digest, \a verified whether it matched the sender's.
    void finished(const QString &path, const QByteArray &sha256, bool verified);
    void failed(const QString &error);
    /// The whole file arrived and checked out, but the folder gave it no name (\a error says why);
    /// it stays on disk at \a path.
    void unnamed(const QString &error, const QString &path);
    /// The file's digest differs from the sender's; the file is gone.
    void damaged();
    /// The partial file is open at \a path.
    void opened(const QString &path);
    /// The part is kept at \a path with \a bytes bytes.
    void kept(const QString &path, qint64 bytes);

private:
    bool ensureOpen();
    bool openPart();
    void fail(const QString &error);
    void keepUnnamed(const QString &error);

    QString m_directory;
    QString m_offeredName;
    QString m_partPath; // a kept part to continue, or empty
    qint64 m_resumeOffset = 0;
    QFile m_file;
    Sha256 m_hash;
    bool m_failed = false;
    bool m_committed = false;
    bool m_unnamed = false; // whole and checked, left on disk without its name
    std::atomic<bool> m_leftOnDisk = false;
};
