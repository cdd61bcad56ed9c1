#pragma once

#include <QObject>
#include <QString>

class ServiceClient;
class ServiceReply;

/// Sign-in calls: register, login, logout and the current user.
class AuthApi : public QObject
{
    Q_OBJECT

public:
    explicit AuthApi(ServiceClient *client, QObject *parent = nullptr);

    /// Completes with the whole AuthResult ({user, token}).
    Q_INVOKABLE ServiceReply *registerAccount(const QString &email, const QString &password, const QString &username);
    /// Completes with the whole AuthResult ({user, token}).
    Q_INVOKABLE ServiceReply *login(const QString &email, const QString &password);
    /// Completes with null.
    Q_INVOKABLE ServiceReply *logout();
    /// Completes with the `user` object.
    Q_INVOKABLE ServiceReply *me();

private:
    ServiceClient *m_client;
};
