#include "transfer/OutgoingTransfer.h"

#include "transfer/FileChunkReader.h"
#include "transfer/Sha256.h"
#include "transfer/TransferTuning.h"
#include "transfer/TransferProgress.h"
#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/PeerConnection.h"

#include <QThread>
#include <QTimer>

OutgoingTransfer::OutgoingTransfer(const Transfer &record, const QString &filePath, PeerConnection *peer,
                                   DataChannel *channel, QThread *ioThread, int stallMs, QObject *parent)
    : PeerTransfer(record, peer, stallMs, parent)
    , m_reader(new FileChunkReader(filePath, record.fileSize))
{
    // An empty file is never read; its digest is known.
    if (record.fileSize == 0)
        m_record.sha256 = QString::fromLatin1(Sha256::hash({}).toHex());
    m_channel = channel;
    m_reader->moveToThread(ioThread);
    connect(m_reader, &FileChunkReader::chunkRead, this, [this](qint64, const QByteArray &data) {
        m_ready.append(data);
        pump();
    });
    connect(m_reader, &FileChunkReader::digestReady, this,
            [this](const QByteArray &sha256) { m_record.sha256 = QString::fromLatin1(sha256.toHex()); });
    connect(m_reader, &FileChunkReader::failed, this,
            [this](const QString &message) { fail(QStringLiteral("File read error: %1").arg(message)); });

    channel->setBufferedAmountLowThreshold(TransferTuning::BufferCeiling - 1);
    connect(channel, &DataChannel::stateChanged, this, [this](DataChannel::State state) {
        if (state == DataChannel::State::Open)
            startStreaming();
        else if (state == DataChannel::State::Closed && m_streaming && !m_finished)
            drop(QStringLiteral("Channel closed during send"));
    });
    connect(channel, &DataChannel::errorOccurred, this, [this] { drop(QStringLiteral("Data channel error")); });
    connect(channel, &DataChannel::bufferedAmountLow, this, &OutgoingTransfer::pump);
}

OutgoingTransfer::~OutgoingTransfer()
{
    releaseFile();
}

bool OutgoingTransfer::applyAnswer(const QJsonObject &answer, qint64 offset)
{
    // Only an offer still waiting takes an answer, and only one: a later one would renegotiate a
    // link already under way.
    if (!m_peer || m_record.status != Transfer::Status::Connecting || m_answered)
        return false;
    m_answered = true;
    if (offset > 0 && m_reader) {
        // The digest still covers the whole file: the part the receiver holds is read, not sent.
        m_offset = m_requested = offset;
        m_record.resumedFrom = offset;
        recordProgress(offset);
        QMetaObject::invokeMethod(
            m_reader, [reader = m_reader, offset] { reader->hashPrefix(offset); }, Qt::QueuedConnection);
    }
    // An answer the stack cannot use leaves nothing to wait for.
    const QPointer<OutgoingTransfer> self(this);
    m_peer->setRemoteDescription(answer, [self](const QString &error) {
        if (!self || error.isEmpty())
            return;
        qWarning().noquote() << "Transfer" << self->m_record.id << "- the receiver's answer cannot be used:" << error;
        self->fail(QStringLiteral("Connection failed"));
    });
    return true;
}

void OutgoingTransfer::confirmedByPeer()
{
    // Only a file fully handed over waits for this word; the record stays as it is.
    if (!m_finished)
        return;
    m_confirmed = true;
    if (m_awaitingReceiver)
        release();
}

void OutgoingTransfer::startStreaming()
{
    if (m_streaming || m_record.isFinished())
        return;
    m_record.status = Transfer::Status::Transferring;
    m_streaming = true;
    watchForStalls();
    if (report(TransferEvent::Type::Progress))
        pump();
}

