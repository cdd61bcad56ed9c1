#include "transfer/IncomingTransfer.h"

#include "transfer/FileChunkWriter.h"
#include "transfer/TransferTuning.h"
#include "transfer/TransferProgress.h"
#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/PeerConnection.h"

#include <QDateTime>
#include <QDir>
#include <QThread>
#include <QTimer>

IncomingTransfer::IncomingTransfer(const Transfer &record, const Start &start, PeerConnection *peer, QThread *ioThread,
                                   int stallMs, QObject *parent)
    : PeerTransfer(record, peer, stallMs, parent)
    , m_writer(start.resumed
                   ? new FileChunkWriter(start.directory, record.fileName, start.resumed->path, record.resumedFrom)
                   : new FileChunkWriter(start.directory, record.fileName))
    , m_partials(start.partials)
    , m_resumeOf(start.resumed ? start.resumed->transferId : QString())
    , m_received(start.resumed ? record.resumedFrom : 0)
{
    connect(m_writer, &FileChunkWriter::opened, this, &IncomingTransfer::recordPart);
    // The folder is fixed when the transfer starts; the offered name is made safe on saving.
    m_writer->moveToThread(ioThread);
    connect(m_writer, &FileChunkWriter::failed, this,
            [this](const QString &message) { fail(QStringLiteral("Could not save the file: %1").arg(message)); });
    connect(m_writer, &FileChunkWriter::unnamed, this, [this](const QString &message, const QString &path) {
        fail(QStringLiteral("Could not save the file: %1. The whole file is kept as %2")
                 .arg(message, QDir::toNativeSeparators(path)));
    });
    connect(m_writer, &FileChunkWriter::damaged, this, [this] {
        m_damaged = true;
        fail(QStringLiteral("The file arrived damaged"));
    });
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

void IncomingTransfer::recordPart(const QString &path)
{
    m_partialPath = path;
    if (!m_partials)
        return;
    // Recorded as it is written, so that a part survives even a process that is killed; a part
    // continued here is this transfer's from now on.
    if (!m_resumeOf.isEmpty())
        m_partials->remove(m_resumeOf, false);
    PartialFileIndex::Entry entry { m_record.id,
                                    m_record.peerId,
                                    m_record.fileName,
                                    m_record.fileSize,
                                    m_received,
                                    path,
                                    QDateTime::currentDateTimeUtc() };
    entry.writing = true;
    m_partials->add(entry);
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
    connect(channel, &DataChannel::errorOccurred, this, [this] { drop(QStringLiteral("Data channel error")); });
    // A channel that closes before the end marker would otherwise leave the reception
    // waiting forever on a partial file.
    if (channel->state() == DataChannel::State::Open)
        watchForStalls();
    connect(channel, &DataChannel::stateChanged, this, [this](DataChannel::State state) {
        if (state == DataChannel::State::Open)
            watchForStalls();
        if (state == DataChannel::State::Closed && !m_ended)
            drop(QStringLiteral("Channel closed before the end of the file"));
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
    m_digestWait->start(TransferTuning::DigestWaitMs);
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
        m_writer, [writer = m_writer, expected = m_expectedSha256] { writer->finish(expected); }, Qt::QueuedConnection);
}

bool IncomingTransfer::keepsPart() const
{
    // What the user cancelled here, or what arrived damaged, is not worth a resume.
    return m_partials && m_record.status == Transfer::Status::Failed && !cancelledHere() && !m_damaged
           && !m_partialPath.isEmpty() && m_received > 0 && m_received < m_record.fileSize;
}

void IncomingTransfer::abandonFile()
{
    // A part recorded as being written stays so, its file and all: the next start recovers it as
    // it recovers the part of a process that died.
    if (!m_writer || !m_partials || m_partialPath.isEmpty() || !m_partials->entry(m_record.id)) {
        releaseFile();
        return;
    }
    m_writer->disconnect(this);
    m_writer->leaveOnDisk();
    m_writer->deleteLater();
    m_writer = nullptr;
}

void IncomingTransfer::releaseFile()
{
    if (!m_writer)
        return;
    m_writer->disconnect(this);
    if (keepsPart()) {
        // Every write was queued before this, so the part holds exactly what was received.
        const QString kept = PartialFileIndex::keptPath(m_partialPath);
        m_partials->add({ m_record.id, m_record.peerId, m_record.fileName, m_record.fileSize, m_received, kept,
                          QDateTime::currentDateTimeUtc() });
        connect(m_writer, &FileChunkWriter::kept, m_partials.data(),
                [partials = m_partials.data(), id = m_record.id](const QString &path) {
                    partials->confirmKept(id, path);
                });
        QMetaObject::invokeMethod(
            m_writer, [writer = m_writer, kept] { writer->keep(kept); }, Qt::QueuedConnection);
    } else if (m_partials && !m_partialPath.isEmpty()) {
        // Saved whole, or given up: the writer names the file or removes it.
        m_partials->remove(m_record.id, false);
    }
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
