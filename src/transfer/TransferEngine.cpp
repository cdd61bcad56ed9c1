#include "transfer/TransferEngine.h"

#include "transfer/ControlCharacters.h"
#include "transfer/DownloadFolder.h"
#include "transfer/FileKind.h"
#include "transfer/IncomingTransfer.h"
#include "transfer/OutgoingTransfer.h"
#include "transfer/TransferProgress.h"
#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/PeerConnection.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

Q_LOGGING_CATEGORY(lcTransfer, "brisko.transfer")

namespace {

const QString FileOffer = QStringLiteral("file_offer");
const QString FileAnswer = QStringLiteral("file_answer");
const QString IceCandidate = QStringLiteral("ice_candidate");
const QString TransferStatus = QStringLiteral("transfer_status");
// transfer_status "failed" may say why: the user on that side cancelled it.
const QString CancelledField = QStringLiteral("reason");
const QString CancelledWord = QStringLiteral("cancelled");
// transfer_status "completed" from the sender may carry the file's SHA-256, in hex.
const QString DigestField = QStringLiteral("sha256");
// file_offer may name the interrupted transfer it continues; file_answer then the byte to go on from.
const QString ResumeOfField = QStringLiteral("resumeOf");
const QString ResumeFromField = QStringLiteral("resumeFrom");
// A transfer_status word of our own, for a transfer that broke off: "I can go on with it". A peer that
// does not know it ignores it, and the service records only final statuses.
const QString ResumableWord = QStringLiteral("resumable");
const QString NotConnected = QStringLiteral("Not connected");

// The words transfer_status carries on the wire; nowhere else are they spelled out.
QString wireName(TransferEngine::PeerStatus status)
{
    switch (status) {
    case TransferEngine::PeerStatus::Completed:
        return QStringLiteral("completed");
    case TransferEngine::PeerStatus::Failed:
        return QStringLiteral("failed");
    case TransferEngine::PeerStatus::Declined:
        return QStringLiteral("declined");
    }
    return {};
}

std::optional<TransferEngine::PeerStatus> peerStatusFromWire(const QString &name)
{
    for (auto status : { TransferEngine::PeerStatus::Completed, TransferEngine::PeerStatus::Failed,
                         TransferEngine::PeerStatus::Declined }) {
        if (name == wireName(status))
            return status;
    }
    return std::nullopt;
}

QString transferIdOf(const QJsonObject &payload)
{
    return IncomingOffer::idText(payload.value(QStringLiteral("transferId")));
}

// The sender's digest, or nothing when it sent none or something that is no SHA-256.
QByteArray digestOf(const QJsonObject &payload)
{
    const QString hex = payload.value(DigestField).toString();
    static const QRegularExpression sha256Hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (hex.isEmpty())
        return {};
    if (!sha256Hex.match(hex).hasMatch()) {
        qCWarning(lcTransfer).noquote() << "Ignored a malformed file digest for transfer"
                                        << ControlCharacters::escaped(transferIdOf(payload));
        return {};
    }
    return QByteArray::fromHex(hex.toLatin1());
}

TransferEngine::Completion orNothing(TransferEngine::Completion done)
{
    return [done = std::move(done)](const QString &error) {
        if (done)
            done(error);
    };
}

} // namespace

TransferEngine::TransferEngine(WebRtcRuntime *runtime, DownloadFolder *downloads, const QList<IceServer> &iceServers,
                               QObject *parent)
    : QObject(parent)
    , m_runtime(runtime)
    , m_downloads(downloads)
    , m_iceServers(iceServers)
{
    m_ioThread.setObjectName(QStringLiteral("brisko-transfer-io"));
    m_ioThread.start();
}

TransferEngine::~TransferEngine()
{
    destroy();
    // Workers deleted with deleteLater() go with the thread's end, removing partial files.
    m_ioThread.quit();
    m_ioThread.wait();
}

void TransferEngine::setStallMs(int ms)
{
    m_stallMs = ms;
    for (PeerTransfer *transfer : std::as_const(m_transfers))
        transfer->setStallMs(ms);
}

