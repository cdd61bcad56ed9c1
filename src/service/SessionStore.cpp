/*
 * Keeps the window's sign-in in step between memory, persisted storage and the service. restore()
 * loads a saved sign-in and has validate() confirm it; login() and registerAccount() share
 * startSignIn(), and logout() clears both places. m_unconfirmed marks a cached user the service
 * could not be asked about, which revalidate() tries again. An empty m_token means signed out, and
 * late answers are checked against it so that they cannot bring an ended session back.
 */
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
} // namespace

SessionStore::SessionStore(ServiceClient *client, PersistedStorage *storage, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_storage(storage)
    , m_auth(new AuthApi(client, this))
{
    // The client emits this before it fails the reply, so after a 401 the token is already empty
    // when onValidationFailed() runs.
    connect(m_client, &ServiceClient::authExpired, this, [this] {
        // The client has already removed the keys.
        m_unconfirmed = false;
        setUser({});
        setToken({});
    });
}

SessionStore::~SessionStore() = default;

void SessionStore::setUser(const User &user)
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
    // Storage is cleared before the setters emit, so a slot that reacts to the change and sends a
    // request no longer finds the old token.
    m_storage->remove(kTokenKey);
    m_storage->remove(kUserKey);
    setUser({});
    setToken({});
}

void SessionStore::storeUser(const User &user)
{
    m_storage->setValue(kUserKey, QString::fromUtf8(QJsonDocument(user.toJson()).toJson(QJsonDocument::Compact)));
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

    // Set before the service is asked, because validate() takes an empty token in its answer
    // handlers as a sign-out.
    setToken(token);
    QJsonParseError parseError;
    const QJsonDocument cached = QJsonDocument::fromJson(userText.toUtf8(), &parseError);
    const User user = cached.isObject() ? User::fromJson(cached.object()) : User();
    // A damaged or null cached record is dropped while the token stays, so validate() can still
    // fetch the user afresh.
    if (parseError.error == QJsonParseError::NoError && !user.isNull())
        setUser(user);
    else
        m_storage->remove(kUserKey);

    validate(true);
}

void SessionStore::revalidate()
{
    // The last condition keeps a second check from starting while one is still running.
    if (!m_unconfirmed || m_token.isEmpty() || m_validating)
        return;
    validate(false);
}

// atStartUp only matters when the check fails with no cached user to fall back on.
void SessionStore::validate(bool atStartUp)
{
    m_validating = true;
    m_auth->me()
        .onFinished(this,
                    [this, atStartUp](const User &user) {
                        m_validating = false;
                        // A sign-out while the call ran wins over its late answer.
                        if (m_token.isEmpty()) {
                            setLoading(false);
                            return;
                        }
                        if (user.isNull()) {
                            // The status stays 0, so onValidationFailed() treats an answer without
                            // a user like an unreachable service, and a cached user remains signed
                            // in.
                            ServiceError error;
                            error.message = tr("The service sent no user record.");
                            onValidationFailed(error, atStartUp);
                            return;
                        }
                        m_unconfirmed = false;
                        storeUser(user);
                        setUser(user);
                        setLoading(false);
                    })
        .onFailed(this, [this, atStartUp](const ServiceError &error) {
            m_validating = false;
            onValidationFailed(error, atStartUp);
        });
}

// A 503 with a cached user keeps the session as unconfirmed. A 503 without one at start-up empties
// only the token in memory. A 403 clears memory and storage alike. After a 401 the token is
// already empty, so neither branch applies and only the loading flag is lowered.
void SessionStore::onValidationFailed(const ServiceError &error, bool atStartUp)
{
    if (!m_token.isEmpty() && isUnreachable(error)) {
        if (!m_user.isNull()) {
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

// Hands out a reply of its own instead of the call's, so that it completes only after storage and
// session hold the new sign-in.
ServiceReply *SessionStore::startSignIn(const TypedReply<AuthApi::SignIn> &call)
{
    auto *reply = new ServiceReply(this);
    call.onFinished(this, [this, reply](const AuthApi::SignIn &signIn) {
        const User &user = signIn.user;
        const QString &token = signIn.token;
        // Checked before anything is stored, so an incomplete answer leaves the previous session
        // untouched.
        if (user.isNull() || token.isEmpty()) {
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
        reply->complete(QJsonValue());
    });
    QObject::connect(call.reply(), &ServiceReply::failed, reply, &ServiceReply::fail);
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
    // Runs on success and failure alike, so a service that cannot be reached does not keep the
    // user signed in. After a 401 the session is already cleared and clearing it again changes
    // nothing.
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
    TypedReply<User> call = m_auth->me();
    call.onFinished(this, [this, reply](const User &user) {
        // A null record, or a sign-out while the call ran, leaves the session as it is; the reply
        // completes all the same.
        if (!user.isNull() && !m_token.isEmpty()) {
            m_unconfirmed = false;
            storeUser(user);
            setUser(user);
        }
        reply->complete(QJsonValue());
    });
    // A failure is turned into a completion. A 401 has still ended the session by then, through
    // authExpired().
    QObject::connect(call.reply(), &ServiceReply::failed, reply, [reply] { reply->complete(QJsonValue()); });
    return reply;
}
