#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

/// The parts of files whose reception broke off, kept so that the sender can resume where it stopped.
/// Kept in a small file in the user's data folder; each part is a hidden file in the download folder.
class PartialFileIndex : public QObject
{
    Q_OBJECT

public:
    /// A kept part, and what it must match to be continued.
    struct Entry {
        QString transferId;
        QString senderId;
        QString fileName;
        qint64 fileSize = 0;
        /// The bytes the part holds: the file's first bytesHeld bytes.
        qint64 bytesHeld = 0;
        QString path;
        QDateTime keptAt;
    };

    /// How long a part is kept before the sweep removes it.
    static constexpr qint64 KeepDays = 7;

    /// Keeps the index in \a filePath: read now, written after every change.
    explicit PartialFileIndex(const QString &filePath, QObject *parent = nullptr);

    /// The index file in the user's data folder.
    static QString defaultFilePath();
    /// The name a part is kept under, next to the partial file \a partialPath it was written as.
    static QString keptPath(const QString &partialPath);

    void add(const Entry &entry);
    /// The part kept for \a transferId while its file still holds exactly what was recorded.
    std::optional<Entry> usable(const QString &transferId) const;
    /// The part recorded for \a transferId, usable or not.
    std::optional<Entry> entry(const QString &transferId) const
    {
        const auto it = m_entries.constFind(transferId);
        return it == m_entries.constEnd() ? std::nullopt : std::optional<Entry>(*it);
    }
    /// Forgets the part of \a transferId; \a deleteFile removes its file too.
    void remove(const QString &transferId, bool deleteFile);
    /// Removes the parts kept longer than KeepDays before \a now, files and all; returns how many.
    int sweep(const QDateTime &now);

signals:
    void changed();

private:
    void load();
    void save() const;

    QString m_filePath;
    QHash<QString, Entry> m_entries;
};