void TransferEngine::attach(SocketIoClient *socket)
{
    // An offer held for a link that goes is not sent on the next one, which may be another
    // account's after a sign-out.
    if (socket != m_socket) {
        for (const QString &id : m_heldOffers.keys())
            giveUpHeldOffer(id);
    }
    if (m_socket) {
        for (SocketIoClient::HandlerId id : std::as_const(m_handlerIds))
            m_socket->off(id);
    }
    m_handlerIds.clear();
    disconnect(m_socketConnected);
    const bool changed = m_socket != socket;
    m_socket = socket;
    if (socket) {
        m_socketConnected = connect(socket, &SocketIoClient::connected, this, [this] {
            releaseHeldOffers();
            announceKeptParts();
        });
        const QPointer<TransferEngine> self(this);
        auto handler = [self](void (TransferEngine::*method)(const QJsonObject &)) {
            return [self, method](const QJsonValue &payload) {
                if (self)
                    (self->*method)(payload.toObject());
            };
        };
        m_handlerIds = {
            socket->on(FileOffer, handler(&TransferEngine::handleOffer)),
            socket->on(FileAnswer, handler(&TransferEngine::handleAnswer)),
            socket->on(IceCandidate, handler(&TransferEngine::handleIceCandidate)),
            socket->on(TransferStatus, handler(&TransferEngine::handleRemoteStatus)),
        };
    }
    if (changed)
        emit socketChanged();
}

void TransferEngine::setPartialFiles(PartialFileIndex *partials)
{
    if (m_partials)
        m_partials->disconnect(this);
    m_partials = partials;
    // A sender that is still there resumes at once; one that is away hears it when its link is back.
    if (partials) {
        connect(partials, &PartialFileIndex::kept, this,
                [this](const PartialFileIndex::Entry &part) { announceResumable(part.transferId, part.senderId); });
    }
}

void TransferEngine::sendFile(const QString &transferId, const QString &peerId, const QString &peerName,
                              const QString &filePath, Completion done)
{
    startSend(transferId, {}, peerId, peerName, filePath, std::move(done));
}

void TransferEngine::resumeFile(const QString &transferId, const QString &resumeOf, const QString &peerId,
                                const QString &peerName, const QString &filePath, Completion done)
{
    startSend(transferId, resumeOf, peerId, peerName, filePath, std::move(done));
}

void TransferEngine::startSend(const QString &transferId, const QString &resumeOf, const QString &peerId,
                               const QString &peerName, const QString &filePath, Completion done)
{
    const Completion finish = orNothing(std::move(done));
    if (!m_socket)
        return finish(NotConnected);
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable())
        return finish(QStringLiteral("Cannot read %1").arg(filePath));

    QString error;
    PeerConnection *peer = m_runtime->createPeerConnection(m_iceServers, this, &error);
    if (!peer)
        return finish(error);
    DataChannel *channel = peer->createDataChannel(QStringLiteral("file"), &error);
    if (!channel) {
        peer->close();
        peer->deleteLater();
        return finish(error);
    }

    Transfer record;
    record.id = transferId;
    record.fileName = info.fileName();
    record.fileSize = info.size();
    record.fileType = FileKind::ofPath(filePath);
    record.direction = Transfer::Direction::Send;
    record.peerId = peerId;
    record.peerName = peerName;
    adopt(new OutgoingTransfer(record, filePath, peer, channel, &m_ioThread, m_stallMs, this));

    QJsonObject payload { { QStringLiteral("targetUserId"), peerId },
                          { QStringLiteral("transferId"), transferId },
                          { QStringLiteral("fileName"), record.fileName },
                          { QStringLiteral("fileSize"), record.fileSize },
                          { QStringLiteral("fileType"), record.fileType } };
    // An extra field a receiver that does not know it ignores: it then gets a new offer for the whole file.
    if (!resumeOf.isEmpty())
        payload.insert(ResumeOfField, resumeOf);
    peer->createOffer(relayDescription(FileOffer, QStringLiteral("offer"), payload, finish));
}

