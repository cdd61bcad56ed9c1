#include "transfer/TransferEngine.h"

#include "transfer/ControlCharacters.h"
#include "transfer/DownloadFolder.h"
#include "transfer/FileChunkReader.h"
#include "transfer/FileChunkWriter.h"
#include "transfer/SpeedEstimator.h"
#include "transfer/TransferProgress.h"
#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/PeerConnection.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QScopedValueRollback>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTransfer, "brisko.transfer")

namespace {

const QString Started = QStringLiteral("started");
const QString Progress = QStringLiteral("progress");
const QString Completed = QStringLiteral("completed");
const QString Failed = QStringLiteral("failed");
const QString Incoming = QStringLiteral("incoming");

const QString Connecting = QStringLiteral("connecting");
const QString Transferring = QStringLiteral("transferring");

QString mimeTypeOf(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

} // namespace

struct TransferEngine::OutgoingFile
{
    QString path;
    qint64 size = 0;
    FileChunkReader *reader = nullptr;
    QList<QByteArray> ready;  // slices read ahead, in file order
    qint64 requested = 0;     // bytes asked of the reader so far
    qint64 offset = 0;        // bytes handed to the channel so far
    qint64 chunksSent = 0;
    bool streaming = false;
    bool pumping = false;
    bool finished = false;
    bool confirmed = false;          // the receiver has said it is done with the file
    bool awaitingReceiver = false;   // the cleanup delay is over and waits for that word
};

struct TransferEngine::IncomingFile
{
    FileChunkWriter *writer = nullptr;
    bool ended = false;  // the end marker has arrived; the file is being saved
};

TransferEngine::TransferEngine(WebRtcRuntime *runtime, DownloadFolder *downloads,
                               const QStringList &iceServers, QObject *parent)
    : QObject(parent), m_runtime(runtime), m_downloads(downloads), m_iceServers(iceServers)
{
    m_ioThread.setObjectName(QStringLiteral("brisko-transfer-io"));
    m_ioThread.start();
    connect(&m_stallTimer, &QTimer::timeout, this, &TransferEngine::checkStalls);
    setStallMs(StallMs);
}

void TransferEngine::setStallMs(int ms)
{
    m_stallMs = ms;
    // Checked a few times per period, so a stall is reported at most a tenth late.
    m_stallTimer.setInterval(std::clamp(ms / 10, 10, 1000));
}

TransferEngine::~TransferEngine()
{
    destroy();
    // Workers deleted with deleteLater() go with the thread's end, removing partial files.
    m_ioThread.quit();
    m_ioThread.wait();
}

void TransferEngine::attach(SocketIoClient *socket)
{
    if (m_socket) {
        for (SocketIoClient::HandlerId id : std::as_const(m_handlerIds))
            m_socket->off(id);
    }
    m_handlerIds.clear();
    disconnect(m_socketConnected);
    const bool changed = m_socket != socket;
    m_socket = socket;
    if (socket) {
        m_socketConnected = connect(socket, &SocketIoClient::connected, this, &TransferEngine::releaseHeldOffers);
        const QPointer<TransferEngine> self(this);
        auto handler = [self](void (TransferEngine::*method)(const QJsonObject &)) {
            return [self, method](const QJsonValue &payload) {
                if (self)
                    (self->*method)(payload.toObject());
            };
        };
        m_handlerIds = {
            socket->on(QStringLiteral("file_offer"), handler(&TransferEngine::handleIncomingOffer)),
            socket->on(QStringLiteral("file_answer"), handler(&TransferEngine::handleAnswer)),
            socket->on(QStringLiteral("ice_candidate"), handler(&TransferEngine::handleIceCandidate)),
            socket->on(QStringLiteral("transfer_status"), handler(&TransferEngine::handleRemoteStatus)),
        };
    }
    if (changed)
        emit socketChanged();
}

std::function<void()> TransferEngine::on(Listener listener)
{
    const quint64 id = m_nextListenerId++;
    m_listeners.append({ id, std::move(listener) });
    const QPointer<TransferEngine> self(this);
    return [self, id] {
        if (!self)
            return;
        self->m_listeners.removeIf([id](const ListenerEntry &entry) { return entry.id == id; });
    };
}

void TransferEngine::sendFile(const QString &transferId, const QString &peerId,
                              const QString &peerName, const QString &filePath, Completion done)
{
    auto finish = [done](const QString &error) {
        if (done)
            done(error);
    };
    if (!m_socket) {
        finish(QStringLiteral("Not connected"));
        return;
    }
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable()) {
        finish(QStringLiteral("Cannot read %1").arg(filePath));
        return;
    }

