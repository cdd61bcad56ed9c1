/*
 * Holds one socket for the current token and turns its signals into a connected flag and a link
 * state fit for showing. setToken() replaces the socket, whose signals then lead to setConnected()
 * and updateLinkState(). Options reach only sockets created later, so setOptions() has to come
 * before setToken().
 */
#include "transfer/RealtimeConnection.h"

RealtimeConnection::RealtimeConnection(const QUrl &serviceUrl, QObject *parent)
    : QObject(parent)
    , m_serviceUrl(serviceUrl)
{
    m_graceTimer.setSingleShot(true);
    m_graceTimer.setInterval(StateGraceMs);
    connect(&m_graceTimer, &QTimer::timeout, this, [this] { updateLinkState(true); });
}

RealtimeConnection::~RealtimeConnection()
{
    if (m_socket) {
        // Disconnected first, so that closing cannot call back into an object being destroyed.
        m_socket->disconnect(this);
        m_socket->close();
    }
}

void RealtimeConnection::setOptions(SocketIoClient::Options options)
{
    m_options = options;
}

SocketIoClient *RealtimeConnection::socket() const
{
    return m_socket;
}

bool RealtimeConnection::connected() const
{
    return m_connected;
}

void RealtimeConnection::setToken(const QString &token)
{
    if (token == m_token)
        return;
    m_token = token;

    if (SocketIoClient *previous = m_socket) {
        // Cleared before setConnected(false), so the state becomes "none" rather than
        // "reconnecting". Resetting m_wasConnected keeps the next token's first connect from
        // counting as a return.
        m_socket = nullptr;
        previous->disconnect(this);
        previous->close();
        m_wasConnected = false;
        setConnected(false);
        emit socketChanged(previous);
        // Deferred so that receivers of socketChanged may still take their handlers off it.
        previous->deleteLater();
    }

    if (token.isEmpty()) {
        // A socket that never connected made setConnected(false) return early, so the state is
        // still to be updated here.
        updateLinkState();
        return;
    }

    auto *socket = new SocketIoClient(m_serviceUrl, token, m_options, this);
    connect(socket, &SocketIoClient::connected, this, [this] { setConnected(true); });
    connect(socket, &SocketIoClient::disconnected, this, [this] { setConnected(false); });
    connect(socket, &SocketIoClient::retryStateChanged, this, [this] { updateLinkState(); });
    m_socket = socket;
    updateLinkState();
    // Receivers already see the new socket through socket() and can attach handlers before open()
    // starts it.
    emit socketChanged(nullptr);
    // A receiver may already have replaced the token again from within socketChanged.
    if (m_socket == socket)
        socket->open();
}

void RealtimeConnection::retryNow()
{
    if (m_socket)
        m_socket->retryNow();
}

void RealtimeConnection::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    // Worked out before m_wasConnected is set, or the first connect would pass for a reconnect.
    const bool cameBack = connected && m_wasConnected;
    if (connected)
        m_wasConnected = true;
    emit connectedChanged();
    updateLinkState();
    if (cameBack)
        emit reconnected();
}

void RealtimeConnection::updateLinkState(bool settled)
{
    QString state;
    if (!m_socket)
        state = QStringLiteral("none");
    else if (m_connected)
        state = QStringLiteral("connected");
    else if (m_socket->isStopped() || m_socket->pastFirstAttempts())
        state = QStringLiteral("offline");
    else
        state = m_wasConnected ? QStringLiteral("reconnecting") : QStringLiteral("connecting");

    // A short drop is not worth telling: "connected" holds for the grace period.
    if (state == QLatin1String("reconnecting") && m_linkState == QLatin1String("connected") && !settled) {
        // Not restarted when running: further retry signals would otherwise keep pushing the
        // deadline back.
        if (!m_graceTimer.isActive())
            m_graceTimer.start();
        return;
    }
    // A link back after 800 ms ends the wait here; the state still reads "connected", so no signal
    // goes out.
    m_graceTimer.stop();
    setLinkState(state);
}

void RealtimeConnection::setLinkState(const QString &state)
{
    if (m_linkState == state)
        return;
    m_linkState = state;
    emit linkStateChanged();
}