void TransferEngine::acceptOffer(const IncomingOffer &offer, Completion done)
{
    const Completion finish = orNothing(std::move(done));
    if (!m_socket)
        return finish(NotConnected);
    QString error;
    PeerConnection *peer = m_runtime->createPeerConnection(m_iceServers, this, &error);
    if (!peer)
        return finish(error);

    Transfer record;
    record.id = offer.transferId;
    record.fileName = offer.fileName;
    record.fileSize = offer.fileSize;
    record.fileType = offer.fileType;
    record.direction = Transfer::Direction::Receive;
    record.peerId = offer.fromUserId;
    record.peerName = offer.fromUsername;
    IncomingTransfer::Start start { m_downloads ? m_downloads->path() : QString(), m_partials, std::nullopt };
    QJsonObject answerPayload { { QStringLiteral("targetUserId"), offer.fromUserId },
                                { QStringLiteral("transferId"), offer.transferId } };
    if (m_partials && !offer.resumeOf.isEmpty()) {
        // Go on from the part kept here; from the start when it cannot be used any more.
        const std::optional<PartialFileIndex::Entry> part = partFor(offer);
        if (part && m_partials->usable(part->transferId)) {
            start.resumed = part;
            record.resumedFrom = part->bytesHeld;
            record.bytesTransferred = part->bytesHeld;
            record.progress = TransferProgress::fraction(part->bytesHeld, record.fileSize);
        } else if (part && !part->writing) {
            m_partials->remove(part->transferId, true);
        }
        answerPayload.insert(ResumeFromField, record.resumedFrom);
    }
    auto *transfer = new IncomingTransfer(record, start, peer, &m_ioThread, m_stallMs, this);
    adopt(transfer);
    transfer->awaitConnection(m_connectWaitMs, signallingUp());

    // An offer that could not be answered would otherwise keep its connection and writer.
    const QPointer<PeerTransfer> answering(transfer);
    auto answered = [answering, finish](const QString &error) {
        finish(error);
        if (!error.isEmpty() && answering)
            answering->fail(error);
    };
    peer->answerOffer(offer.offer, relayDescription(FileAnswer, QStringLiteral("answer"), answerPayload, answered));
    // Applied once the offer is, ahead of any that come later.
    for (const QJsonObject &candidate : takeCandidatesOf(offer)) {
        if (answering)
            answering->addRemoteCandidate(candidate);
    }
}

void TransferEngine::declineOffer(const IncomingOffer &offer)
{
    takeCandidatesOf(offer);
    if (!m_socket)
        return;
    emitSignal(TransferStatus, { { QStringLiteral("targetUserId"), offer.fromUserId },
                                 { QStringLiteral("transferId"), offer.transferId },
                                 { QStringLiteral("status"), wireName(PeerStatus::Declined) } });
}

void TransferEngine::destroy()
{
    for (const QString &id : m_heldOffers.keys())
        dropHeldOffer(id);
    m_earlyCandidates.clear();
    m_earlyCandidatesOrder.clear();
    // Released now, while the I/O thread still runs to delete the partial files; the objects
    // go later, since this may run inside one of their own notifications.
    const auto transfers = std::exchange(m_transfers, {});
    m_finished.clear();
    for (PeerTransfer *transfer : transfers) {
        transfer->disconnect(this);
        transfer->abandon();
        transfer->deleteLater();
    }
    attach(nullptr);
}

void TransferEngine::forgetOldFinished(const QString &transferId)
{
    m_finished.removeOne(transferId);
    m_finished.append(transferId);
    while (m_finished.size() > m_finishedKept) {
        PeerTransfer *oldest = m_transfers.take(m_finished.takeFirst());
        if (!oldest)
            continue;
        oldest->disconnect(this);
        // This may run inside one of its own notifications.
        oldest->deleteLater();
    }
}

std::optional<Transfer> TransferEngine::transfer(const QString &transferId) const
{
    if (const PeerTransfer *transfer = m_transfers.value(transferId))
        return transfer->record();
    return std::nullopt;
}

bool TransferEngine::holdsResources(const QString &transferId) const
{
    const PeerTransfer *transfer = m_transfers.value(transferId);
    return transfer && transfer->holdsResources();
}

void TransferEngine::adopt(PeerTransfer *transfer)
{
    const Transfer &record = transfer->record();
    const QString id = record.id;
    // A transfer id used again replaces the older transfer; nothing of it reaches the new one.
    if (PeerTransfer *older = m_transfers.take(id)) {
        m_finished.removeOne(id);
        older->disconnect(this);
        dropHeldOffer(id);
        older->release();
        older->deleteLater();
    }
    m_transfers.insert(id, transfer);
    transfer->setRelayConfigured(IceServer::anyRelay(m_iceServers));
    connect(transfer, &PeerTransfer::reported, this, &TransferEngine::transferEvent);
    connect(transfer, &PeerTransfer::candidateFound, this, [this, transfer](const QJsonObject &candidate) {
        if (!m_socket)
            return;
        emitSignal(IceCandidate, { { QStringLiteral("targetUserId"), transfer->record().peerId },
                                   { QStringLiteral("transferId"), transfer->record().id },
                                   { QStringLiteral("candidate"), candidate } });
    });
    connect(transfer, &PeerTransfer::endedHere, this, [this, transfer](Transfer::Status status) {
        sendStatus(transfer->record(),
                   status == Transfer::Status::Completed ? PeerStatus::Completed : PeerStatus::Failed,
                   transfer->cancelledHere());
    });
    connect(transfer, &PeerTransfer::released, this, [this, transfer, id] {
        dropHeldOffer(id);
        if (transfer->record().isFinished())
            forgetOldFinished(id);
    });
    emit transferEvent({ TransferEvent::Type::Started, record });
}