    QString error;
    PeerConnection *peer = createPeer(transferId, peerId, &error);
    if (!peer) {
        finish(error);
        return;
    }
    auto file = std::make_shared<OutgoingFile>();
    file->path = filePath;
    file->size = info.size();
    file->reader = new FileChunkReader(filePath);
    file->reader->moveToThread(&m_ioThread);
    FileChunkReader *reader = file->reader;
    connect(reader, &FileChunkReader::chunkRead, this, [this, transferId, reader](qint64, const QByteArray &data) {
        const auto file = m_files.value(transferId);
        if (!file || file->reader != reader)
            return;
        file->ready.append(data);
        pumpChunks(transferId);
    });
    connect(reader, &FileChunkReader::failed, this, [this, transferId, reader](const QString &message) {
        const auto file = m_files.value(transferId);
        if (file && file->reader == reader)
            failTransfer(transferId, QStringLiteral("File read error: %1").arg(message));
    });
    m_files.insert(transferId, file);

    DataChannel *channel = peer->createDataChannel(QStringLiteral("file"), &error);
    if (!channel) {
        cleanupTransfer(transferId);
        finish(error);
        return;
    }
    m_channels.insert(transferId, channel);

    Transfer transfer;
    transfer.id = transferId;
    transfer.fileName = info.fileName();
    transfer.fileSize = info.size();
    transfer.fileType = mimeTypeOf(filePath);
    transfer.direction = QStringLiteral("send");
    transfer.peerId = peerId;
    transfer.peerName = peerName;
    transfer.status = Connecting;
    m_transfers.insert(transferId, transfer);
    emitEvent(Started, transferId);

    connectSendChannel(transferId, channel);

    peer->createOffer(relayDescription(QStringLiteral("file_offer"), QStringLiteral("offer"),
                                       { { QStringLiteral("targetUserId"), peerId },
                                         { QStringLiteral("transferId"), transferId },
                                         { QStringLiteral("fileName"), transfer.fileName },
                                         { QStringLiteral("fileSize"), transfer.fileSize },
                                         { QStringLiteral("fileType"), transfer.fileType } },
                                       finish));
}

void TransferEngine::acceptOffer(const IncomingOffer &offer, Completion done)
{
    auto finish = [done](const QString &error) {
        if (done)
            done(error);
    };
    if (!m_socket) {
        finish(QStringLiteral("Not connected"));
        return;
    }
    const QString transferId = offer.transferId;
    QString error;
    PeerConnection *peer = createPeer(transferId, offer.fromUserId, &error);
    if (!peer) {
        finish(error);
        return;
    }

    // The folder is fixed when the transfer starts; the offered name is made safe on saving.
    auto incoming = std::make_shared<IncomingFile>();
    incoming->writer = new FileChunkWriter(m_downloads ? m_downloads->path() : QString(), offer.fileName);
    incoming->writer->moveToThread(&m_ioThread);
    FileChunkWriter *writer = incoming->writer;
    connect(writer, &FileChunkWriter::failed, this, [this, transferId, writer](const QString &message) {
        const auto file = m_receiveFiles.value(transferId);
        if (file && file->writer == writer)
            failTransfer(transferId, QStringLiteral("Could not save the file: %1").arg(message));
    });
    connect(writer, &FileChunkWriter::finished, this, [this, transferId, writer](const QString &path) {
        const auto file = m_receiveFiles.value(transferId);
        if (file && file->writer == writer)
            finishReceive(transferId, path);
    });
    m_receiveFiles.insert(transferId, incoming);
    m_receivedBytes.insert(transferId, 0);

    Transfer transfer;
    transfer.id = transferId;
    transfer.fileName = offer.fileName;
    transfer.fileSize = offer.fileSize;
    transfer.fileType = offer.fileType;
    transfer.direction = QStringLiteral("receive");
    transfer.peerId = offer.fromUserId;
    transfer.peerName = offer.fromUsername;
    transfer.status = Connecting;
    m_transfers.insert(transferId, transfer);
    emitEvent(Started, transferId);

    connect(peer, &PeerConnection::dataChannelReceived, this, [this, transferId, peer](DataChannel *channel) {
        if (m_peers.value(transferId) != peer)
            return;
        m_channels.insert(transferId, channel);
        connectReceiveChannel(transferId, channel);
    });

    // An offer that could not be answered would otherwise keep its connection and writer.
    const QPointer<TransferEngine> self(this);
    const QPointer<PeerConnection> answering(peer);
    auto answered = [self, transferId, answering, finish](const QString &error) {
        finish(error);
        if (!error.isEmpty() && self && answering && self->m_peers.value(transferId) == answering)
            self->failTransfer(transferId, error);
    };
    peer->answerOffer(offer.offer,
                      relayDescription(QStringLiteral("file_answer"), QStringLiteral("answer"),
                                       { { QStringLiteral("targetUserId"), offer.fromUserId },
                                         { QStringLiteral("transferId"), transferId } },
                                       answered));
}

