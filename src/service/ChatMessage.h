#pragma once

#include "service/User.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

/// One chat message, as chat history and the realtime chat events carry it.
struct ChatMessage {
    Q_GADGET
    /// The service's message id; empty for no message.
    Q_PROPERTY(QString id MEMBER id)
    /// Who wrote it.
    Q_PROPERTY(QString senderId MEMBER senderId)
    /// Whom it was written to; empty from a service that does not say.
    Q_PROPERTY(QString receiverId MEMBER receiverId)
    /// The writer's record, as far as the service sent it.
    Q_PROPERTY(User sender MEMBER sender)
    /// The text.
    Q_PROPERTY(QString content MEMBER content)
    /// When the service took it, as its ISO 8601 text.
    Q_PROPERTY(QString createdAt MEMBER createdAt)

public:
    QString id;
    QString senderId;
    QString receiverId;
    User sender;
    QString content;
    QString createdAt;

    bool isNull() const { return id.isEmpty(); }

    static ChatMessage fromJson(const QJsonObject &json);
    static QList<ChatMessage> listFromJson(const QJsonValue &json);

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

Q_DECLARE_METATYPE(ChatMessage)
