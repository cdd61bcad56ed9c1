#pragma once

#include "transfer/PartialFileIndex.h"
#include "transfer/PeerTransfer.h"

#include <QPointer>

class FileChunkWriter;
class QThread;
class QTimer;

/// The receiving side of one transfer: takes the sender's data channel, streams what arrives into
/// a partial file on the I/O thread and holds the sender to what it offered.
class IncomingTransfer : public PeerTransfer
{
    Q_OBJECT

public:
    /// Where a reception starts: a new file, or a kept part of an interrupted one.
    struct Start {
        QString directory;
        /// Where a part is kept when the reception breaks off; none removes it instead.
        PartialFileIndex *partials = nullptr;
        /// The kept part this reception continues, if any; the record's resumedFrom says from where.
        std::optional<PartialFileIndex::Entry> resumed;
    };

    /// Takes \a peer over; the file is saved by a writer on \a ioThread.
    IncomingTransfer(const Transfer &record, const Start &start, PeerConnection *peer, QThread *ioThread, int stallMs,
                     QObject *parent);
    ~IncomingTransfer() override;

    /// The sender has handed the whole file over, with the file's SHA-256 or, from a sender that
    /// sends none, with an empty one. Only its first word counts.
    void senderCompleted(const QByteArray &sha256);

protected:
    void releaseFile() override;
    void abandonFile() override;
    bool holdsFile() const override { return m_writer; }
    std::optional<qint64> stallMark() const override;

private:
    void takeChannel(DataChannel *channel);
    void handleChunk(const QByteArray &data);
    void endOfFile();
    /// Has the writer close and name the file, checked against the sender's digest if there is one.
    void saveFile();

    /// Records the file the writer opened at \a path as a part being written.
    void recordPart(const QString &path);
    /// Whether what arrived is worth keeping for a resume.
    bool keepsPart() const;

    FileChunkWriter *m_writer = nullptr;
    QPointer<PartialFileIndex> m_partials;
    QString m_resumeOf; // the interrupted transfer whose part this continues
    QString m_partialPath; // where the writer writes, once it has opened the file
    bool m_damaged = false;
    qint64 m_received = 0;
    bool m_ended = false; // the end marker has arrived; the file is being saved
    bool m_senderCompleted = false;
    QByteArray m_expectedSha256;
    QTimer *m_digestWait = nullptr; // after the end marker, for the sender's word
};