PeerConnection::DescriptionCallback TransferEngine::relayDescription(const QString &event,
                                                                     const QString &key,
                                                                     QJsonObject payload,
                                                                     Completion done)
{
    const QPointer<TransferEngine> self(this);
    return [self, event, key, payload, done](const QJsonObject &description, const QString &error) mutable {
        if (!self)
            return;
        if (!error.isEmpty()) {
            done(error);
            return;
        }
        if (!self->m_socket) {
            done(QStringLiteral("Not connected"));
            return;
        }
        payload.insert(key, description);
        if (event == QLatin1String("file_offer") && !self->m_socket->isConnected()) {
            self->holdOffer(IncomingOffer::idText(payload.value(QStringLiteral("transferId"))), event, payload, done);
            return;
        }
        self->emitSignal(event, payload);
        done({});
    };
}

void TransferEngine::holdOffer(const QString &transferId, const QString &event, const QJsonObject &payload,
                               Completion done)
{
    // Handed to the link's own queue, an offer could wait for hours while its card claims it is
    // on its way; held here, it gets a deadline.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, transferId] {
        failTransfer(transferId, QStringLiteral("Not connected"));
        dropHeldOffer(transferId);
    });
    m_heldOffers.insert(transferId, { timer, std::move(done) });
    m_heldSignals.append({ transferId, event, payload });
    timer->start(m_offerWaitMs);
}

void TransferEngine::releaseHeldOffers()
{
    if (!m_socket || m_heldOffers.isEmpty())
        return;
    // Offers first went out in this order; each is followed by the candidates found meanwhile.
    const QList<HeldSignal> held = std::exchange(m_heldSignals, {});
    const auto offers = std::exchange(m_heldOffers, {});
    for (const HeldSignal &signal : held)
        m_socket->emitEvent(signal.event, signal.payload);
    for (const HeldOffer &offer : offers) {
        delete offer.timer;
        if (offer.done)
            offer.done({});
    }
}

void TransferEngine::dropHeldOffer(const QString &transferId)
{
    const auto it = m_heldOffers.constFind(transferId);
    if (it == m_heldOffers.constEnd())
        return;
    const HeldOffer offer = *it;
    m_heldOffers.erase(it);
    m_heldSignals.removeIf([&transferId](const HeldSignal &signal) { return signal.transferId == transferId; });
    offer.timer->deleteLater();
    if (offer.done)
        offer.done(QStringLiteral("Not connected"));
}

void TransferEngine::declineOffer(const IncomingOffer &offer)
{
    if (!m_socket)
        return;
    emitSignal(QStringLiteral("transfer_status"),
               { { QStringLiteral("targetUserId"), offer.fromUserId },
                 { QStringLiteral("transferId"), offer.transferId },
                 { QStringLiteral("status"), QStringLiteral("declined") } });
}

void TransferEngine::destroy()
{
    const QStringList ids = m_peers.keys() + m_files.keys() + m_receiveFiles.keys();
    for (const QString &id : ids)
        cleanupTransfer(id);
    m_peers.clear();
    m_channels.clear();
    m_transfers.clear();
    m_files.clear();
    m_receiveFiles.clear();
    m_receivedBytes.clear();
    m_speedTrackers.clear();
    attach(nullptr);
}

std::optional<Transfer> TransferEngine::transfer(const QString &transferId) const
{
    const auto it = m_transfers.constFind(transferId);
    if (it == m_transfers.constEnd())
        return std::nullopt;
    return *it;
}

