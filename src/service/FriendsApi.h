#pragma once

#include <QObject>
#include <QString>

class ServiceClient;
class ServiceReply;

/// Friendship calls: requests, answers, the friends list and user search.
class FriendsApi : public QObject
{
    Q_OBJECT

public:
    explicit FriendsApi(ServiceClient *client, QObject *parent = nullptr);

    /// Completes with the `request` object.
    Q_INVOKABLE ServiceReply *sendRequest(const QString &username);
    /// Completes with the whole answer: {incoming, outgoing}.
    Q_INVOKABLE ServiceReply *getRequests();
    /// \a action is "accept" or "decline"; completes with null.
    Q_INVOKABLE ServiceReply *respond(const QString &requestId, const QString &action);
    /// Completes with the `friends` array.
    Q_INVOKABLE ServiceReply *getFriends();
    /// \a userId is the friend's user id, not the friendship id; completes with null.
    Q_INVOKABLE ServiceReply *removeFriend(const QString &userId);
    /// Completes with the `users` array.
    Q_INVOKABLE ServiceReply *searchUsers(const QString &query);

private:
    ServiceClient *m_client;
};
