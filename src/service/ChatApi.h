#pragma once

#include <QObject>
#include <QString>

class ServiceClient;
class ServiceReply;

/// Chat calls: conversations, message history and sending without the realtime connection.
class ChatApi : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultMessageLimit = 100;

    explicit ChatApi(ServiceClient *client, QObject *parent = nullptr);

    /// Completes with the `conversations` array.
    Q_INVOKABLE ServiceReply *getConversations();
    /// Completes with the `messages` array, oldest first.
    Q_INVOKABLE ServiceReply *getMessages(const QString &friendId, int limit = DefaultMessageLimit);
    /// Completes with the `message` object.
    Q_INVOKABLE ServiceReply *sendMessage(const QString &friendId, const QString &content);
    /// Completes with the `message` object.
    Q_INVOKABLE ServiceReply *sendFile(const QString &friendId, const QString &fileName, qint64 fileSize,
                           const QString &fileType);

private:
    ServiceClient *m_client;
};
