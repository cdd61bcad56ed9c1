#include "TransferChain.h"

#include "service/SessionStore.h"
#include "service/TransfersApi.h"
#include "transfer/IceServerSource.h"
#include "transfer/NetworkWatcher.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferStore.h"

#include <QUrl>

TransferChain::TransferChain(SessionStore *session, const Setup &setup, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_realtime(new RealtimeConnection(QUrl(setup.serviceUrl), this))
    , m_engine(new TransferEngine(setup.webrtc, setup.downloads, setup.iceServers, this))
    , m_store(new TransferStore(m_engine, this))
    , m_iceServers(new IceServerSource(session, setup.iceServers, this))
{
    // The engine starts with the built-in list; what the service lends follows.
    connect(m_iceServers, &IceServerSource::serversChanged, this,
            [this] { m_engine->setIceServers(m_iceServers->servers()); });
    m_realtime->setOptions(setup.realtime);
    m_store->setReceivedFiles(setup.receivedFiles);
    m_store->setSentFiles(setup.sentFiles);
    m_store->setPartialFiles(setup.partials);
    m_store->setTransfersApi(new TransfersApi(session->client(), this));
    m_engine->setPartialFiles(setup.partials);
    if (setup.network)
        connect(setup.network, &NetworkWatcher::chanceToReconnect, m_realtime, &RealtimeConnection::retryNow);
    connect(m_realtime, &RealtimeConnection::socketChanged, this, [this] { m_store->setSocket(m_realtime->socket()); });
    // A sign-in restored while the service was unreachable is confirmed once the realtime link is up.
    connect(m_realtime, &RealtimeConnection::connectedChanged, this, [this] {
        if (m_realtime->connected()) {
            m_session->revalidate();
            m_iceServers->retryIfUnanswered();
        }
    });
    connect(m_session, &SessionStore::tokenChanged, this, [this] { m_realtime->setToken(m_session->token()); });
    m_realtime->setToken(m_session->token());
}

// QObject deletes the children after this body, so the store is still alive here.
TransferChain::~TransferChain()
{
    // The store leaves the socket before the connection that owns it goes.
    m_store->setSocket(nullptr);
}
