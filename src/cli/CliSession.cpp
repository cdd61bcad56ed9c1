/*
 * Wraps the service classes for the command line and hands results to callbacks. Requests go
 * through one ServiceClient shared by the session, friends and transfers objects. A completion
 * receives an error text, and an empty one means success. signOut() is the exception: it blocks in
 * its own event loop until the service replies or time runs out.
 */
#include "CliSession.h"

#include "service/FriendsApi.h"
#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/ServiceClient.h"
#include "service/ServiceReply.h"
#include "service/SessionStore.h"
#include "service/TransfersApi.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Passing context to connect() drops both connections when that object is destroyed, so done is
// not called after it is gone.
void deliver(ServiceReply *reply, QObject *context, const CliSession::Completion &done)
{
    QObject::connect(reply, &ServiceReply::finished, context, [done](const QJsonValue &) { done({}); });
    QObject::connect(reply, &ServiceReply::failed, context,
                     [done](const ServiceError &error) { done(CliSession::errorText(error)); });
}

} // namespace

CliSession::CliSession(const QString &serverUrl, QObject *parent)
    : QObject(parent)
    , m_serverUrl(serverUrl)
{
    // A memory keyring and memory settings: a command-line run never leaves its token or the
    // user's record behind, nor touches the sign-in saved by the desktop app.
    m_storage =
        std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(), PersistedStorage::MemoryOnly {});
    // The order matters: each object takes a raw pointer to ones created before it.
    m_client = std::make_unique<ServiceClient>(serverUrl, m_storage.get());
    m_session = std::make_unique<SessionStore>(m_client.get(), m_storage.get());
    m_friends = std::make_unique<FriendsApi>(m_client.get());
    m_transfers = std::make_unique<TransfersApi>(m_client.get());
}

CliSession::~CliSession() = default;

// Never returns an empty text, because completions would read that as success.
QString CliSession::errorText(const ServiceError &error)
{
    return error.message.isEmpty() ? QStringLiteral("the service did not answer") : error.message;
}

QString CliSession::userId() const
{
    return m_session ? m_session->user().id : QString();
}

void CliSession::signOut(int timeoutMs)
{
    // Without a token there is no session to end, so a failed sign-in does not delay the exit.
    if (m_session->token().isEmpty())
        return;
    QEventLoop loop;
    // Whichever comes first, reply, failure or timer, ends the wait, and the caller is not told
    // which.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    ServiceReply *reply = m_session->logout();
    connect(reply, &ServiceReply::finished, &loop, &QEventLoop::quit);
    connect(reply, &ServiceReply::failed, &loop, &QEventLoop::quit);
    loop.exec();
}

void CliSession::signIn(const QString &email, const QString &password, Completion done)
{
    deliver(m_session->login(email, password), this, done);
}

void CliSession::registerAccount(const QString &email, const QString &password, const QString &username,
                                 Completion done)
{
    deliver(m_session->registerAccount(email, password, username), this, done);
}

// A failure also delivers an empty list, so callers must check the error text before concluding
// that there are no friends.
void CliSession::fetchFriends(FriendsCompletion done)
{
    m_friends->getFriends()
        .onFinished(this,
                    [done](const QList<Friendship> &friendships) {
                        QList<User> friends;
                        for (const Friendship &friendship : friendships)
                            friends.append(friendship.user);
                        done(friends, {});
                    })
        .onFailed(this, [done](const ServiceError &error) { done({}, errorText(error)); });
}

std::optional<User> CliSession::findFriend(const QList<User> &friends, const QString &username)
{
    // An exact match anywhere in the list beats one that differs in case. With friends "Anna" and
    // "anna", "anna" finds the second, while "ANNA" finds "Anna", the first in list order.
    for (Qt::CaseSensitivity sensitivity : { Qt::CaseSensitive, Qt::CaseInsensitive }) {
        for (const User &candidate : friends) {
            if (candidate.username.compare(username, sensitivity) == 0)
                return candidate;
        }
    }
    return std::nullopt;
}
