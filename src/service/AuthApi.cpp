/*
 * Turns the account calls into requests to the service's /auth routes. Each typed call returns at
 * once with the pending reply paired with the function that will convert its JSON answer. The
 * client is borrowed, not owned, and must outlive this object.
 */
#include "AuthApi.h"

#include "service/ServiceClient.h"

AuthApi::SignIn AuthApi::SignIn::fromJson(const QJsonValue &json)
{
    // Missing or wrongly typed fields raise no error here: they become empty objects or strings,
    // so an answer without a token gives an empty token.
    const QJsonObject answer = json.toObject();
    return { User::fromJson(answer.value(QLatin1String("user")).toObject()),
             answer.value(QLatin1String("token")).toString() };
}

AuthApi::AuthApi(ServiceClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

TypedReply<AuthApi::SignIn> AuthApi::registerAccount(const QString &email, const QString &password,
                                                     const QString &username)
{
    return { m_client->post(QStringLiteral("/auth/register"), QJsonObject { { QStringLiteral("email"), email },
                                                                            { QStringLiteral("password"), password },
                                                                            { QStringLiteral("username"), username } }),
             &SignIn::fromJson };
}

TypedReply<AuthApi::SignIn> AuthApi::login(const QString &email, const QString &password)
{
    return { m_client->post(QStringLiteral("/auth/login"), QJsonObject { { QStringLiteral("email"), email },
                                                                         { QStringLiteral("password"), password } }),
             &SignIn::fromJson };
}

ServiceReply *AuthApi::logout()
{
    return ServiceReply::discardResult(m_client->post(QStringLiteral("/auth/logout")));
}

TypedReply<User> AuthApi::me()
{
    // The user is nested under "user" as in a sign-in answer, but no token is read here.
    return { m_client->get(QStringLiteral("/auth/me")),
             [](const QJsonValue &answer) { return User::fromJson(answer[QLatin1String("user")].toObject()); } };
}
