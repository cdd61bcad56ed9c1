#include "transfer/FileChunkWriter.h"

#include "transfer/DownloadFolder.h"

#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/file.h>
#endif

FileChunkWriter::FileChunkWriter(const QString &directory, const QString &offeredName, QObject *parent)
    : QObject(parent)
    , m_directory(directory)
    , m_offeredName(offeredName)
{
}

FileChunkWriter::FileChunkWriter(const QString &directory, const QString &offeredName, const QString &partPath,
                                 qint64 offset, QObject *parent)
    : QObject(parent)
    , m_directory(directory)
    , m_offeredName(offeredName)
    , m_partPath(partPath)
    , m_resumeOffset(offset)
{
}

FileChunkWriter::~FileChunkWriter()
{
    if (!m_committed && !m_leftOnDisk && !m_unnamed && !m_file.fileName().isEmpty()) {
        m_file.close();
        m_file.remove();
    }
}

void FileChunkWriter::write(const QByteArray &data)
{
    if (m_failed || m_committed || !ensureOpen())
        return;
    if (m_file.write(data) != data.size()) {
        fail(m_file.errorString());
        return;
    }
    m_hash.addData(data);
}

void FileChunkWriter::finish(const QByteArray &expectedSha256)
{
    if (m_failed || m_committed || !ensureOpen())
        return;
    if (!m_file.flush()) {
        fail(m_file.errorString());
        return;
    }
    m_file.close();
    const QByteArray digest = m_hash.result();
    const bool verified = !expectedSha256.isEmpty();
    if (verified && digest != expectedSha256) {
        m_file.remove();
        m_failed = true;
        emit damaged();
        return;
    }
    QString error;
    const QString path = DownloadFolder::commitPartialFile(m_file.fileName(), m_directory, m_offeredName, &error);
    if (path.isEmpty()) {
        keepUnnamed(error);
        return;
    }
    m_committed = true;
    emit finished(path, digest, verified);
}

void FileChunkWriter::keep(const QString &keptPath)
{
    if (m_failed || m_committed || !m_file.isOpen())
        return;
    if (!m_file.flush()) {
        fail(m_file.errorString());
        return;
    }
    const qint64 bytes = m_file.size();
    m_file.close();
    if (m_file.fileName() != keptPath && !QFile::rename(m_file.fileName(), keptPath)) {
        fail(QStringLiteral("Cannot keep the part received in %1").arg(keptPath));
        return;
    }
    // Not removed with this object any more.
    m_committed = true;
    emit kept(keptPath, bytes);
}

void FileChunkWriter::keepUnnamed(const QString &error)
{
    // Every byte is here and checked, only the name is missing: the file is not thrown away. Where
    // the folder allows it, it leaves the hidden name that the sweep of abandoned partial files takes.
    m_failed = true;
    m_unnamed = true;
    const QFileInfo partial(m_file.fileName());
    const QString visible = partial.dir().filePath(partial.completeBaseName().mid(1) + QStringLiteral(".received"));
    const QString where = QFile::rename(partial.filePath(), visible) ? visible : partial.filePath();
    emit unnamed(error, where);
}

bool FileChunkWriter::ensureOpen()
{
    if (m_file.isOpen())
        return true;
    if (!m_partPath.isEmpty())
        return openPart();
    QString error;
    const QString partial = DownloadFolder::createPartialFile(m_directory, &error);
    if (partial.isEmpty()) {
        fail(error);
        return false;
    }
    m_file.setFileName(partial);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(m_file.errorString());
        return false;
    }
#ifndef Q_OS_WIN
    // Marks the file as in use for a sweep of stale partial files, however long a write waits.
    ::flock(m_file.handle(), LOCK_EX | LOCK_NB);
#endif
    emit opened(partial);
    return true;
}

bool FileChunkWriter::openPart()
{
    m_file.setFileName(m_partPath);
    if (!m_file.open(QIODevice::ReadWrite)) {
        fail(m_file.errorString());
        return false;
    }
#ifndef Q_OS_WIN
    ::flock(m_file.handle(), LOCK_EX | LOCK_NB);
#endif
    // The digest covers the whole file: first what the part already holds.
    if (!m_hash.addData(m_file, m_resumeOffset)) {
        fail(QStringLiteral("The part received earlier ended early"));
        return false;
    }
    if (!m_file.resize(m_resumeOffset) || !m_file.seek(m_resumeOffset)) {
        fail(m_file.errorString());
        return false;
    }
    emit opened(m_partPath);
    return true;
}

void FileChunkWriter::fail(const QString &error)
{
    m_failed = true;
    emit failed(error);
}
