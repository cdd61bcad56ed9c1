#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

/// Streams one incoming file into a hidden partial file in the download folder and gives it
/// its final name once complete; lives on a worker thread. A partial file that never completes
/// is deleted with this object.
class FileChunkWriter : public QObject
{
    Q_OBJECT

public:
    FileChunkWriter(const QString &directory, const QString &offeredName, QObject *parent = nullptr);
    ~FileChunkWriter() override;

public slots:
    void write(const QByteArray &data);
    /// Closes the partial file and moves it to a free name; answers finished() or failed().
    void finish();

signals:
    void finished(const QString &path);
    void failed(const QString &error);

private:
    bool ensureOpen();
    void fail(const QString &error);

    QString m_directory;
    QString m_offeredName;
    QFile m_file;
    bool m_failed = false;
    bool m_committed = false;
};
