/*
 * Wraps the service's /chat routes for listing conversations, reading a thread and posting to it.
 * A call returns immediately with the pending reply and a converter that takes the wanted part out
 * of the JSON answer once it arrives. The borrowed client does the sending and must outlive this
 * object.
 */
#include "ChatApi.h"

#include "service/ServiceClient.h"

namespace {
// Shared by both sending calls, whose answers carry the stored message under "message".
ChatMessage messageOf(const QJsonValue &answer)
{
    return ChatMessage::fromJson(answer[QLatin1String("message")].toObject());
}
} // namespace

ChatApi::ChatApi(ServiceClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

TypedReply<QList<Conversation>> ChatApi::getConversations()
{
    return { m_client->get(QStringLiteral("/chat/conversations")), [](const QJsonValue &answer) {
                return Conversation::listFromJson(answer[QLatin1String("conversations")]);
            } };
}

TypedReply<QList<ChatMessage>> ChatApi::getMessages(const QString &friendId, int limit)
{
    // The friend's id selects the thread, and the limit travels as text, for example 50 as "50".
    return { m_client->get(QStringLiteral("/chat/") + friendId,
                           { { QStringLiteral("limit"), QString::number(limit) } }),
             [](const QJsonValue &answer) { return ChatMessage::listFromJson(answer[QLatin1String("messages")]); } };
}

TypedReply<ChatMessage> ChatApi::sendMessage(const QString &friendId, const QString &content)
{
    return { m_client->post(QStringLiteral("/chat/") + friendId,
                            QJsonObject { { QStringLiteral("content"), content } }),
             &messageOf };
}

TypedReply<ChatMessage> ChatApi::sendFile(const QString &friendId, const QString &fileName, qint64 fileSize,
                                          const QString &fileType)
{
    // Only the file's name, size and type are posted; its content is not part of this request.
    return { m_client->post(QStringLiteral("/chat/") + friendId + QStringLiteral("/file"),
                            QJsonObject { { QStringLiteral("fileName"), fileName },
                                          { QStringLiteral("fileSize"), fileSize },
                                          { QStringLiteral("fileType"), fileType } }),
             &messageOf };
}