bool TransferEngine::holdsResources(const QString &transferId) const
{
    return m_peers.contains(transferId) || m_files.contains(transferId)
            || m_receiveFiles.contains(transferId);
}

void TransferEngine::handleIncomingOffer(const QJsonObject &payload)
{
    const IncomingOffer offer = IncomingOffer::fromJson(payload);
    if (const QString problem = IncomingOffer::problem(payload); !problem.isEmpty()) {
        // Declined at once, so that a sender who means well learns it instead of waiting.
        qCWarning(lcTransfer).noquote() << "Declined a malformed offer" << ControlCharacters::escaped(offer.transferId)
                                        << "from" << ControlCharacters::escaped(offer.fromUsername) << "-" << problem;
        if (!offer.transferId.isEmpty() && !offer.fromUserId.isEmpty())
            declineOffer(offer);
        return;
    }
    TransferEvent event;
    event.type = Incoming;
    event.transfer.id = offer.transferId;
    event.transfer.fileName = offer.fileName;
    event.transfer.fileSize = offer.fileSize;
    event.transfer.fileType = offer.fileType;
    event.transfer.direction = QStringLiteral("receive");
    event.transfer.peerId = offer.fromUserId;
    event.transfer.peerName = offer.fromUsername;
    event.transfer.status = Connecting;
    const auto listeners = m_listeners;
    for (const ListenerEntry &entry : listeners)
        entry.listener(event);
}

void TransferEngine::handleAnswer(const QJsonObject &payload)
{
    const QString id = IncomingOffer::idText(payload.value(QStringLiteral("transferId")));
    if (PeerConnection *peer = m_peers.value(id))
        peer->setRemoteDescription(payload.value(QStringLiteral("answer")).toObject());
}

void TransferEngine::handleIceCandidate(const QJsonObject &payload)
{
    const QString id = IncomingOffer::idText(payload.value(QStringLiteral("transferId")));
    if (PeerConnection *peer = m_peers.value(id))
        peer->addIceCandidate(payload.value(QStringLiteral("candidate")).toObject());
}

void TransferEngine::handleRemoteStatus(const QJsonObject &payload)
{
    const QString id = IncomingOffer::idText(payload.value(QStringLiteral("transferId")));
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    const QString status = payload.value(QStringLiteral("status")).toString();
    if (status == Completed || status == Failed) {
        // The receiver is done with a file we finished handing over; the record stays as it is.
        const auto file = m_files.value(id);
        if (file && file->finished) {
            file->confirmed = true;
            if (file->awaitingReceiver)
                cleanupTransfer(id);
        }
        return;
    }
    if (status != QLatin1String("declined"))
        return;
    it->status = Failed;
    it->error = QStringLiteral("Declined by %1").arg(it->peerName.isEmpty() ? QStringLiteral("the receiver") : it->peerName);
    emitEvent(Failed, id);
    cleanupTransfer(id);
}

PeerConnection *TransferEngine::createPeer(const QString &transferId, const QString &peerId,
                                           QString *error)
{
    PeerConnection *peer = m_runtime->createPeerConnection(m_iceServers, this, error);
    if (!peer)
        return nullptr;
    // A transfer id used again replaces the older connection.
    if (m_peers.contains(transferId))
        cleanupTransfer(transferId);
    m_peers.insert(transferId, peer);

    connect(peer, &PeerConnection::iceCandidate, this, [this, transferId, peerId](const QJsonObject &candidate) {
        if (!m_socket)
            return;
        emitSignal(QStringLiteral("ice_candidate"),
                   { { QStringLiteral("targetUserId"), peerId },
                     { QStringLiteral("transferId"), transferId },
                     { QStringLiteral("candidate"), candidate } });
    });
    connect(peer, &PeerConnection::iceCandidateError, this, [](const QString &message) {
        qWarning().noquote() << "ICE candidate error:" << message;
    });
    connect(peer, &PeerConnection::stateChanged, this, [this, transferId](PeerConnection::State state) {
        if (state == PeerConnection::State::Failed)
            failTransfer(transferId, QStringLiteral("Connection failed"));
    });
    return peer;
}

