#include "ChatApi.h"

#include "service/ServiceClient.h"

ChatApi::ChatApi(ServiceClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

ServiceReply *ChatApi::getConversations()
{
    return ServiceReply::readKey(m_client->get(QStringLiteral("/chat/conversations")),
                                 QStringLiteral("conversations"));
}

ServiceReply *ChatApi::getMessages(const QString &friendId, int limit)
{
    return ServiceReply::readKey(
        m_client->get(QStringLiteral("/chat/") + friendId, {{QStringLiteral("limit"), QString::number(limit)}}),
        QStringLiteral("messages"));
}

ServiceReply *ChatApi::sendMessage(const QString &friendId, const QString &content)
{
    return ServiceReply::readKey(
        m_client->post(QStringLiteral("/chat/") + friendId, QJsonObject{{QStringLiteral("content"), content}}),
        QStringLiteral("message"));
}

ServiceReply *ChatApi::sendFile(const QString &friendId, const QString &fileName, qint64 fileSize,
                                const QString &fileType)
{
    return ServiceReply::readKey(m_client->post(QStringLiteral("/chat/") + friendId + QStringLiteral("/file"),
                                                QJsonObject{{QStringLiteral("fileName"), fileName},
                                                            {QStringLiteral("fileSize"), fileSize},
                                                            {QStringLiteral("fileType"), fileType}}),
                                 QStringLiteral("message"));
}
