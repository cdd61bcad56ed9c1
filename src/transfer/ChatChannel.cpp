/*
 * Bridges chat between Qt signals and the Socket.IO socket that RealtimeConnection currently
 * holds. Sends look the socket up afresh on each call, while incoming events arrive through
 * handlers registered on one particular socket. When the connection swaps sockets, resubscribe()
 * moves those handlers over, and m_socket with m_handlers records where they are registered.
 */
#include "ChatChannel.h"

#include "transfer/RealtimeConnection.h"

#include <QJsonObject>

namespace {
// Shared by sending and by the `rate_limited` filter, which recognises chat refusals by this exact
// name.
const QString kSendMessage = QStringLiteral("send_message");
}

ChatChannel::ChatChannel(RealtimeConnection *realtime, QObject *parent)
    : QObject(parent)
    , m_realtime(realtime)
{
    if (m_realtime)
        connect(m_realtime, &RealtimeConnection::socketChanged, this, &ChatChannel::resubscribe);
    // Picks up a socket that already exists, for which no socketChanged may follow.
    resubscribe();
}

ChatChannel::~ChatChannel()
{
    // The socket outlives the channel; its handlers must not call into a destroyed one.
    unsubscribe();
}

bool ChatChannel::isConnected() const
{
    return m_realtime && m_realtime->connected() && m_realtime->socket();
}

void ChatChannel::sendMessage(const QString &receiverId, const QString &content)
{
    // Without a connection or socket the message is dropped here, with no signal to tell the
    // caller.
    if (SocketIoClient *socket = m_realtime ? m_realtime->socket() : nullptr)
        socket->emitEvent(kSendMessage, QJsonObject { { QStringLiteral("friendId"), receiverId },
                                                      { QStringLiteral("content"), content } });
}

void ChatChannel::sendTyping(const QString &receiverId)
{
    if (SocketIoClient *socket = m_realtime ? m_realtime->socket() : nullptr)
        socket->emitEvent(QStringLiteral("typing"), QJsonObject { { QStringLiteral("friendId"), receiverId } });
}

void ChatChannel::resubscribe()
{
    SocketIoClient *socket = m_realtime ? m_realtime->socket() : nullptr;
    // Registering again on the same socket would make each incoming event emit its signal twice.
    if (socket && socket == m_socket)
        return;
    // Must come before m_socket is overwritten, because the stored ids belong to the old socket.
    unsubscribe();
    if (!socket)
        return;
    m_socket = socket;
    // Payloads that are not objects read as empty messages, which every listener ignores.
    m_handlers = {
        socket->on(QStringLiteral("message_sent"),
                   [this](const QJsonValue &payload) { emit messageSent(ChatMessage::fromJson(payload.toObject())); }),
        socket->on(QStringLiteral("new_message"),
                   [this](const QJsonValue &payload) {
                       emit messageReceived(ChatMessage::fromJson(payload.toObject()));
                   }),
        socket->on(QStringLiteral("user_typing"),
                   [this](const QJsonValue &payload) {
                       const QString username = payload[QLatin1String("username")].toString();
                       if (!username.isEmpty())
                           emit peerTyping(username);
                   }),
        socket->on(QStringLiteral("rate_limited"),
                   [this](const QJsonValue &payload) {
                       // The same event would also refuse other kinds of sends; only chat is ours.
                       if (payload[QLatin1String("event")].toString() != kSendMessage)
                           return;
                       // A missing or non-numeric `retryAfter` reads as 0, the value that stands
                       // for an unknown wait.
                       emit sendRefused(payload[QLatin1String("error")].toString(),
                                        payload[QLatin1String("retryAfter")].toInt());
                   }),
    };
}

void ChatChannel::unsubscribe()
{
    // The QPointer is null once the old socket has been destroyed; then there is nothing to call
    // off() on and only the ids are cleared.
    if (m_socket) {
        for (SocketIoClient::HandlerId id : std::as_const(m_handlers))
            m_socket->off(id);
    }
    m_handlers.clear();
    m_socket = nullptr;
}
