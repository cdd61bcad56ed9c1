#pragma once

#include "service/ChatMessage.h"
#include "service/Conversation.h"
#include "service/TypedReply.h"

#include <QList>
#include <QObject>
#include <QString>

class ServiceClient;

/// Chat calls: conversations, message history and sending without the realtime connection.
class ChatApi : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultMessageLimit = 100;

    explicit ChatApi(ServiceClient *client, QObject *parent = nullptr);

    /// Most recent first.
    TypedReply<QList<Conversation>> getConversations();
    /// Oldest first.
    TypedReply<QList<ChatMessage>> getMessages(const QString &friendId, int limit = DefaultMessageLimit);
    /// Completes with the message as stored.
    TypedReply<ChatMessage> sendMessage(const QString &friendId, const QString &content);
    /// Completes with the message that announces the file.
    TypedReply<ChatMessage> sendFile(const QString &friendId, const QString &fileName, qint64 fileSize,
                                     const QString &fileType);

private:
    ServiceClient *m_client;
};
