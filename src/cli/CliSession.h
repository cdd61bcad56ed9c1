#pragma once

#include "service/User.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FriendsApi;
struct ServiceError;
class PersistedStorage;
class ServiceClient;
class SessionStore;
class TransfersApi;

/// The service side of one brisko-cli run: the client, the session and the API groups. The
/// token and the user record stay in memory: a run that is killed leaves nothing on disk.
class CliSession : public QObject
{
    Q_OBJECT

public:
    /// Receives an empty text on success, the reason otherwise.
    using Completion = std::function<void(const QString &error)>;

    using FriendsCompletion = std::function<void(const QList<User> &friends, const QString &error)>;

    explicit CliSession(const QString &serverUrl, QObject *parent = nullptr);
    ~CliSession() override;

    QString serverUrl() const { return m_serverUrl; }
    ServiceClient *client() const { return m_client.get(); }
    SessionStore *session() const { return m_session.get(); }
    FriendsApi *friends() const { return m_friends.get(); }
    TransfersApi *transfers() const { return m_transfers.get(); }
    QString userId() const;

    /// Ends the session on the service, waiting at most \a timeoutMs for its answer, so that no
    /// usable token outlives the run; nothing happens when not signed in.
    void signOut(int timeoutMs);
    void signIn(const QString &email, const QString &password, Completion done);
    void registerAccount(const QString &email, const QString &password, const QString &username, Completion done);
    /// Fetches the signed-in user's friends.
    void fetchFriends(FriendsCompletion done);
    /// What to tell the user about a failed service call: the service's own words, or that it did not answer.
    static QString errorText(const ServiceError &error);
    /// The friend called \a username in \a friends; exact spelling first, then ignoring case.
    static std::optional<User> findFriend(const QList<User> &friends, const QString &username);

private:
    QString m_serverUrl;
    // Declared in build order so that members are destroyed in reverse.
    std::unique_ptr<PersistedStorage> m_storage;
    std::unique_ptr<ServiceClient> m_client;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<FriendsApi> m_friends;
    std::unique_ptr<TransfersApi> m_transfers;
};