void TransferEngine::connectSendChannel(const QString &transferId, DataChannel *channel)
{
    channel->setBufferedAmountLowThreshold(BufferCeiling - 1);
    connect(channel, &DataChannel::stateChanged, this, [this, transferId](DataChannel::State state) {
        if (state == DataChannel::State::Open) {
            startStreaming(transferId);
        } else if (state == DataChannel::State::Closed) {
            const auto file = m_files.value(transferId);
            if (file && file->streaming && !file->finished)
                failTransfer(transferId, QStringLiteral("Channel closed during send"));
        }
    });
    connect(channel, &DataChannel::errorOccurred, this, [this, transferId] {
        failTransfer(transferId, QStringLiteral("Data channel error"));
    });
    connect(channel, &DataChannel::bufferedAmountLow, this, [this, transferId] {
        pumpChunks(transferId);
    });
}

void TransferEngine::connectReceiveChannel(const QString &transferId, DataChannel *channel)
{
    connect(channel, &DataChannel::messageReceived, this, [this, transferId](const QByteArray &data) {
        handleChunk(transferId, data);
    });
    connect(channel, &DataChannel::errorOccurred, this, [this, transferId] {
        failTransfer(transferId, QStringLiteral("Data channel error"));
    });
    // A channel that closes before the end marker would otherwise leave the reception
    // waiting forever on a partial file.
    if (channel->state() == DataChannel::State::Open)
        m_stallTimer.start();
    connect(channel, &DataChannel::stateChanged, this, [this, transferId](DataChannel::State state) {
        const auto file = m_receiveFiles.value(transferId);
        if (state == DataChannel::State::Open)
            m_stallTimer.start();
        if (state == DataChannel::State::Closed && file && !file->ended)
            failTransfer(transferId, QStringLiteral("Channel closed before the end of the file"));
    });
}

void TransferEngine::startStreaming(const QString &transferId)
{
    const auto file = m_files.value(transferId);
    auto it = m_transfers.find(transferId);
    if (!file || it == m_transfers.end() || file->streaming)
        return;
    it->status = Transferring;
    file->streaming = true;
    m_stallTimer.start();
    emitEvent(Progress, transferId);
    pumpChunks(transferId);
}

void TransferEngine::pumpChunks(const QString &transferId)
{
    const auto file = m_files.value(transferId);
    if (!file || !file->streaming || file->finished || file->pumping)
        return;
    // Listeners run inside this loop and may call back into the engine.
    const QScopedValueRollback<bool> pumping(file->pumping, true);
    const QPointer<TransferEngine> self(this);

    while (file->offset < file->size) {
        if (m_files.value(transferId) != file || !m_transfers.contains(transferId))
            return;
        DataChannel *channel = m_channels.value(transferId);
        if (!channel || channel->state() != DataChannel::State::Open) {
            failTransfer(transferId, QStringLiteral("Channel closed during send"));
            return;
        }
        requestReads(transferId, *file);
        // Resumed by the reader's next slice or by the channel draining below the ceiling.
        if (file->ready.isEmpty() || channel->bufferedAmount() >= BufferCeiling)
            return;

        const QByteArray chunk = file->ready.takeFirst();
        if (!channel->send(chunk)) {
            failTransfer(transferId, QStringLiteral("Channel closed during send"));
            return;
        }
        file->offset += chunk.size();
        ++file->chunksSent;

        Transfer &transfer = m_transfers[transferId];
        transfer.bytesTransferred = file->offset;
        transfer.progress = TransferProgress::fraction(file->offset, file->size);
        transfer.speed = updateSpeed(transferId, file->offset);
        if (TransferProgress::senderReports(file->chunksSent, file->offset, file->size)) {
            emitEvent(Progress, transferId);
            if (!self)
                return;
        }
    }
    if (m_files.value(transferId) == file)
        finishSend(transferId);
}

void TransferEngine::requestReads(const QString &transferId, OutgoingFile &file)
{
    Q_UNUSED(transferId)
    while (file.requested < file.size
           && file.requested - file.offset < ReadAheadChunks * ChunkSize) {
        const qint64 length = std::min(ChunkSize, file.size - file.requested);
        QMetaObject::invokeMethod(file.reader, [reader = file.reader, offset = file.requested, length] {
            reader->read(offset, length);
        }, Qt::QueuedConnection);
        file.requested += length;
    }
}