PeerTransfer *TransferEngine::find(const QJsonObject &payload) const
{
    PeerTransfer *transfer = m_transfers.value(transferIdOf(payload));
    // Only the transfer's own peer moves it on: where the service names who sent a message, another
    // user who learned the id can neither answer in the peer's place nor end it. A service that names
    // only the sender of an offer leaves the others unnamed; they are taken as the peer's.
    const QString sender = IncomingOffer::idText(payload.value(QStringLiteral("fromUserId")));
    if (!transfer || (!sender.isEmpty() && sender != transfer->record().peerId))
        return nullptr;
    return transfer;
}

std::function<bool()> TransferEngine::signallingUp() const
{
    const QPointer<const TransferEngine> self(this);
    return [self] { return self && self->m_socket && self->m_socket->isConnected(); };
}

QString TransferEngine::peerHolding(const QString &transferId) const
{
    if (const PeerTransfer *transfer = m_transfers.value(transferId))
        return transfer->record().peerId;
    if (const auto waiting = m_earlyCandidates.constFind(transferId); waiting != m_earlyCandidates.constEnd())
        return waiting->fromUserId;
    if (m_partials) {
        if (const std::optional<PartialFileIndex::Entry> part = m_partials->entry(transferId))
            return part->senderId;
    }
    return {};
}

void TransferEngine::handleOffer(const QJsonObject &payload)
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
    // An id is one sender's: another friend's offer under it would take the place of that sender's
    // transfer, waiting offer or kept part, and end a resume that was to come.
    if (const QString holder = peerHolding(offer.transferId); !holder.isEmpty() && holder != offer.fromUserId) {
        qCWarning(lcTransfer).noquote() << "Declined an offer from" << ControlCharacters::escaped(offer.fromUsername)
                                        << "under the id of another friend's transfer"
                                        << ControlCharacters::escaped(offer.transferId);
        declineOffer(offer);
        return;
    }
    // The user accepted this file already, when its first part came: a resume is taken without asking.
    if (const std::optional<PartialFileIndex::Entry> part = partFor(offer)) {
        PeerTransfer *earlier = m_transfers.value(part->transferId);
        if (earlier && !earlier->record().isFinished()) {
            takeOfferOnceKept(payload, part->transferId);
            // The sender gave up on it before this side noticed: it ends here too, and keeps its part.
            earlier->drop(QStringLiteral("%1 started the file again").arg(offer.fromUsername));
            return;
        }
        // Said first, so that listeners know the transfer before its first event.
        const QPointer<TransferEngine> self(this);
        emit resumeAccepted(offer, m_partials->usable(part->transferId) ? part->bytesHeld : 0);
        if (self)
            acceptOffer(offer);
        return;
    }
    keepCandidatesOf(offer);
    emit offerReceived(offer);
}

void TransferEngine::keepCandidatesOf(const IncomingOffer &offer)
{
    if (m_earlyCandidates.contains(offer.transferId))
        return;
    while (m_earlyCandidatesOrder.size() >= TransferTuning::OffersWithCandidatesKept)
        m_earlyCandidates.remove(m_earlyCandidatesOrder.takeFirst());
    m_earlyCandidates.insert(offer.transferId, { offer.fromUserId, {} });
    m_earlyCandidatesOrder.append(offer.transferId);
}

QList<QJsonObject> TransferEngine::takeCandidatesOf(const IncomingOffer &offer)
{
    const auto kept = m_earlyCandidates.constFind(offer.transferId);
    if (kept == m_earlyCandidates.constEnd() || kept->fromUserId != offer.fromUserId)
        return {};
    const QList<QJsonObject> candidates = kept->candidates;
    m_earlyCandidates.erase(kept);
    m_earlyCandidatesOrder.removeOne(offer.transferId);
    return candidates;
}

