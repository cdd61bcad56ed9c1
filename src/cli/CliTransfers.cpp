#include "CliTransfers.h"

#include "service/SessionStore.h"
#include "transfer/DownloadFolder.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferStore.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QUrl>

namespace {

// A script wants an answer within a minute or so, not after the app's patient schedule.
constexpr int ReconnectionAttempts = 3;

} // namespace

CliTransfers::CliTransfers(SessionStore *session, const Settings &settings, QObject *parent)
    : QObject(parent), m_session(session), m_serverUrl(settings.serverUrl)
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
    options.reconnectionAttempts = ReconnectionAttempts;
    m_realtime->setOptions(options);

    connect(m_realtime.get(), &RealtimeConnection::socketChanged, this, &CliTransfers::bindSocket);
    connect(m_realtime.get(), &RealtimeConnection::connectedChanged, this, [this] {
        if (m_realtime->connected())
            emit connected();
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
        emit unavailable(QStringLiteral("cannot reach the realtime service at %1").arg(m_serverUrl));
    });
}
