#pragma once

#include "service/ChatMessage.h"
#include "service/User.h"

#include <QJsonObject>
#include <QList>
#include <QString>

/// One entry of the chat screen's conversation list: a friend and the last message between the two.
struct Conversation {
    QString friendId;
    /// The friend's record (`friend` on the wire).
    User peer;
    /// Null before the first message.
    ChatMessage lastMessage;

    static Conversation fromJson(const QJsonObject &json);
    static QList<Conversation> listFromJson(const QJsonValue &json);

    friend bool operator==(const Conversation &, const Conversation &) = default;
};
