#include "SessionStore.h"

#include "service/AuthApi.h"
#include "service/PersistedStorage.h"
#include "service/ServiceClient.h"
#include "service/ServiceReply.h"

#include <QJsonDocument>

namespace {
const QString kTokenKey = QStringLiteral("brisko_token");
const QString kUserKey = QStringLiteral("brisko_user");

bool isUnreachable(const ServiceError &error)
{
    // No answer at all, or a service that is failing: neither says the sign-in is invalid.
    return !error.hasStatus() || error.status >= 500;
}
}

SessionStore::SessionStore(ServiceClient *client, PersistedStorage *storage, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_storage(storage)
    , m_auth(new AuthApi(client, this))
{
    connect(m_client, &ServiceClient::authExpired, this, [this] {
        // The client has already removed the keys.
        m_unconfirmed = false;
        setUser({});
        setToken({});
    });
}

SessionStore::~SessionStore() = default;

void SessionStore::setUser(const QJsonObject &user)
{
    if (user == m_user)
        return;
    m_user = user;
    emit userChanged();
}

void SessionStore::setToken(const QString &token)
{
    if (token == m_token)
        return;
    m_token = token;
    emit tokenChanged();
}

void SessionStore::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void SessionStore::clearSession()
{
    m_unconfirmed = false;
    m_storage->remove(kTokenKey);
    m_storage->remove(kUserKey);
    setUser({});
    setToken({});
}

void SessionStore::storeUser(const QJsonObject &user)
{
    m_storage->setValue(kUserKey, QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact)));
}

void SessionStore::restore()
{
    const QString token = m_storage->value(kTokenKey);
    const QString userText = m_storage->value(kUserKey);
    if (token.isEmpty() || userText.isEmpty()) {
        // A lone key stays stored; the next sign-in overwrites it.
        setLoading(false);
        return;
    }

    setToken(token);
    QJsonParseError parseError;
    const QJsonDocument cached = QJsonDocument::fromJson(userText.toUtf8(), &parseError);
    if (parseError.error == QJsonParseError::NoError && cached.isObject() && !cached.object().isEmpty())
        setUser(cached.object());
    else
        m_storage->remove(kUserKey);

    validate(true);
}

void SessionStore::revalidate()
{
    if (!m_unconfirmed || m_token.isEmpty() || m_validating)
        return;
    validate(false);
}

void SessionStore::validate(bool atStartUp)
{
    m_validating = true;
    ServiceReply *call = m_auth->me();
    connect(call, &ServiceReply::finished, this, [this, atStartUp](const QJsonValue &result) {
        m_validating = false;
        // A sign-out while the call ran wins over its late answer.
        if (m_token.isEmpty()) {
            setLoading(false);
            return;
        }
        const QJsonObject user = result.toObject();
        if (user.isEmpty()) {
            ServiceError error;
            error.message = tr("The service sent no user record.");
            onValidationFailed(error, atStartUp);
            return;
        }
        m_unconfirmed = false;
        storeUser(user);
        setUser(user);
        setLoading(false);
    });
    connect(call, &ServiceReply::failed, this, [this, atStartUp](const ServiceError &error) {
        m_validating = false;
        onValidationFailed(error, atStartUp);
    });
}

void SessionStore::onValidationFailed(const ServiceError &error, bool atStartUp)
{
    if (!m_token.isEmpty() && isUnreachable(error)) {
        if (!m_user.isEmpty()) {
            // Keep the cached sign-in while the service cannot be asked; revalidate() confirms it later.
            m_unconfirmed = true;
        } else if (atStartUp) {
            // Nothing to show without a user record: start signed out, but keep the stored token
            // so that the next start can still confirm it.
            m_unconfirmed = false;
            setToken({});
        }
    } else if (!m_token.isEmpty()) {
        clearSession();
    }
    setLoading(false);
}

ServiceReply *SessionStore::startSignIn(ServiceReply *call)
{
    auto *reply = new ServiceReply(this);
    connect(call, &ServiceReply::finished, this, [this, reply](const QJsonValue &result) {
        const QJsonObject answer = result.toObject();
        const QJsonObject user = answer.value(QStringLiteral("user")).toObject();
        const QString token = answer.value(QStringLiteral("token")).toString();
        if (user.isEmpty() || token.isEmpty()) {
            ServiceError error;
            error.message = tr("The service's sign-in answer was incomplete. Please try again.");
            reply->fail(error);
            return;
        }
        // Storage first: anything reacting to the new user sends its requests with the new token.
        m_storage->setValue(kTokenKey, token);
        storeUser(user);
        m_unconfirmed = false;
        setUser(user);
        setToken(token);
        reply->complete(result);
    });
    connect(call, &ServiceReply::failed, reply, &ServiceReply::fail);
    return reply;
}

ServiceReply *SessionStore::login(const QString &email, const QString &password)
{
    return startSignIn(m_auth->login(email, password));
}

ServiceReply *SessionStore::registerAccount(const QString &email, const QString &password, const QString &username)
{
    return startSignIn(m_auth->registerAccount(email, password, username));
}

ServiceReply *SessionStore::logout()
{
    auto *reply = new ServiceReply(this);
    ServiceReply *call = m_auth->logout();
    auto finish = [this, reply] {
        clearSession();
        reply->complete(QJsonValue());
    };
    connect(call, &ServiceReply::finished, this, finish);
    connect(call, &ServiceReply::failed, this, finish);
    return reply;
}

ServiceReply *SessionStore::refreshUser()
{
    auto *reply = new ServiceReply(this);
    ServiceReply *call = m_auth->me();
    connect(call, &ServiceReply::finished, this, [this, reply](const QJsonValue &result) {
        const QJsonObject user = result.toObject();
        if (!user.isEmpty() && !m_token.isEmpty()) {
            m_unconfirmed = false;
            storeUser(user);
            setUser(user);
        }
        reply->complete(user.isEmpty() ? QJsonValue() : QJsonValue(user));
    });
    connect(call, &ServiceReply::failed, reply, [reply] { reply->complete(QJsonValue()); });
    return reply;
}
