#pragma once

#include "transfer/IncomingOffer.h"
#include "transfer/PartialFileIndex.h"
#include "transfer/Transfer.h"
#include "transfer/TransferEvent.h"
#include "transfer/socketio/SocketIoClient.h"
#include "transfer/TransferTuning.h"
#include "transfer/webrtc/IceServer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>

class DownloadFolder;
class PartialFileIndex;
class PeerTransfer;
class QTimer;
class WebRtcRuntime;

/// Moves files directly between two users over one WebRTC data channel per transfer; the
/// realtime connection carries only the signalling, which the engine routes to each transfer.
class TransferEngine : public QObject
{
    Q_OBJECT
    /// The realtime connection the engine signals through, or none.
    Q_PROPERTY(SocketIoClient *socket READ socket NOTIFY socketChanged)

public:
    /// What the peer says about a transfer in transfer_status.
    enum class PeerStatus { Completed, Failed, Declined };
    Q_ENUM(PeerStatus)

    /// Receives an empty text on success, the error otherwise.
    using Completion = std::function<void(const QString &error)>;

    /// \a runtime and \a downloads must outlive the engine.
    TransferEngine(WebRtcRuntime *runtime, DownloadFolder *downloads, const QList<IceServer> &iceServers,
                   QObject *parent = nullptr);
    ~TransferEngine() override;

    SocketIoClient *socket() const { return m_socket; }
    /// The STUN and TURN servers of the peer connections made from now on.
    void setIceServers(const QList<IceServer> &servers) { m_iceServers = servers; }
    /// Shortens the offer wait (tests).
    void setOfferWaitMs(int ms) { m_offerWaitMs = ms; }
    /// Shortens the time a running transfer may go without progress (tests); running ones too.
    void setStallMs(int ms);
    /// Shortens the time an answered transfer may take to connect (tests).
    void setConnectWaitMs(int ms) { m_connectWaitMs = ms; }
    /// Whether a completed send carries the file's digest to the receiver; off, the engine speaks
    /// only the base protocol (tests of peers that do not know the field).
    void setSendsDigests(bool sends) { m_sendsDigests = sends; }
    /// How many finished transfers keep their records (tests use a small number).
    void setFinishedKept(int count) { m_finishedKept = count; }

    /// Where receptions that break off keep their part for a resume, and where resumes find it; none
    /// removes every part and answers no resume (the base protocol). Must outlive the engine.
    void setPartialFiles(PartialFileIndex *partials);

    /// Moves the engine's four signalling handlers to \a socket (or to none).
    void attach(SocketIoClient *socket);

    /// Starts sending \a filePath; \a done runs once the offer has gone out over a live link, or
    /// with "Not connected" when the link did not come back within the offer wait.
    void sendFile(const QString &transferId, const QString &peerId, const QString &peerName, const QString &filePath,
                  Completion done = {});
    /// Sends \a filePath again as \a transferId, continuing the interrupted \a resumeOf: a receiver that
    /// holds its part takes it without asking and names the byte to go on from; any other receiver
    /// gets the whole file as a new offer.
    void resumeFile(const QString &transferId, const QString &resumeOf, const QString &peerId, const QString &peerName,
                    const QString &filePath, Completion done = {});
    /// Tells \a peerId that this side can go on with the broken-off \a transferId: the receiver that
    /// keeps its part, or the sender that can resume it. Nothing without a connected link.
    void announceResumable(const QString &transferId, const QString &peerId);
    /// Starts receiving; \a done runs once the answer has been emitted.
    void acceptOffer(const IncomingOffer &offer, Completion done = {});
    void declineOffer(const IncomingOffer &offer);
    /// Cancels a running transfer: it fails here with "Cancelled", and the peer is told so and ends it
    /// at once. Nothing happens to a finished or unknown one.
    void cancel(const QString &transferId);
    /// Cancels every running transfer; returns how many there were.
    int cancelAll();
    /// Closes every peer connection, forgets every transfer and detaches, as the app closes: the part
    /// of a running reception stays recorded for the next start, as after a crash.
    void destroy();

    /// The live record of a transfer, if the engine has one.
    std::optional<Transfer> transfer(const QString &transferId) const;
    /// Whether per-transfer resources (peer connection, files) are still held.
    bool holdsResources(const QString &transferId) const;

signals:
    void socketChanged();
    /// A transfer started, moved on or ended.
    void transferEvent(const TransferEvent &event);
    /// A well-formed offer arrived; a malformed one is declined at once and never reported.
    void offerReceived(const IncomingOffer &offer);
    /// The receiver answered the offer of \a transferId.
    void answerReceived(const QString &transferId);
    /// The peer of a known transfer said how it went on its side.
    void peerStatusReceived(const QString &transferId, TransferEngine::PeerStatus status);
    /// \a fromUserId can go on with the broken-off \a transferId, which is not a part kept here: if this
    /// side sent it, it may resume it now.
    void resumeInvited(const QString &transferId, const QString &fromUserId);
    /// An offer that continues a part kept here is being taken without asking, from \a offset; its
    /// transfer starts right after.
    void resumeAccepted(const IncomingOffer &offer, qint64 offset);
    /// The sender \a fromUserId gave up on the offer \a transferId before it was answered.
    void offerWithdrawn(const QString &transferId, const QString &fromUserId);

private:
    /// Makes \a transfer the one for its id, replacing an older one, and reports its start.
    void adopt(PeerTransfer *transfer);
    PeerTransfer *find(const QJsonObject &payload) const;

