#pragma once

#include "transfer/JsonListFile.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class DownloadFolder;

/// The parts of files whose reception broke off, kept so that the sender can resume where it stopped.
/// Kept in a small file in the user's data folder; each part is a hidden file in the download folder.
///
/// The index file is the user's to edit, or to damage: a part is used, renamed or removed only while
/// its file lies in the folder being saved to and bears a part file's name (ownPart()).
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
        /// Still being written by a reception: its file holds what has arrived so far, and bytesHeld
        /// where it started. A process that dies leaves it so; recoverAbandoned() makes a part of it.
        bool writing = false;
    };

    /// How long a part is kept before the sweep removes it.
    static constexpr qint64 KeepDays = 7;

    /// Keeps the index in \a filePath (read now, each change written after it, off this thread) for
    /// receptions saved into \a folder. Other processes may change the same file: their parts stay.
    PartialFileIndex(const QString &filePath, const DownloadFolder *folder, QObject *parent = nullptr);

    /// The index file in the user's data folder.
    static QString defaultFilePath();
    /// The name a part is kept under, next to the partial file \a partialPath it was written as.
    static QString keptPath(const QString &partialPath);

    void add(const Entry &entry);
    /// Waits until every change is in the index file.
    void flush() { m_file.flush(); }
    /// Whether \a path is a part file of ours that this index may write, rename or remove: named
    /// as one and lying, not linked, in the folder being saved to.
    bool ownPart(const QString &path) const;
    /// The part kept for \a transferId while its file still holds exactly what was recorded.
    std::optional<Entry> usable(const QString &transferId) const;
    /// The part recorded for \a transferId, usable or not.
    std::optional<Entry> entry(const QString &transferId) const
    {
        const auto it = m_entries.constFind(transferId);
        return it == m_entries.constEnd() ? std::nullopt : std::optional<Entry>(*it);
    }
    /// Every part recorded, usable or not.
    QList<Entry> entries() const { return m_entries.values(); }
    /// Turns the receptions a process left half written when it died into parts kept from
    /// \a now: each holds what its file holds. Only for the one process that receives with this index.
    int recoverAbandoned(const QDateTime &now);
    /// Forgets the part of \a transferId; \a deleteFile removes its file too.
    void remove(const QString &transferId, bool deleteFile);
    /// Removes the parts kept longer than KeepDays before \a now, files and all; returns how many.
    int sweep(const QDateTime &now);

    /// Says that the part of \a transferId is now on disk at \a path, its kept name. A part given up
    /// while its file was still being renamed (no longer listed there) is removed instead, since
    /// nothing would ever find it again.
    void confirmKept(const QString &transferId, const QString &path);

signals:
    void changed();
    /// A reception that broke off has its part on disk, ready to go on.
    void kept(const PartialFileIndex::Entry &entry);

private:
    void load();
    void save(const Entry &entry);

    JsonListFile m_file;
    const DownloadFolder *m_folder;
    QHash<QString, Entry> m_entries;
};