void TransferEngine::finishSend(const QString &transferId)
{
    const auto file = m_files.value(transferId);
    DataChannel *channel = m_channels.value(transferId);
    if (!file || !channel)
        return;
    // The end marker that cannot be handed over leaves the receiver short: that is a failure.
    if (!channel->send(QByteArray())) {
        failTransfer(transferId, QStringLiteral("Channel closed during send"));
        return;
    }
    file->finished = true;
    auto it = m_transfers.find(transferId);
    if (it == m_transfers.end())
        return;
    it->status = Completed;
    it->progress = 1;
    emitEvent(Completed, transferId);
    sendStatus(transferId, Completed);
    scheduleCleanup(transferId);
}

void TransferEngine::handleChunk(const QString &transferId, const QByteArray &data)
{
    auto it = m_transfers.find(transferId);
    const auto file = m_receiveFiles.value(transferId);
    if (it == m_transfers.end() || !file || file->ended)
        return;
    if (data.isEmpty()) {
        completeReceive(transferId);
        return;
    }
    const qint64 previous = m_receivedBytes.value(transferId);
    const qint64 received = previous + data.size();
    if (received > it->fileSize) {
        failTransfer(transferId, QStringLiteral("Received more data than offered"));
        return;
    }
    QMetaObject::invokeMethod(file->writer, [writer = file->writer, data] { writer->write(data); },
                              Qt::QueuedConnection);
    m_receivedBytes.insert(transferId, received);
    it->status = Transferring;
    it->bytesTransferred = received;
    it->progress = TransferProgress::fraction(received, it->fileSize);
    it->speed = updateSpeed(transferId, received);
    if (TransferProgress::receiverReports(previous, received, it->fileSize))
        emitEvent(Progress, transferId);
}

void TransferEngine::completeReceive(const QString &transferId)
{
    const auto it = m_transfers.constFind(transferId);
    const auto file = m_receiveFiles.value(transferId);
    if (it == m_transfers.constEnd() || !file)
        return;
    if (m_receivedBytes.value(transferId) < it->fileSize) {
        failTransfer(transferId, QStringLiteral("Transfer incomplete"));
        return;
    }
    file->ended = true;
    // Completed once the writer has flushed and named the file (finishReceive).
    QMetaObject::invokeMethod(file->writer, [writer = file->writer] { writer->finish(); },
                              Qt::QueuedConnection);
}

void TransferEngine::finishReceive(const QString &transferId, const QString &savedPath)
{
    auto it = m_transfers.find(transferId);
    if (it == m_transfers.end())
        return;
    it->savedPath = savedPath;
    it->status = Completed;
    it->progress = 1;
    emitEvent(Completed, transferId);
    sendStatus(transferId, Completed);
    scheduleCleanup(transferId);
}

void TransferEngine::failTransfer(const QString &transferId, const QString &reason)
{
    auto it = m_transfers.find(transferId);
    // A transfer fails once; a later notice of the same end keeps the first reason.
    if (it == m_transfers.end() || it->status == Completed || it->status == Failed)
        return;
    qCritical().noquote() << "Transfer" << transferId << "failed:" << reason;
    it->status = Failed;
    it->error = reason;
    emitEvent(Failed, transferId);
    sendStatus(transferId, Failed);
    cleanupTransfer(transferId);
}

void TransferEngine::checkStalls()
{
    const qint64 now = QDeadlineTimer::current().deadline();
    QHash<QString, StallWatch> watches;
    QList<std::pair<QString, QString>> stalled;
    for (auto it = m_transfers.cbegin(); it != m_transfers.cend(); ++it) {
        const QString &id = it.key();
        // Only a running transfer counts: its channel is open and its file not yet finished.
        // An offer waiting for the user to accept has no channel yet.
        const DataChannel *channel = m_channels.value(id);
        if (!channel || channel->state() != DataChannel::State::Open || it->status == Completed
            || it->status == Failed)
            continue;
        qint64 mark = 0;
        QString reason;
        if (const auto file = m_files.value(id); file && file->streaming && !file->finished) {
            const qint64 buffered = static_cast<qint64>(channel->bufferedAmount());
            // With nothing left in the channel's buffer the sender waits for its disk, not for the peer:
            // a mark that cannot repeat starts the count again.
            mark = buffered == 0 ? -1 - file->offset : file->offset - buffered;
            reason = QStringLiteral("The peer stopped receiving");
        } else if (const auto incoming = m_receiveFiles.value(id); incoming && !incoming->ended) {
            mark = m_receivedBytes.value(id);
            reason = QStringLiteral("The peer stopped sending");
        } else {
            continue;
        }
        StallWatch watch = m_stallWatches.value(id);
        if (watch.mark != mark || mark < 0) {
            watch.mark = mark;
            watch.since = now;
        } else if (now - watch.since >= m_stallMs) {
            stalled.append({ id, reason });
            continue;
        }
        watches.insert(id, watch);
    }
    m_stallWatches = watches;
    if (m_stallWatches.isEmpty())
        m_stallTimer.stop();
    for (const auto &[id, reason] : std::as_const(stalled))
        failTransfer(id, reason);
}