    void startSend(const QString &transferId, const QString &resumeOf, const QString &peerId, const QString &peerName,
                   const QString &filePath, Completion done);
    /// The part kept for the transfer \a offer continues, when it is that sender's same file.
    /// Whether the service's link is up now, asked later by a transfer waiting to connect.
    std::function<bool()> signallingUp() const;
    /// The peer whose transfer, waiting offer or kept part goes by \a transferId; empty for none.
    QString peerHolding(const QString &transferId) const;
    std::optional<PartialFileIndex::Entry> partFor(const IncomingOffer &offer) const;
    /// Tells the senders of the parts kept in the last TransferTuning::ResumeWindowSecs that they are still here.
    void announceKeptParts();
    void handleResumable(const QJsonObject &payload);
    /// Handles the resume offer \a payload again once the part of \a partOf is kept on disk.
    void takeOfferOnceKept(const QJsonObject &payload, const QString &partOf);
    void handleOffer(const QJsonObject &payload);
    void handleAnswer(const QJsonObject &payload);
    void handleIceCandidate(const QJsonObject &payload);
    void handleRemoteStatus(const QJsonObject &payload);

    void sendStatus(const Transfer &transfer, PeerStatus status, bool cancelled = false);
    void emitSignal(const QString &event, const QJsonObject &payload);
    /// The callback that sends a created offer or answer to the peer as \a key of \a payload
    /// under \a event, then reports to \a done.
    std::function<void(const QJsonObject &, const QString &)> relayDescription(const QString &event, const QString &key,
                                                                               QJsonObject payload, Completion done);

    /// Holds back an offer and what follows it for \a transferId until the link is up.
    void holdOffer(const QString &transferId, const QString &event, const QJsonObject &payload, Completion done);
    /// Sends everything held back, in the order it was made.
    void releaseHeldOffers();
    /// Fails the transfer whose offer is held for \a transferId, and drops the offer.
    void giveUpHeldOffer(const QString &transferId);
    /// Forgets what is held for \a transferId; its offer never went out.
    void dropHeldOffer(const QString &transferId);
    // Notes that a transfer finished and let go; the oldest finished beyond the limit are forgotten.
    void forgetOldFinished(const QString &transferId);

    struct HeldSignal {
        QString transferId;
        QString event;
        QJsonObject payload;
    };
    struct HeldOffer {
        QTimer *timer = nullptr;
        Completion done;
    };
    /// The candidates a sender sent after its offer, kept until the user answers it: without them
    /// this side could only learn the sender's addresses from checks its own router may refuse.
    struct EarlyCandidates {
        QString fromUserId;
        QList<QJsonObject> candidates;
    };
    /// Starts keeping the candidates of \a offer, just listed.
    void keepCandidatesOf(const IncomingOffer &offer);
    /// Takes what was kept for \a offer when it names the offer's own sender; anyone else takes nothing.
    QList<QJsonObject> takeCandidatesOf(const IncomingOffer &offer);

    QList<HeldSignal> m_heldSignals;
    QHash<QString, EarlyCandidates> m_earlyCandidates;
    // The offers in m_earlyCandidates, oldest first.
    QStringList m_earlyCandidatesOrder;
    QHash<QString, HeldOffer> m_heldOffers;
    int m_offerWaitMs = TransferTuning::OfferWaitMs;
    int m_stallMs = TransferTuning::StallMs;
    int m_connectWaitMs = TransferTuning::ConnectWaitMs;
    bool m_sendsDigests = true;
    int m_finishedKept = TransferTuning::FinishedKept;

    WebRtcRuntime *m_runtime;
    QPointer<DownloadFolder> m_downloads;
    QPointer<PartialFileIndex> m_partials;
    QList<IceServer> m_iceServers;
    QPointer<SocketIoClient> m_socket;
    QList<SocketIoClient::HandlerId> m_handlerIds;
    QMetaObject::Connection m_socketConnected;

    // Every transfer by id, children of the engine; a finished one keeps its record here until
    // newer ones push it out.
    QHash<QString, PeerTransfer *> m_transfers;
    // The finished transfers that have let go of their resources, oldest first.
    QStringList m_finished;

    // Disk reads and writes run here, one thread for all transfers of this engine.
    QThread m_ioThread;
};
