/*
 * Turns the service's JSON into chat messages: the list reader skips array entries that are not
 * objects and hands the rest to the single-message reader, where a missing or mistyped id or text
 * becomes empty.
 */
#include "ChatMessage.h"

#include "service/JsonFields.h"

ChatMessage ChatMessage::fromJson(const QJsonObject &json)
{
    ChatMessage message;
    message.id = JsonFields::id(json, QLatin1String("id"));
    message.senderId = JsonFields::id(json, QLatin1String("senderId"));
    message.receiverId = JsonFields::id(json, QLatin1String("receiverId"));
    message.sender = User::fromJson(json.value(QLatin1String("sender")).toObject());
    message.content = JsonFields::text(json, QLatin1String("content"));
    message.createdAt = JsonFields::text(json, QLatin1String("createdAt"));
    return message;
}

QList<ChatMessage> ChatMessage::listFromJson(const QJsonValue &json)
{
    return JsonFields::list<ChatMessage>(json, &ChatMessage::fromJson);
}
