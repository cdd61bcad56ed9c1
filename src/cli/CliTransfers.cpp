#include "CliTransfers.h"

#include "service/SessionStore.h"
#include "transfer/DownloadFolder.h"
#include "transfer/LocalFileIndex.h"
#include "transfer/NetworkWatcher.h"
#include "transfer/PartialFileIndex.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferStore.h"
#include "transfer/TransferChain.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QDateTime>
#include <QUrl>

#include <utility>

CliTransfers::CliTransfers(SessionStore *session, const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_serverUrl(settings.serverUrl)
    , m_keepTrying(settings.keepTrying)
{
    m_runtime = std::make_unique<WebRtcRuntime>(settings.loopbackOnly ? WebRtcRuntime::NetworkScope::LoopbackOnly
                                                                      : WebRtcRuntime::NetworkScope::AllInterfaces);
    m_downloads = std::make_unique<DownloadFolder>();
    if (!settings.directory.isEmpty())
        m_downloads->setPath(settings.directory);
    m_network = std::make_unique<NetworkWatcher>();
    m_sentFiles = std::make_unique<LocalFileIndex>(LocalFileIndex::defaultFilePath(QStringLiteral("sent-files.json")));
    m_partials = std::make_unique<PartialFileIndex>(PartialFileIndex::defaultFilePath(), m_downloads.get());
    // Receptions a killed run left behind become parts to go on from; a running one holds its file.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_partials->recoverAbandoned(now);
    m_partials->sweep(now);
    TransferChain::Setup chain { settings.serverUrl, {}, m_network.get(), m_runtime.get(), m_downloads.get(),
                                 settings.iceServers };
    chain.sentFiles = m_sentFiles.get();
    chain.partials = m_partials.get();
    chain.realtime.patientRetryMs = settings.retryIntervalMs;
    chain.realtime.reconnectionAttempts = settings.quickRetries;
    m_chain = std::make_unique<TransferChain>(session, chain);
    // A send that broke off goes on only with `send --resume`: a resume started by the receiver's word
    // would belong to a process that is about to end, and would take a place of the receiver's --count.
    m_chain->store()->setAutoResume(false);
    RealtimeConnection *realtime = m_chain->realtime();

    connect(realtime, &RealtimeConnection::socketChanged, this, &CliTransfers::watchSocket);
    connect(realtime, &RealtimeConnection::connectedChanged, this, [this, realtime] {
        if (realtime->connected()) {
            if (std::exchange(m_lost, false))
                emit linkBack();
            emit connected();
        } else if (realtime->socket() && realtime->socket()->willRetry()) {
            m_lost = true;
            emit linkLost();
        }
    });
    watchSocket();
}

CliTransfers::~CliTransfers() = default;

TransferEngine *CliTransfers::engine() const
{
    return m_chain->engine();
}

TransferStore *CliTransfers::store() const
{
    return m_chain->store();
}

RealtimeConnection *CliTransfers::realtime() const
{
    return m_chain->realtime();
}

void CliTransfers::watchSocket()
{
    SocketIoClient *socket = m_chain->realtime()->socket();
    if (!socket)
        return;
    // These connections belong to one socket and vanish with it, so each new socket has to pass
    // through here.
    connect(socket, &SocketIoClient::reconnectFailed, this, [this] {
        if (!m_keepTrying)
            emit unavailable(QStringLiteral("cannot reach the realtime service at %1").arg(m_serverUrl));
    });
    // A refusal or an explicit disconnect by the service ends the connection for good.
    connect(socket, &SocketIoClient::retryStateChanged, this, [this, socket] {
        // This signal also reports other retry changes, so only a stopped socket counts, whatever
        // m_keepTrying says.
        if (socket->isStopped())
            emit unavailable(QStringLiteral("the realtime service at %1 ended the connection").arg(m_serverUrl));
    });
}
