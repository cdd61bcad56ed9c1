#pragma once

#include "transfer/PeerTransfer.h"

class FileChunkWriter;
class QThread;

/// The receiving side of one transfer: takes the sender's data channel, streams what arrives into
/// a partial file on the I/O thread and holds the sender to what it offered.
class IncomingTransfer : public PeerTransfer
{
    Q_OBJECT

public:
    /// Takes \a peer over; the file is saved in \a directory by a writer on \a ioThread.
    IncomingTransfer(const Transfer &record, const QString &directory, PeerConnection *peer, QThread *ioThread,
                     int stallMs, QObject *parent);
    ~IncomingTransfer() override;

protected:
    void releaseFile() override;
    bool holdsFile() const override { return m_writer; }
    std::optional<qint64> stallMark() const override;

private:
    void takeChannel(DataChannel *channel);
    void handleChunk(const QByteArray &data);
    void endOfFile();

    FileChunkWriter *m_writer = nullptr;
    qint64 m_received = 0;
    bool m_ended = false; // the end marker has arrived; the file is being saved
};
