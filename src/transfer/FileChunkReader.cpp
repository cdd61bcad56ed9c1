/*
 * Serves slices of one file by signal and opens the file on the first request. The digest advances
 * only when a slice starts exactly where the hashed bytes end, so hashPrefix() has to run before
 * the first read(). After a failure m_failed turns later calls into silent returns.
 */
#include "transfer/FileChunkReader.h"

FileChunkReader::FileChunkReader(const QString &path, qint64 size, QObject *parent)
    : QObject(parent)
    , m_file(path)
    , m_size(size)
{
}

void FileChunkReader::read(qint64 offset, qint64 length)
{
    if (m_failed)
        return;
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
        m_failed = true;
        emit failed(m_file.errorString());
        return;
    }
    QByteArray data;
    if (m_file.pos() != offset && !m_file.seek(offset)) {
        m_failed = true;
        emit failed(m_file.errorString());
        return;
    }
    data = m_file.read(length);
    // A file that shrank since it was offered cannot deliver the promised size.
    if (data.size() != length) {
        m_failed = true;
        emit failed(data.size() < 0 ? m_file.errorString() : QStringLiteral("File ended early"));
        return;
    }
    // The digest covers exactly what was handed on; a slice out of order leaves it unfinished.
    if (offset == m_hashed) {
        // With a size of 100, slices 0+60 and 60+40 move m_hashed to 60 and then 100, which
        // completes the digest. Offset 0 asked for again is delivered but not hashed twice.
        m_hash.addData(data);
        m_hashed += data.size();
        if (m_hashed == m_size)
            emit digestReady(m_hash.result());
    }
    emit chunkRead(offset, data);
}

void FileChunkReader::hashPrefix(qint64 length)
{
    if (m_failed || m_hashed != 0)
        return;
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
        m_failed = true;
        emit failed(m_file.errorString());
        return;
    }
    m_file.seek(0);
    if (!m_hash.addData(m_file, length)) {
        m_failed = true;
        emit failed(QStringLiteral("File ended early"));
        return;
    }
    m_hashed = length;
    // A prefix as long as the file leaves no slice to complete the digest, so it is announced
    // here.
    if (m_hashed == m_size)
        emit digestReady(m_hash.result());
}
