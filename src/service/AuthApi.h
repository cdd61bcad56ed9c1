#pragma once

#include "service/TypedReply.h"
#include "service/User.h"

#include <QObject>
#include <QString>

class ServiceClient;
class ServiceReply;

/// Sign-in calls: register, login, logout and the current user.
class AuthApi : public QObject
{
    Q_OBJECT

public:
    /// What a successful sign-in or registration hands back.
    struct SignIn {
        User user;
        QString token;

        static SignIn fromJson(const QJsonValue &json);
    };

    explicit AuthApi(ServiceClient *client, QObject *parent = nullptr);

    TypedReply<SignIn> registerAccount(const QString &email, const QString &password, const QString &username);
    TypedReply<SignIn> login(const QString &email, const QString &password);
    /// Completes with null.
    ServiceReply *logout();
    /// The signed-in user's own record, e-mail address included.
    TypedReply<User> me();

private:
    ServiceClient *m_client;
};
