#pragma once

#include "service/AuthApi.h"
#include "service/User.h"

#include <QObject>
#include <QString>

class PersistedStorage;
class ServiceClient;
struct ServiceError;
class ServiceReply;

/// Who is signed in within one window: the user record, the bearer token and the start-up loading flag.
class SessionStore : public QObject
{
    Q_OBJECT
    /// The signed-in user's own record; a null user when nobody is signed in.
    Q_PROPERTY(User user READ user NOTIFY userChanged)
    /// True while a user record is held.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
    /// The bearer token held by this window; empty when none. The realtime connection lives while it is set.
    Q_PROPERTY(QString token READ token NOTIFY tokenChanged)
    /// True until the start-up restore has finished; never true again afterwards.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    SessionStore(ServiceClient *client, PersistedStorage *storage, QObject *parent = nullptr);
    ~SessionStore() override;

    User user() const { return m_user; }
    bool signedIn() const { return !m_user.isNull(); }
    QString token() const { return m_token; }
    bool loading() const { return m_loading; }
    /// The service client the session signs in with.
    ServiceClient *client() const { return m_client; }

    /// Restores the saved sign-in and has the service confirm it; call once when the window starts.
    void restore();

    /// Completes with null once the session holds the new user and token; failures pass through unchanged
    /// and leave the state as it was.
    Q_INVOKABLE ServiceReply *login(const QString &email, const QString &password);
    Q_INVOKABLE ServiceReply *registerAccount(const QString &email, const QString &password, const QString &username);
    /// Ends the sign-in after the service call has ended, whatever its outcome; never fails.
    Q_INVOKABLE ServiceReply *logout();
    /// Reloads the user record; completes with null either way, and never fails.
    Q_INVOKABLE ServiceReply *refreshUser();

public slots:
    /// Confirms a sign-in that start-up restore kept without an answer from the service.
    /// Does nothing when the sign-in is already confirmed or nobody is signed in.
    void revalidate();

signals:
    void userChanged();
    void tokenChanged();
    void loadingChanged();

private:
    void setUser(const User &user);
    void setToken(const QString &token);
    void setLoading(bool loading);
    void clearSession();
    void storeUser(const User &user);
    ServiceReply *startSignIn(const TypedReply<AuthApi::SignIn> &call);
    void validate(bool atStartUp);
    void onValidationFailed(const ServiceError &error, bool atStartUp);

    ServiceClient *m_client;
    PersistedStorage *m_storage;
    AuthApi *m_auth;
    User m_user;
    QString m_token;
    bool m_loading = true;
    bool m_unconfirmed = false;
    bool m_validating = false;
};
