#include "transfer/IncomingTransfer.h"

#include "transfer/FileChunkWriter.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferProgress.h"
#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/PeerConnection.h"

#include <QThread>
#include <QTimer>

IncomingTransfer::IncomingTransfer(const Transfer &record, const QString &directory, PeerConnection *peer,
                                   QThread *ioThread, int stallMs, QObject *parent)
    : PeerTransfer(record, peer, stallMs, parent)
    , m_writer(new FileChunkWriter(directory, record.fileName))
{
    // The folder is fixed when the transfer starts; the offered name is made safe on saving.
    m_writer->moveToThread(ioThread);
    connect(m_writer, &FileChunkWriter::failed, this,
            [this](const QString &message) { fail(QStringLiteral("Could not save the file: %1").arg(message)); });
    connect(m_writer, &FileChunkWriter::damaged, this, [this] { fail(QStringLiteral("The file arrived damaged")); });
    connect(m_writer, &FileChunkWriter::finished, this,
            [this](const QString &path, const QByteArray &sha256, bool verified) {
                m_record.savedPath = path;
                m_record.sha256 = QString::fromLatin1(sha256.toHex());
                m_record.verified = verified;
                complete();
            });
    connect(peer, &PeerConnection::dataChannelReceived, this, &IncomingTransfer::takeChannel);
}

IncomingTransfer::~IncomingTransfer()
{
    releaseFile();
}

void IncomingTransfer::senderCompleted(const QByteArray &sha256)
{
    if (m_senderCompleted || m_record.isFinished())
        return;
    m_senderCompleted = true;
    m_expectedSha256 = sha256;
    // Once the wait is over the file is being saved without the digest.
    if (m_ended && m_digestWait)
        saveFile();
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
    if (m_senderCompleted) {
        saveFile();
        return;
    }
    // The sender's word travels through the service and may come after the last byte. A sender that
    // sends no digest still gets its file saved, only a little later.
    m_digestWait = new QTimer(this);
    m_digestWait->setSingleShot(true);
    connect(m_digestWait, &QTimer::timeout, this, &IncomingTransfer::saveFile);
    m_digestWait->start(TransferEngine::DigestWaitMs);
}

void IncomingTransfer::saveFile()
{
    if (!m_writer || m_record.isFinished())
        return;
    if (m_digestWait) {
        m_digestWait->deleteLater();
        m_digestWait = nullptr;
    }
    // Completed once the writer has flushed, checked and named the file.
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer, expected = m_expectedSha256] { writer->finish(expected); },
        Qt::QueuedConnection);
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
