#pragma once

#include "transfer/PeerTransfer.h"

#include <QByteArray>
#include <QList>

class FileChunkReader;
class QThread;

/// The sending side of one transfer: reads the file on the I/O thread a few chunks ahead and
/// hands it to the data channel while the channel's buffer has room.
class OutgoingTransfer : public PeerTransfer
{
    Q_OBJECT

public:
    /// Takes \a peer and its \a channel over; the reader runs on \a ioThread.
    OutgoingTransfer(const Transfer &record, const QString &filePath, PeerConnection *peer, DataChannel *channel,
                     QThread *ioThread, int stallMs, QObject *parent);
    ~OutgoingTransfer() override;

    /// Applies the receiver's answer to the offer, which starts the file at \a offset (what the receiver
    /// holds already); false when the transfer is past that.
    bool applyAnswer(const QJsonObject &answer, qint64 offset = 0);
    /// The receiver is done with the file: saved, or given up.
    void confirmedByPeer();

protected:
    void releaseLater() override;
    void releaseFile() override;
    bool holdsFile() const override { return m_reader; }
    std::optional<qint64> stallMark() const override;

private:
    enum class Pumped { Waiting, AllHandedOver, Failed, Destroyed };

    void startStreaming();
    void pump();
    Pumped handOverChunks();
    void requestReads();
    void finishSend();
    /// Releases once the receiver has confirmed, hung up or kept silent for ReceiverWaitMs,
    /// and its queue no longer drains.
    void waitForReceiver(qint64 waitedMs, qint64 lastBuffered);

    FileChunkReader *m_reader = nullptr;
    QList<QByteArray> m_ready; // slices read ahead, in file order
    qint64 m_requested = 0; // bytes asked of the reader so far
    qint64 m_offset = 0; // bytes handed to the channel so far
    qint64 m_chunksSent = 0;
    bool m_streaming = false;
    bool m_pumping = false;
    bool m_finished = false;
    bool m_answered = false; // an answer was taken; the receiver's others (another device of its user) are not
    bool m_confirmed = false; // the receiver has said it is done with the file
    bool m_awaitingReceiver = false; // the cleanup delay is over and waits for that word
};
