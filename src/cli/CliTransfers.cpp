#include "CliTransfers.h"

#include "service/SessionStore.h"
#include "transfer/DownloadFolder.h"
#include "transfer/NetworkWatcher.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferStore.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QUrl>

#include <utility>

CliTransfers::CliTransfers(SessionStore *session, const Settings &settings, QObject *parent)
    : QObject(parent), m_session(session), m_serverUrl(settings.serverUrl), m_keepTrying(settings.keepTrying)
{
    m_runtime = std::make_unique<WebRtcRuntime>(settings.loopbackOnly ? WebRtcRuntime::NetworkScope::LoopbackOnly
                                                                      : WebRtcRuntime::NetworkScope::AllInterfaces);
    m_downloads = std::make_unique<DownloadFolder>();
    if (!settings.directory.isEmpty())
        m_downloads->setPath(settings.directory);
    m_engine = std::make_unique<TransferEngine>(m_runtime.get(), m_downloads.get(), settings.iceServers);
    m_store = std::make_unique<TransferStore>(m_engine.get());
    m_realtime = std::make_unique<RealtimeConnection>(QUrl(settings.serverUrl));
    SocketIoClient::Options options;
    options.patientRetryMs = settings.retryIntervalMs;
    m_realtime->setOptions(options);
    m_network = std::make_unique<NetworkWatcher>();
    connect(m_network.get(), &NetworkWatcher::chanceToReconnect, m_realtime.get(), &RealtimeConnection::retryNow);

    connect(m_realtime.get(), &RealtimeConnection::socketChanged, this, &CliTransfers::bindSocket);
    connect(m_realtime.get(), &RealtimeConnection::connectedChanged, this, [this] {
        if (m_realtime->connected()) {
            if (std::exchange(m_lost, false))
                emit linkBack();
            emit connected();
        } else if (m_realtime->socket() && m_realtime->socket()->willRetry()) {
            m_lost = true;
            emit linkLost();
        }
    });
    connect(m_session, &SessionStore::tokenChanged, this, [this] { m_realtime->setToken(m_session->token()); });
    m_realtime->setToken(m_session->token());
}

CliTransfers::~CliTransfers()
{
    m_store->setSocket(nullptr);
}

void CliTransfers::bindSocket()
{
    SocketIoClient *socket = m_realtime->socket();
    m_store->setSocket(socket);
    if (!socket)
        return;
    connect(socket, &SocketIoClient::reconnectFailed, this, [this] {
        if (!m_keepTrying)
            emit unavailable(QStringLiteral("cannot reach the realtime service at %1").arg(m_serverUrl));
    });
    // A refusal or an explicit disconnect by the service ends the connection for good.
    connect(socket, &SocketIoClient::retryStateChanged, this, [this, socket] {
        if (socket->isStopped())
            emit unavailable(QStringLiteral("the realtime service at %1 ended the connection").arg(m_serverUrl));
    });
}