void TransferEngine::cleanupTransfer(const QString &transferId)
{
    dropHeldOffer(transferId);
    if (PeerConnection *peer = m_peers.take(transferId)) {
        // Late notifications of this connection must not reach a later transfer.
        peer->disconnect(this);
        for (DataChannel *channel : peer->findChildren<DataChannel *>())
            channel->disconnect(this);
        peer->close();
        peer->deleteLater();
    }
    m_channels.remove(transferId);
    if (const auto file = m_files.take(transferId)) {
        file->reader->disconnect(this);
        file->reader->deleteLater();
        // A loop cut off mid-stream still finds its channel closed and reports that too.
        if (file->streaming && !file->finished) {
            QTimer::singleShot(0, this, [this, transferId] {
                failTransfer(transferId, QStringLiteral("Channel closed during send"));
            });
        }
    }
    if (const auto file = m_receiveFiles.take(transferId)) {
        file->writer->disconnect(this);
        // Deleting an uncommitted writer removes its partial file.
        file->writer->deleteLater();
    }
    m_receivedBytes.remove(transferId);
    m_speedTrackers.remove(transferId);
}

void TransferEngine::scheduleCleanup(const QString &transferId, qint64 waitedMs, qint64 lastBuffered)
{
    const QPointer<PeerConnection> peer = m_peers.value(transferId);
    QTimer::singleShot(CleanupDelayMs, this, [this, transferId, peer, waitedMs, lastBuffered] {
        // Only the connection this completion belonged to; the id may have been reused.
        if (!peer || m_peers.value(transferId) != peer)
            return;
        const auto file = m_files.value(transferId);
        const QPointer<DataChannel> channel = m_channels.value(transferId);
        const bool open = channel && channel->state() == DataChannel::State::Open;
        // The stack queues what the link cannot take yet, and closing the connection throws that
        // away: a sender waits for the receiver's word, or for the receiver to hang up, before it
        // lets go. A queue that keeps draining on a slow link extends the wait.
        if (file && file->finished && !file->confirmed && open) {
            const qint64 buffered = static_cast<qint64>(channel->bufferedAmount());
            const bool draining = buffered > 0 && (lastBuffered < 0 || buffered < lastBuffered);
            const qint64 waited = waitedMs + CleanupDelayMs;
            if (draining || waited < ReceiverWaitMs) {
                file->awaitingReceiver = true;
                scheduleCleanup(transferId, waited, buffered);
                return;
            }
        }
        cleanupTransfer(transferId);
    });
}

double TransferEngine::updateSpeed(const QString &transferId, qint64 totalBytes)
{
    auto &tracker = m_speedTrackers[transferId];
    if (!tracker)
        tracker = std::make_shared<SpeedEstimator>();
    return tracker->addSample(totalBytes, QDateTime::currentMSecsSinceEpoch());
}

void TransferEngine::sendStatus(const QString &transferId, const QString &status)
{
    if (!m_socket)
        return;
    emitSignal(QStringLiteral("transfer_status"),
               { { QStringLiteral("targetUserId"), m_transfers.value(transferId).peerId },
                 { QStringLiteral("transferId"), transferId },
                 { QStringLiteral("status"), status } });
}

void TransferEngine::emitEvent(const QString &type, const QString &transferId)
{
    const TransferEvent event { type, m_transfers.value(transferId) };
    const auto listeners = m_listeners;
    for (const ListenerEntry &entry : listeners)
        entry.listener(event);
}

void TransferEngine::emitSignal(const QString &event, const QJsonObject &payload)
{
    const QString transferId = IncomingOffer::idText(payload.value(QStringLiteral("transferId")));
    if (m_heldOffers.contains(transferId)) {
        m_heldSignals.append({ transferId, event, payload });
        return;
    }
    if (m_socket)
        m_socket->emitEvent(event, payload);
}
