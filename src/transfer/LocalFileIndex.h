#pragma once

#include "transfer/JsonListFile.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

/// Where this machine's files of past transfers are, by transfer id: the files it received, so that
/// finished transfers can open them, and the files it sent, so that interrupted ones can be resumed.
/// Kept in a small file in the user's own data folder, never on the service.
class LocalFileIndex : public QObject
{
    Q_OBJECT

public:
    /// One transfer's file, and what it must still match to count.
    struct Entry {
        QString path;
        qint64 size = 0;
        /// The file's modification time when recorded; invalid when only the size is checked.
        QDateTime modified;
        /// The other party of the transfer, for files sent.
        QString peerId;
        QString peerName;
        QDateTime added;
    };

    /// The oldest entries go beyond this many.
    static constexpr int MaxEntries = 2000;

    /// Keeps the index in \a filePath (read now, each change written after it, off this thread), at
    /// most \a maxEntries long. Other processes may change the same file: their entries stay.
    explicit LocalFileIndex(const QString &filePath, int maxEntries = MaxEntries, QObject *parent = nullptr);

    /// The index file \a fileName (e.g. "received-files.json") in the user's data folder.
    static QString defaultFilePath(const QString &fileName = QStringLiteral("received-files.json"));

    QString filePath() const { return m_file.path(); }

    /// Records that \a transferId was saved at \a path with \a size bytes; false when there is
    /// nothing to record. An index that cannot be written is logged, and the entry still counts for
    /// this run.
    bool add(const QString &transferId, const QString &path, qint64 size);
    /// Records \a entry for \a transferId; its path is made absolute and its time of adding set.
    bool add(const QString &transferId, Entry entry);
    /// Waits until every change is in the index file.
    void flush() { m_file.flush(); }
    /// Forgets \a transferId; the file is not touched.
    void remove(const QString &transferId);
    /// The file recorded for \a transferId while it is still there with the size (and, when recorded,
    /// the modification time) it had; empty for an unknown transfer or a moved, deleted or changed file.
    QString pathOf(const QString &transferId) const;
    /// The transfer recorded last with \a path and \a peerId whose file is still as it was; empty for none.
    QString newestFor(const QString &path, const QString &peerId) const;
    /// The entry recorded for \a transferId, whether its file is still in place or not.
    std::optional<Entry> entry(const QString &transferId) const;

signals:
    /// An entry was added or removed.
    void changed();

private:
    void load();
    void save(const QString &transferId, const Entry &entry);

    JsonListFile m_file;
    int m_maxEntries;
    QHash<QString, Entry> m_entries;
};
