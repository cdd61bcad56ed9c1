#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

/// Where received files are saved: the user's download directory unless overridden, with names
/// made safe and never overwriting an existing file.
class DownloadFolder : public QObject
{
    Q_OBJECT
    /// The directory received files are saved into.
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)

public:
    /// Longest file name, in UTF-8 bytes, that common file systems accept.
    static constexpr int MaxNameBytes = 255;
    /// A partial file left unwritten this long belongs to no transfer still running.
    static constexpr qint64 StalePartialAgeSecs = 24 * 60 * 60;

    explicit DownloadFolder(QObject *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);

    /// Creates the directory if it is missing; false when that fails.
    bool ensureExists() const;
    /// Why received files could not be saved in \a directory, in words a user can act on; empty
    /// when a file can be created there.
    static QString writeProblem(const QString &directory);

    /// A name that is safe to create on Linux and Windows, derived from an offered name that
    /// may carry directories, reserved words or forbidden characters.
    static QString safeFileName(const QString &offered);
    /// The \a attempt-th alternative to \a safeName: "name (n).ext"; attempt 0 is the name itself.
    static QString numberedName(const QString &safeName, int attempt);

    /// Creates an empty, hidden, uniquely named partial file in \a directory (thread-safe);
    /// returns its path, or an empty text with \a error set.
    static QString createPartialFile(const QString &directory, QString *error);
    /// Whether \a fileName is a name this app gives its part files: a partial file as
    /// createPartialFile() names it, or one kept to be resumed (PartialFileIndex::keptPath()).
    static bool isPartFileName(const QString &fileName);
    /// Whether a writer holds \a path: FileChunkWriter keeps an exclusive lock on the file it writes.
    static bool isHeld(const QString &path);
    /// Removes what crashed runs left in \a directory: partial files named as createPartialFile()
    /// names them, unwritten for StalePartialAgeSecs before \a now and held by no writer. Every
    /// other file stays. Returns how many were removed.
    static int sweepStalePartialFiles(const QString &directory, const QDateTime &now);
    /// Moves \a partialPath to the first free name derived from \a offeredName in \a directory
    /// without ever replacing a file (thread-safe); returns the final path, or an empty text
    /// with \a error set.
    static QString commitPartialFile(const QString &partialPath, const QString &directory, const QString &offeredName,
                                     QString *error);

signals:
    void pathChanged();

private:
    QString m_path;
};
