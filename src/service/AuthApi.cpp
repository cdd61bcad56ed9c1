#include "AuthApi.h"

#include "service/ServiceClient.h"

AuthApi::AuthApi(ServiceClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

ServiceReply *AuthApi::registerAccount(const QString &email, const QString &password, const QString &username)
{
    return m_client->post(QStringLiteral("/auth/register"),
                          QJsonObject{{QStringLiteral("email"), email},
                                      {QStringLiteral("password"), password},
                                      {QStringLiteral("username"), username}});
}

ServiceReply *AuthApi::login(const QString &email, const QString &password)
{
    return m_client->post(QStringLiteral("/auth/login"),
                          QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

ServiceReply *AuthApi::logout()
{
    return ServiceReply::discardResult(m_client->post(QStringLiteral("/auth/logout")));
}

ServiceReply *AuthApi::me()
{
    return ServiceReply::readKey(m_client->get(QStringLiteral("/auth/me")), QStringLiteral("user"));
}