void TransferEngine::takeOfferOnceKept(const QJsonObject &payload, const QString &partOf)
{
    // The part is renamed on the I/O thread; the offer is taken once it is there, or after a while
    // from wherever it stands.
    const QPointer<TransferEngine> self(this);
    auto waiting = std::make_shared<QMetaObject::Connection>();
    auto take = [self, payload, waiting] {
        if (!self || !*waiting)
            return;
        QObject::disconnect(*waiting);
        *waiting = {};
        self->handleOffer(payload);
    };
    *waiting = connect(m_partials, &PartialFileIndex::kept, this, [take, partOf](const PartialFileIndex::Entry &part) {
        if (part.transferId == partOf)
            take();
    });
    QTimer::singleShot(TransferTuning::DigestWaitMs, this, take);
}

std::optional<PartialFileIndex::Entry> TransferEngine::partFor(const IncomingOffer &offer) const
{
    if (!m_partials || offer.resumeOf.isEmpty())
        return std::nullopt;
    const std::optional<PartialFileIndex::Entry> part = m_partials->entry(offer.resumeOf);
    // Only the same sender's same file: nobody else can have a part continued, nor a name changed.
    if (!part || part->senderId != offer.fromUserId || part->fileName != offer.fileName
        || part->fileSize != offer.fileSize)
        return std::nullopt;
    // And only a part of ours kept in the folder being saved to: the file is finished where it lies.
    if (!m_partials->ownPart(part->path))
        return std::nullopt;
    return part;
}

void TransferEngine::handleAnswer(const QJsonObject &payload)
{
    auto *transfer = qobject_cast<OutgoingTransfer *>(find(payload));
    if (!transfer)
        return;
    const QString id = transfer->record().id;
    // A receiver that holds the file's beginning says where to go on; anything out of range means from the start.
    qint64 offset = payload.value(ResumeFromField).toInteger(0);
    if (offset < 0 || offset > transfer->record().fileSize)
        offset = 0;
    if (transfer->applyAnswer(payload.value(QStringLiteral("answer")).toObject(), offset)) {
        transfer->awaitConnection(m_connectWaitMs, signallingUp());
        emit answerReceived(id);
    }
}

void TransferEngine::handleIceCandidate(const QJsonObject &payload)
{
    const QJsonObject candidate = payload.value(QStringLiteral("candidate")).toObject();
    if (PeerTransfer *transfer = find(payload)) {
        transfer->addRemoteCandidate(candidate);
        return;
    }
    // An offer still waiting for the user: its own sender's candidates wait with it.
    // As with find(), an unnamed sender is taken as the offer's own.
    const auto early = m_earlyCandidates.find(transferIdOf(payload));
    const QString sender = IncomingOffer::idText(payload.value(QStringLiteral("fromUserId")));
    if (early != m_earlyCandidates.end() && early->candidates.size() < TransferTuning::CandidatesKeptPerOffer
        && (sender.isEmpty() || sender == early->fromUserId))
        early->candidates.append(candidate);
}

void TransferEngine::announceResumable(const QString &transferId, const QString &peerId)
{
    if (!m_socket || !m_socket->isConnected() || transferId.isEmpty() || peerId.isEmpty())
        return;
    emitSignal(TransferStatus, { { QStringLiteral("targetUserId"), peerId },
                                 { QStringLiteral("transferId"), transferId },
                                 { QStringLiteral("status"), ResumableWord } });
}

void TransferEngine::announceKeptParts()
{
    if (!m_partials)
        return;
    // A sender whose link is back too resumes at this word; one that is away hears its own way.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const PartialFileIndex::Entry &part : m_partials->entries()) {
        if (!part.writing && part.keptAt.isValid() && part.keptAt.secsTo(now) < TransferTuning::ResumeWindowSecs
            && m_partials->usable(part.transferId))
            announceResumable(part.transferId, part.senderId);
    }
}

void TransferEngine::handleResumable(const QJsonObject &payload)
{
    const QString id = transferIdOf(payload);
    const QString from = IncomingOffer::idText(payload.value(QStringLiteral("fromUserId")));
    // A transfer still running here is no business of this word.
    const PeerTransfer *running = m_transfers.value(id);
    if (id.isEmpty() || from.isEmpty() || (running && !running->record().isFinished()))
        return;
    // As the receiver: that sender asks whether its part is still here; it is, so say so.
    if (m_partials) {
        const std::optional<PartialFileIndex::Entry> part = m_partials->usable(id);
        if (part && part->senderId == from) {
            announceResumable(id, from);
            return;
        }
    }
    // As the sender, perhaps: whoever keeps the transfers decides whether it is one of ours to resume.
    emit resumeInvited(id, from);
}

