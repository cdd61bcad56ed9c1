#pragma once

#include "service/Friendship.h"
#include "service/TypedReply.h"
#include "service/User.h"

#include <QList>
#include <QObject>
#include <QString>

class ServiceClient;
class ServiceReply;

/// Friendship calls: requests, answers, the friends list and user search.
class FriendsApi : public QObject
{
    Q_OBJECT

public:
    /// The pending friend requests, both ways.
    struct Requests {
        /// Requests to the signed-in user; `user` is who asked.
        QList<Friendship> incoming;
        /// Requests by the signed-in user; `user` is who was asked.
        QList<Friendship> outgoing;

        static Requests fromJson(const QJsonValue &json);
    };

    explicit FriendsApi(ServiceClient *client, QObject *parent = nullptr);

    /// Completes with the new request.
    TypedReply<Friendship> sendRequest(const QString &username);
    TypedReply<Requests> getRequests();
    /// \a action is "accept" or "decline"; completes with null.
    ServiceReply *respond(const QString &requestId, const QString &action);
    TypedReply<QList<Friendship>> getFriends();
    /// \a userId is the friend's user id, not the friendship id; completes with null.
    ServiceReply *removeFriend(const QString &userId);
    TypedReply<QList<User>> searchUsers(const QString &query);

private:
    ServiceClient *m_client;
};
