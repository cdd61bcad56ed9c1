#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include "transfer/Sha256.h"

/// Reads slices of one outgoing file and takes its SHA-256 on the way; lives on a worker thread so
/// a slow disk never stalls the user interface.
class FileChunkReader : public QObject
{
    Q_OBJECT

public:
    /// Reads \a path, which is offered as \a size bytes.
    FileChunkReader(const QString &path, qint64 size, QObject *parent = nullptr);

public slots:
    /// Reads \a length bytes at \a offset and answers with chunkRead() or failed(). Slices asked for
    /// in file order also feed the digest; the last one is preceded by digestReady().
    void read(qint64 offset, qint64 length);
    /// Feeds the file's first \a length bytes to the digest without handing them on: the peer holds
    /// them already. Reads then go on from there.
    void hashPrefix(qint64 length);

signals:
    void chunkRead(qint64 offset, const QByteArray &data);
    /// The SHA-256 of the whole file as read, before the last slice is handed on.
    void digestReady(const QByteArray &sha256);
    void failed(const QString &error);

private:
    QFile m_file;
    qint64 m_size;
    Sha256 m_hash;
    qint64 m_hashed = 0; // bytes fed to the digest, always a prefix of the file
    bool m_failed = false;
};
