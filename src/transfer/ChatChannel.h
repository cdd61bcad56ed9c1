#pragma once

#include "service/ChatMessage.h"
#include "transfer/socketio/SocketIoClient.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class RealtimeConnection;

/// Chat over the window's realtime connection: typed messages and typing notices in both directions.
/// It follows the connection's socket as it is replaced, and holds no messages itself.
class ChatChannel : public QObject
{
    Q_OBJECT

public:
    explicit ChatChannel(RealtimeConnection *realtime, QObject *parent = nullptr);
    ~ChatChannel() override;

    RealtimeConnection *realtime() const { return m_realtime; }
    /// Whether what is sent now goes out at once; otherwise it waits for the link.
    bool isConnected() const;

    /// Sends \a content to the friend \a receiverId; it comes back as messageSent() once stored.
    void sendMessage(const QString &receiverId, const QString &content);
    /// Tells the friend \a receiverId that the user is typing.
    void sendTyping(const QString &receiverId);

signals:
    /// The service stored a message this user sent, from this window or another one. The message
    /// does not name its receiver.
    void messageSent(const ChatMessage &message);
    /// A friend sent this user a message.
    void messageReceived(const ChatMessage &message);
    /// The friend named \a username is typing to this user; the service names typists by user name only.
    void peerTyping(const QString &username);
    /// The service held back this user's oldest unanswered message for \a retryAfter seconds (0: unknown),
    /// giving \a reason.
    void sendRefused(const QString &reason, int retryAfter);

private:
    void resubscribe();
    void unsubscribe();

    QPointer<RealtimeConnection> m_realtime;
    QPointer<SocketIoClient> m_socket;
    QList<SocketIoClient::HandlerId> m_handlers;
};
