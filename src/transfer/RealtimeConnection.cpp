#include "transfer/RealtimeConnection.h"

RealtimeConnection::RealtimeConnection(const QUrl &serviceUrl, QObject *parent)
    : QObject(parent), m_serviceUrl(serviceUrl)
{
}

RealtimeConnection::~RealtimeConnection()
{
    if (m_socket) {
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
        m_socket = nullptr;
        previous->disconnect(this);
        previous->close();
        setConnected(false);
        emit socketChanged(previous);
        // Deferred so that receivers of socketChanged may still take their handlers off it.
        previous->deleteLater();
    }

    if (token.isEmpty())
        return;

    auto *socket = new SocketIoClient(m_serviceUrl, token, m_options, this);
    connect(socket, &SocketIoClient::connected, this, [this] { setConnected(true); });
    connect(socket, &SocketIoClient::disconnected, this, [this] { setConnected(false); });
    m_socket = socket;
    emit socketChanged(nullptr);
    // A receiver may already have replaced the token again from within socketChanged.
    if (m_socket == socket)
        socket->open();
}

void RealtimeConnection::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    emit connectedChanged();
}