void OutgoingTransfer::pump()
{
    if (!m_streaming || m_finished || m_pumping || m_record.isFinished())
        return;
    // Listeners run inside the loop and may call back into the transfer, or destroy it.
    m_pumping = true;
    const Pumped outcome = handOverChunks();
    if (outcome == Pumped::Destroyed)
        return;
    m_pumping = false;
    if (outcome == Pumped::Failed)
        drop(QStringLiteral("Channel closed during send"));
    else if (outcome == Pumped::AllHandedOver)
        finishSend();
}

OutgoingTransfer::Pumped OutgoingTransfer::handOverChunks()
{
    while (m_offset < m_record.fileSize) {
        if (!channelOpen())
            return Pumped::Failed;
        requestReads();
        // Resumed by the reader's next slice or by the channel draining below the ceiling.
        if (m_ready.isEmpty() || m_channel->bufferedAmount() >= TransferTuning::BufferCeiling)
            return Pumped::Waiting;

        const QByteArray chunk = m_ready.takeFirst();
        if (!m_channel->send(chunk))
            return Pumped::Failed;
        m_offset += chunk.size();
        ++m_chunksSent;

        recordProgress(m_offset);
        if (TransferProgress::senderReports(m_chunksSent, m_offset, m_record.fileSize)
            && !report(TransferEvent::Type::Progress))
            return Pumped::Destroyed;
        if (m_record.isFinished())
            return Pumped::Waiting;
    }
    return Pumped::AllHandedOver;
}

void OutgoingTransfer::requestReads()
{
    const qint64 size = m_record.fileSize;
    while (m_reader && m_requested < size
           && m_requested - m_offset < TransferTuning::ReadAheadChunks * TransferProgress::ChunkSize) {
        const qint64 length = std::min(TransferProgress::ChunkSize, size - m_requested);
        QMetaObject::invokeMethod(
            m_reader, [reader = m_reader, offset = m_requested, length] { reader->read(offset, length); },
            Qt::QueuedConnection);
        m_requested += length;
    }
}

void OutgoingTransfer::finishSend()
{
    // The end marker that cannot be handed over leaves the receiver short: that is a failure.
    if (!channelOpen() || !m_channel->send(QByteArray())) {
        drop(QStringLiteral("Channel closed during send"));
        return;
    }
    m_finished = true;
    complete();
}

void OutgoingTransfer::releaseLater()
{
    waitForReceiver(0, -1);
}

void OutgoingTransfer::waitForReceiver(qint64 waitedMs, qint64 lastBuffered)
{
    QTimer::singleShot(TransferTuning::CleanupDelayMs, this, [this, waitedMs, lastBuffered] {
        if (!m_peer)
            return;
        // The stack queues what the link cannot take yet, and closing the connection throws that
        // away: a sender waits for the receiver's word, or for the receiver to hang up, before it
        // lets go. A queue that keeps draining on a slow link extends the wait.
        if (!m_confirmed && channelOpen()) {
            const qint64 buffered = static_cast<qint64>(m_channel->bufferedAmount());
            const bool draining = buffered > 0 && (lastBuffered < 0 || buffered < lastBuffered);
            const qint64 waited = waitedMs + TransferTuning::CleanupDelayMs;
            if (draining || waited < TransferTuning::ReceiverWaitMs) {
                m_awaitingReceiver = true;
                waitForReceiver(waited, buffered);
                return;
            }
        }
        release();
    });
}

void OutgoingTransfer::releaseFile()
{
    if (!m_reader)
        return;
    m_reader->disconnect(this);
    m_reader->deleteLater();
    m_reader = nullptr;
}

std::optional<qint64> OutgoingTransfer::stallMark() const
{
    if (!channelOpen() || !m_streaming || m_finished || m_record.isFinished())
        return std::nullopt;
    // With nothing left in the channel's buffer the sender waits for its disk, not for the peer:
    // a mark that cannot repeat starts the count again.
    const qint64 buffered = static_cast<qint64>(m_channel->bufferedAmount());
    return buffered == 0 ? -1 - m_offset : m_offset - buffered;
}
