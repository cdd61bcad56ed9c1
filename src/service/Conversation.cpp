/*
 * Builds conversation entries from JSON; a missing or non-object lastMessage is read as an empty
 * object, which leaves its id empty and so makes isNull() true.
 */
#include "Conversation.h"

#include "service/JsonFields.h"

Conversation Conversation::fromJson(const QJsonObject &json)
{
    Conversation conversation;
    conversation.friendId = JsonFields::id(json, QLatin1String("friendId"));
    conversation.peer = User::fromJson(json.value(QLatin1String("friend")).toObject());
    conversation.lastMessage = ChatMessage::fromJson(json.value(QLatin1String("lastMessage")).toObject());
    return conversation;
}

QList<Conversation> Conversation::listFromJson(const QJsonValue &json)
{
    return JsonFields::list<Conversation>(json, &Conversation::fromJson);
}
