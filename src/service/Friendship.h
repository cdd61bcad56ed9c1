#pragma once

#include "service/User.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

/// A friend or a pending friend request: the other user and the id the service knows the link by.
struct Friendship {
    Q_GADGET
    /// The friendship id for a friend, the request id for a request.
    Q_PROPERTY(QString id MEMBER id)
    /// The other user.
    Q_PROPERTY(User user MEMBER user)

public:
    QString id;
    User user;

    /// An entry of the friends list (`friendshipId`, `user`).
    static Friendship fromFriendJson(const QJsonObject &json);
    static QList<Friendship> friendsFromJson(const QJsonValue &json);
    /// An entry of the friend requests (`id`, `user`).
    static Friendship fromRequestJson(const QJsonObject &json);
    static QList<Friendship> requestsFromJson(const QJsonValue &json);

    friend bool operator==(const Friendship &, const Friendship &) = default;
};

Q_DECLARE_METATYPE(Friendship)
