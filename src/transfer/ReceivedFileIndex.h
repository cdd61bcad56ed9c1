#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

/// Where this machine saved the files it received, by transfer id, so that finished transfers can
/// open their files later. Kept in a small file in the user's own data folder, never on the service.
class ReceivedFileIndex : public QObject
{
    Q_OBJECT

public:
    /// The oldest entries go beyond this many.
    static constexpr int MaxEntries = 2000;

    /// Keeps the index in \a filePath (read now, written after every change), at most \a maxEntries long.
    explicit ReceivedFileIndex(const QString &filePath, int maxEntries = MaxEntries, QObject *parent = nullptr);

    /// The index file in the user's data folder.
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    /// Records that \a transferId was saved at \a path with \a size bytes; false when the index
    /// could not be written (the entry still counts for this run).
    bool add(const QString &transferId, const QString &path, qint64 size);
    /// The file saved for \a transferId while it is still there with the size it was saved with;
    /// empty for an unknown transfer or a file that was moved, deleted or replaced.
    QString pathOf(const QString &transferId) const;

signals:
    /// An entry was added.
    void changed();

private:
    struct Entry {
        QString path;
        qint64 size = 0;
        QDateTime added;
    };

    void load();
    bool save() const;

    QString m_filePath;
    int m_maxEntries;
    QHash<QString, Entry> m_entries;
};
