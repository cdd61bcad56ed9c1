#pragma once

#include "transfer/IncomingOffer.h"
#include "transfer/Transfer.h"
#include "transfer/TransferEvent.h"
#include "transfer/webrtc/PeerConnection.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "transfer/socketio/SocketIoClient.h"

class DataChannel;
class DownloadFolder;
class SpeedEstimator;
class WebRtcRuntime;

/// Moves files directly between two users over one WebRTC data channel per transfer; the
/// realtime connection carries only the signalling.
class TransferEngine : public QObject
{
    Q_OBJECT
    /// The realtime connection the engine signals through, or none.
    Q_PROPERTY(SocketIoClient *socket READ socket NOTIFY socketChanged)

public:
    static constexpr qint64 ChunkSize = 65536;
    /// The sender hands over the next chunk only while the channel holds less than this.
    static constexpr quint64 BufferCeiling = 1048576;
    static constexpr int CleanupDelayMs = 2000;
    /// How long a sender keeps a finished transfer's connection for a receiver that neither
    /// confirms the file nor hangs up.
    static constexpr int ReceiverWaitMs = 120000;
    /// Slices read ahead of the channel, so the disk and the network overlap.
    static constexpr int ReadAheadChunks = 4;
    /// How long an offer made while the realtime link is down waits for it to come back.
    static constexpr int OfferWaitMs = 30000;
    /// How long a running transfer may go without progress before it fails: nothing received
    /// (receiver), nothing drained from the channel's buffer (sender).
    static constexpr int StallMs = 60000;

    using Listener = std::function<void(const TransferEvent &event)>;
    /// Receives an empty text on success, the error otherwise.
    using Completion = std::function<void(const QString &error)>;

    /// \a runtime and \a downloads must outlive the engine; \a iceServers are stun:/turn: URLs.
    TransferEngine(WebRtcRuntime *runtime, DownloadFolder *downloads, const QStringList &iceServers,
                   QObject *parent = nullptr);
    ~TransferEngine() override;

    SocketIoClient *socket() const { return m_socket; }
    /// Shortens the offer wait (tests).
    void setOfferWaitMs(int ms) { m_offerWaitMs = ms; }
    /// Shortens the time a running transfer may go without progress (tests).
    void setStallMs(int ms);

    /// Moves the engine's four signalling handlers to \a socket (or to none).
    void attach(SocketIoClient *socket);
    /// Adds a listener, called synchronously for every event; returns its remover.
    std::function<void()> on(Listener listener);

    /// Starts sending \a filePath; \a done runs once the offer has gone out over a live link, or
    /// with "Not connected" when the link did not come back within the offer wait.
    void sendFile(const QString &transferId, const QString &peerId, const QString &peerName,
                  const QString &filePath, Completion done = {});
    /// Starts receiving; \a done runs once the answer has been emitted.
    void acceptOffer(const IncomingOffer &offer, Completion done = {});
    void declineOffer(const IncomingOffer &offer);
    /// Closes every peer connection, forgets every transfer and detaches; listeners stay.
    void destroy();

    /// The live record of a transfer, if the engine has one.
    std::optional<Transfer> transfer(const QString &transferId) const;
    /// Whether per-transfer resources (peer connection, files) are still held.
    bool holdsResources(const QString &transferId) const;

signals:
    void socketChanged();

private:
    struct OutgoingFile;
    struct IncomingFile;

    void handleIncomingOffer(const QJsonObject &payload);
    void handleAnswer(const QJsonObject &payload);
    void handleIceCandidate(const QJsonObject &payload);
    void handleRemoteStatus(const QJsonObject &payload);

    PeerConnection *createPeer(const QString &transferId, const QString &peerId, QString *error);
    void connectSendChannel(const QString &transferId, DataChannel *channel);
    void connectReceiveChannel(const QString &transferId, DataChannel *channel);
    void startStreaming(const QString &transferId);
    void pumpChunks(const QString &transferId);
    void requestReads(const QString &transferId, OutgoingFile &file);
    void finishSend(const QString &transferId);
    void handleChunk(const QString &transferId, const QByteArray &data);
    void completeReceive(const QString &transferId);
    void finishReceive(const QString &transferId, const QString &savedPath);
    void failTransfer(const QString &transferId, const QString &reason);
    /// Fails running transfers that made no progress for the stall time.
    void checkStalls();
    void cleanupTransfer(const QString &transferId);
    /// Releases the transfer after the cleanup delay; a sender holds on while the receiver has
    /// not confirmed the file, up to ReceiverWaitMs or as long as its queue keeps draining.
    void scheduleCleanup(const QString &transferId, qint64 waitedMs = 0, qint64 lastBuffered = -1);
    double updateSpeed(const QString &transferId, qint64 totalBytes);
    void sendStatus(const QString &transferId, const QString &status);
    void emitEvent(const QString &type, const QString &transferId);
    void emitSignal(const QString &event, const QJsonObject &payload);
    /// The callback that sends a created offer or answer to the peer as \a key of \a payload
    /// under \a event, then reports to \a done.
    PeerConnection::DescriptionCallback relayDescription(const QString &event, const QString &key,
                                                         QJsonObject payload, Completion done);

    /// Holds back an offer and what follows it for \a transferId until the link is up.
    void holdOffer(const QString &transferId, const QString &event, const QJsonObject &payload, Completion done);
    /// Sends everything held back, in the order it was made.
    void releaseHeldOffers();
    /// Forgets what is held for \a transferId; its offer never went out.
    void dropHeldOffer(const QString &transferId);

    struct HeldSignal {
        QString transferId;
        QString event;
        QJsonObject payload;
    };
    struct HeldOffer {
        QTimer *timer = nullptr;
        Completion done;
    };
    QList<HeldSignal> m_heldSignals;
    QHash<QString, HeldOffer> m_heldOffers;
    int m_offerWaitMs = OfferWaitMs;

    struct StallWatch {
        qint64 mark = -1;   // bytes received, or drained from the channel, when last seen
        qint64 since = 0;   // when the mark last moved, on the monotonic clock
    };
    QHash<QString, StallWatch> m_stallWatches;
    QTimer m_stallTimer;
    int m_stallMs = StallMs;
    QMetaObject::Connection m_socketConnected;

    WebRtcRuntime *m_runtime;
    QPointer<DownloadFolder> m_downloads;
    QStringList m_iceServers;
    QPointer<SocketIoClient> m_socket;
    QList<SocketIoClient::HandlerId> m_handlerIds;

    QHash<QString, QPointer<PeerConnection>> m_peers;
    QHash<QString, QPointer<DataChannel>> m_channels;
    QHash<QString, Transfer> m_transfers;
    QHash<QString, std::shared_ptr<OutgoingFile>> m_files;
    QHash<QString, std::shared_ptr<IncomingFile>> m_receiveFiles;
    QHash<QString, qint64> m_receivedBytes;
    QHash<QString, std::shared_ptr<SpeedEstimator>> m_speedTrackers;

    struct ListenerEntry {
        quint64 id;
        Listener listener;
    };
    QList<ListenerEntry> m_listeners;
    quint64 m_nextListenerId = 1;

    // Disk reads and writes run here, one thread for all transfers of this engine.
    QThread m_ioThread;
};
