#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

/// One user as the service describes them; the e-mail address is only known for the signed-in user.
struct User {
    Q_GADGET
    /// The service's user id; empty for no user.
    Q_PROPERTY(QString id MEMBER id)
    /// The unique user name shown everywhere.
    Q_PROPERTY(QString username MEMBER username)
    /// The e-mail address; empty for anyone but the signed-in user.
    Q_PROPERTY(QString email MEMBER email)
    /// The role key (`user`, `moderator`, `owner`, …) that RoleTable describes.
    Q_PROPERTY(QString role MEMBER role)
    /// Where the picture is: a path on the service, or empty without one.
    Q_PROPERTY(QString profilePicture MEMBER profilePicture)
    /// The user's own words about themselves; may be empty.
    Q_PROPERTY(QString bio MEMBER bio)
    /// Keys of the badges the user has earned.
    Q_PROPERTY(QStringList badges MEMBER badges)
    /// When the account was made, as the service's ISO 8601 text.
    Q_PROPERTY(QString createdAt MEMBER createdAt)
    /// True for no user at all, e.g. while nobody is signed in.
    Q_PROPERTY(bool isNull READ isNull)

public:
    QString id;
    QString username;
    QString email;
    QString role;
    QString profilePicture;
    QString bio;
    QStringList badges;
    QString createdAt;

    /// A record without an id names nobody.
    bool isNull() const { return id.isEmpty(); }

    static User fromJson(const QJsonObject &json);
    static QList<User> listFromJson(const QJsonValue &json);
    /// The record in the service's own shape, for keeping the sign-in between runs.
    QJsonObject toJson() const;

    friend bool operator==(const User &, const User &) = default;
};

Q_DECLARE_METATYPE(User)
