#pragma once

#include <QObject>
#include <QStringList>

#include "transfer/socketio/SocketIoClient.h"
#include "transfer/webrtc/IceServer.h"

class DownloadFolder;
class IceServerSource;
class NetworkWatcher;
class RealtimeConnection;
class LocalFileIndex;
class PartialFileIndex;
class SessionStore;
class TransferEngine;
class TransferStore;
class WebRtcRuntime;

/// One signed-in user's live side: the realtime connection that follows the session's token, and the
/// transfer engine and store bound to whichever socket it holds. A window and brisko-cli each build one.
class TransferChain : public QObject
{
    Q_OBJECT

public:
    /// What the chain is built from; the pointers are not owned and must outlive it.
    struct Setup {
        QString serviceUrl;
        /// Reconnection settings of the realtime connection.
        SocketIoClient::Options realtime;
        /// Says when to try the service again at once; may be null.
        NetworkWatcher *network = nullptr;
        WebRtcRuntime *webrtc = nullptr;
        /// Where received files are saved.
        DownloadFolder *downloads = nullptr;
        /// The built-in STUN/TURN servers of the peer connections; relays the service lends are added.
        QList<IceServer> iceServers;
        /// Where files received to completion are recorded; may be null.
        LocalFileIndex *receivedFiles = nullptr;
        /// Where files sent are recorded, so that sends that broke off can resume; may be null.
        LocalFileIndex *sentFiles = nullptr;
        /// Where receptions that broke off keep their part; null for a window that does not take
        /// resumes (only one engine per profile may write to the parts).
        PartialFileIndex *partials = nullptr;
    };

    TransferChain(SessionStore *session, const Setup &setup, QObject *parent = nullptr);
    ~TransferChain() override;

    RealtimeConnection *realtime() const { return m_realtime; }
    TransferEngine *engine() const { return m_engine; }
    TransferStore *store() const { return m_store; }

private:
    SessionStore *m_session;
    RealtimeConnection *m_realtime;
    TransferEngine *m_engine;
    TransferStore *m_store;
    IceServerSource *m_iceServers;
};
