#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

/// Reads slices of one outgoing file; lives on a worker thread so a slow disk never stalls
/// the user interface.
class FileChunkReader : public QObject
{
    Q_OBJECT

public:
    explicit FileChunkReader(const QString &path, QObject *parent = nullptr);

public slots:
    /// Reads \a length bytes at \a offset and answers with chunkRead() or failed().
    void read(qint64 offset, qint64 length);

signals:
    void chunkRead(qint64 offset, const QByteArray &data);
    void failed(const QString &error);

private:
    QFile m_file;
    bool m_failed = false;
};
