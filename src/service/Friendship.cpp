/*
 * Reads friends and pending requests into one shared type. The two record shapes keep the id under
 * different keys, friendshipId and id, so each list has to be read with its own reader.
 */
#include "Friendship.h"

#include "service/JsonFields.h"

Friendship Friendship::fromFriendJson(const QJsonObject &json)
{
    return { JsonFields::id(json, QLatin1String("friendshipId")),
             User::fromJson(json.value(QLatin1String("user")).toObject()) };
}

QList<Friendship> Friendship::friendsFromJson(const QJsonValue &json)
{
    return JsonFields::list<Friendship>(json, &Friendship::fromFriendJson);
}

Friendship Friendship::fromRequestJson(const QJsonObject &json)
{
    return { JsonFields::id(json, QLatin1String("id")), User::fromJson(json.value(QLatin1String("user")).toObject()) };
}

QList<Friendship> Friendship::requestsFromJson(const QJsonValue &json)
{
    return JsonFields::list<Friendship>(json, &Friendship::fromRequestJson);
}
