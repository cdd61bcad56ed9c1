/*
 * Maps each friendship call to one request on the client and pairs it with a function that picks
 * the typed result out of the JSON answer. Calls that only report success or failure go through
 * ServiceReply::discardResult instead. The client pointer is the sole state; it is not owned here
 * and must stay valid for as long as calls are made.
 */
#include "FriendsApi.h"

#include "service/ServiceClient.h"

FriendsApi::Requests FriendsApi::Requests::fromJson(const QJsonValue &json)
{
    // Indexing a value that is not an object, or lacks the key, gives an undefined value, which
    // the list reader takes as an empty array.
    return { Friendship::requestsFromJson(json[QLatin1String("incoming")]),
             Friendship::requestsFromJson(json[QLatin1String("outgoing")]) };
}

FriendsApi::FriendsApi(ServiceClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

TypedReply<Friendship> FriendsApi::sendRequest(const QString &username)
{
    return { m_client->post(QStringLiteral("/friends/request"),
                            QJsonObject { { QStringLiteral("username"), username } }),
             [](const QJsonValue &answer) {
                 // Without a "request" object in the answer, the result is a Friendship with an
                 // empty id.
                 return Friendship::fromRequestJson(answer[QLatin1String("request")].toObject());
             } };
}

TypedReply<FriendsApi::Requests> FriendsApi::getRequests()
{
    return { m_client->get(QStringLiteral("/friends/requests")), &Requests::fromJson };
}

ServiceReply *FriendsApi::respond(const QString &requestId, const QString &action)
{
    return ServiceReply::discardResult(
        m_client->post(QStringLiteral("/friends/respond"), QJsonObject { { QStringLiteral("requestId"), requestId },
                                                                         { QStringLiteral("action"), action } }));
}

TypedReply<QList<Friendship>> FriendsApi::getFriends()
{
    return { m_client->get(QStringLiteral("/friends")),
             [](const QJsonValue &answer) { return Friendship::friendsFromJson(answer[QLatin1String("friends")]); } };
}

ServiceReply *FriendsApi::removeFriend(const QString &userId)
{
    // Ids go into the path unchanged.
    return ServiceReply::discardResult(m_client->deleteResource(QStringLiteral("/friends/") + userId));
}

TypedReply<QList<User>> FriendsApi::searchUsers(const QString &query)
{
    return { m_client->get(QStringLiteral("/users/search"), { { QStringLiteral("q"), query } }),
             [](const QJsonValue &answer) { return User::listFromJson(answer[QLatin1String("users")]); } };
}