void TransferEngine::handleRemoteStatus(const QJsonObject &payload)
{
    if (payload.value(QStringLiteral("status")).toString() == ResumableWord)
        return handleResumable(payload);
    const std::optional<PeerStatus> status = peerStatusFromWire(payload.value(QStringLiteral("status")).toString());
    if (!status)
        return;
    const QString id = transferIdOf(payload);
    PeerTransfer *transfer = find(payload);
    if (!transfer) {
        // A sender that gives up before its offer was answered takes the offer back.
        if (*status == PeerStatus::Failed && !m_transfers.contains(id)) {
            IncomingOffer withdrawn;
            withdrawn.transferId = id;
            withdrawn.fromUserId = IncomingOffer::idText(payload.value(QStringLiteral("fromUserId")));
            takeCandidatesOf(withdrawn);
            emit offerWithdrawn(id, withdrawn.fromUserId);
        }
        return;
    }
    const QPointer<TransferEngine> self(this);
    const QPointer<PeerTransfer> alive(transfer);
    if (*status == PeerStatus::Declined) {
        transfer->declinedByPeer();
    } else {
        if (*status == PeerStatus::Failed)
            transfer->failedByPeer(payload.value(CancelledField).toString() == CancelledWord);
        else if (auto *incoming = qobject_cast<IncomingTransfer *>(transfer))
            incoming->senderCompleted(digestOf(payload));
        if (auto *outgoing = qobject_cast<OutgoingTransfer *>(alive.data()))
            outgoing->confirmedByPeer();
    }
    if (self)
        emit peerStatusReceived(id, *status);
}

void TransferEngine::sendStatus(const Transfer &transfer, PeerStatus status, bool cancelled)
{
    if (!m_socket)
        return;
    QJsonObject payload { { QStringLiteral("targetUserId"), transfer.peerId },
                          { QStringLiteral("transferId"), transfer.id },
                          { QStringLiteral("status"), wireName(status) } };
    // An extra word a peer that does not know it ignores: it then only hears that the transfer failed.
    if (cancelled)
        payload.insert(CancelledField, CancelledWord);
    // Likewise the digest: a receiver that does not know it saves the file unchecked, as before.
    if (status == PeerStatus::Completed && transfer.direction == Transfer::Direction::Send && m_sendsDigests
        && !transfer.sha256.isEmpty())
        payload.insert(DigestField, transfer.sha256);
    emitSignal(TransferStatus, payload);
}

void TransferEngine::cancel(const QString &transferId)
{
    if (PeerTransfer *transfer = m_transfers.value(transferId))
        transfer->cancel();
}

int TransferEngine::cancelAll()
{
    int running = 0;
    // Each cancel reports to listeners, which may change the map.
    const QList<QPointer<PeerTransfer>> transfers(m_transfers.cbegin(), m_transfers.cend());
    for (const QPointer<PeerTransfer> &transfer : transfers) {
        if (transfer && !transfer->record().isFinished()) {
            transfer->cancel();
            ++running;
        }
    }
    return running;
}

std::function<void(const QJsonObject &, const QString &)>
TransferEngine::relayDescription(const QString &event, const QString &key, QJsonObject payload, Completion done)
{
    const QPointer<TransferEngine> self(this);
    return [self, event, key, payload, done](const QJsonObject &description, const QString &error) mutable {
        if (!self)
            return;
        if (!error.isEmpty())
            return done(error);
        if (!self->m_socket)
            return done(NotConnected);
        payload.insert(key, description);
        if (event == FileOffer && !self->m_socket->isConnected())
            return self->holdOffer(transferIdOf(payload), event, payload, done);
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
    connect(timer, &QTimer::timeout, this, [this, transferId] { giveUpHeldOffer(transferId); });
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
        offer.done({});
    }
}

void TransferEngine::giveUpHeldOffer(const QString &transferId)
{
    if (PeerTransfer *transfer = m_transfers.value(transferId))
        transfer->fail(NotConnected);
    dropHeldOffer(transferId);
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
    offer.done(NotConnected);
}

void TransferEngine::emitSignal(const QString &event, const QJsonObject &payload)
{
    const QString transferId = transferIdOf(payload);
    if (m_heldOffers.contains(transferId)) {
        m_heldSignals.append({ transferId, event, payload });
        return;
    }
    if (m_socket)
        m_socket->emitEvent(event, payload);
}
