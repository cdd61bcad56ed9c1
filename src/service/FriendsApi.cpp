#include "FriendsApi.h"

#include "service/ServiceClient.h"

FriendsApi::FriendsApi(ServiceClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

ServiceReply *FriendsApi::sendRequest(const QString &username)
{
    return ServiceReply::readKey(
        m_client->post(QStringLiteral("/friends/request"), QJsonObject{{QStringLiteral("username"), username}}),
        QStringLiteral("request"));
}

ServiceReply *FriendsApi::getRequests()
{
    return m_client->get(QStringLiteral("/friends/requests"));
}

ServiceReply *FriendsApi::respond(const QString &requestId, const QString &action)
{
    return ServiceReply::discardResult(
        m_client->post(QStringLiteral("/friends/respond"),
                       QJsonObject{{QStringLiteral("requestId"), requestId}, {QStringLiteral("action"), action}}));
}

ServiceReply *FriendsApi::getFriends()
{
    return ServiceReply::readKey(m_client->get(QStringLiteral("/friends")), QStringLiteral("friends"));
}

ServiceReply *FriendsApi::removeFriend(const QString &userId)
{
    // Ids go into the path unchanged.
    return ServiceReply::discardResult(m_client->deleteResource(QStringLiteral("/friends/") + userId));
}

ServiceReply *FriendsApi::searchUsers(const QString &query)
{
    return ServiceReply::readKey(m_client->get(QStringLiteral("/users/search"), {{QStringLiteral("q"), query}}),
                                 QStringLiteral("users"));
}
