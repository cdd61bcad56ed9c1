#include "transfer/IncomingTransfer.h"

#include "transfer/FileChunkWriter.h"
#include "transfer/TransferProgress.h"
#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/PeerConnection.h"

#include <QThread>

IncomingTransfer::IncomingTransfer(const Transfer &record, const QString &directory, PeerConnection *peer,
                                   QThread *ioThread, int stallMs, QObject *parent)
    : PeerTransfer(record, peer, stallMs, parent)
    , m_writer(new FileChunkWriter(directory, record.fileName))
{
    // The folder is fixed when the transfer starts; the offered name is made safe on saving.
    m_writer->moveToThread(ioThread);
    connect(m_writer, &FileChunkWriter::failed, this,
            [this](const QString &message) { fail(QStringLiteral("Could not save the file: %1").arg(message)); });
    connect(m_writer, &FileChunkWriter::finished, this, [this](const QString &path) {
        m_record.savedPath = path;
        complete();
    });
    connect(peer, &PeerConnection::dataChannelReceived, this, &IncomingTransfer::takeChannel);
}

IncomingTransfer::~IncomingTransfer()
{
    releaseFile();
}

void IncomingTransfer::takeChannel(DataChannel *channel)
{
    m_channel = channel;
    connect(channel, &DataChannel::messageReceived, this, &IncomingTransfer::handleChunk);
    connect(channel, &DataChannel::errorOccurred, this, [this] { fail(QStringLiteral("Data channel error")); });
    // A channel that closes before the end marker would otherwise leave the reception
    // waiting forever on a partial file.
    if (channel->state() == DataChannel::State::Open)
        watchForStalls();
    connect(channel, &DataChannel::stateChanged, this, [this](DataChannel::State state) {
        if (state == DataChannel::State::Open)
            watchForStalls();
        if (state == DataChannel::State::Closed && !m_ended)
            fail(QStringLiteral("Channel closed before the end of the file"));
    });
}

void IncomingTransfer::handleChunk(const QByteArray &data)
{
    if (!m_writer || m_ended || m_record.isFinished())
        return;
    if (data.isEmpty()) {
        endOfFile();
        return;
    }
    const qint64 previous = m_received;
    const qint64 received = previous + data.size();
    if (received > m_record.fileSize) {
        fail(QStringLiteral("Received more data than offered"));
        return;
    }
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer, data] { writer->write(data); }, Qt::QueuedConnection);
    m_received = received;
    m_record.status = Transfer::Status::Transferring;
    recordProgress(received);
    if (TransferProgress::receiverReports(previous, received, m_record.fileSize))
        report(TransferEvent::Type::Progress);
}

void IncomingTransfer::endOfFile()
{
    if (m_received < m_record.fileSize) {
        fail(QStringLiteral("Transfer incomplete"));
        return;
    }
    m_ended = true;
    // Completed once the writer has flushed and named the file.
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer] { writer->finish(); }, Qt::QueuedConnection);
}

void IncomingTransfer::releaseFile()
{
    if (!m_writer)
        return;
    m_writer->disconnect(this);
    // Deleting an uncommitted writer removes its partial file.
    m_writer->deleteLater();
    m_writer = nullptr;
}

std::optional<qint64> IncomingTransfer::stallMark() const
{
    if (!channelOpen() || m_ended || m_record.isFinished())
        return std::nullopt;
    return m_received;
}
