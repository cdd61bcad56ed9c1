#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include "NodeProcess.h"

/// The real local service (server/) started on a free loopback port for the life of a test.
class TestService
{
public:
    /// A signed-in account created on the service.
    struct Account {
        QString id;
        QString username;
        QString email;
        QString password;
        QString token;
    };

    /// An HTTP answer read synchronously (tests only).
    struct Answer {
        int status = 0;
        QJsonValue body;
    };

    /// Which service runs: the full one (server/src/main.js), or a plainer one for interop tests
    /// (server/test-support/offer-only-main.js) that relays only the four basic transfer events,
    /// names the sender on file_offer alone and passes on no ice_restart.
    enum class Kind { Full, OfferOnly };

    explicit TestService(Kind kind = Kind::Full);
    ~TestService();
    TestService(const TestService &) = delete;
    TestService &operator=(const TestService &) = delete;

    /// Starts the service with an in-memory database; false with errorText() set on failure.
    bool start(const QStringList &extraArguments = {});
    /// Starts the service with its data in the file \a dbPath, so that restart() brings the same
    /// accounts and sessions back, as after an outage.
    bool startWithData(const QString &dbPath);
    /// Starts a stopped service again on the port and with the data file it had.
    bool restart();
    void stop();
    /// Suspends or resumes the process (SIGSTOP / SIGCONT) to freeze the service.
    void freeze();
    void thaw();

    bool isRunning() const;
    QString errorText() const { return m_error.isEmpty() ? m_process.errorText() : m_error; }
    /// The base address, e.g. http://127.0.0.1:41234 (no trailing slash).
    QString baseUrl() const { return m_process.baseUrl(); }
    quint16 port() const;
    /// A loopback address on which nothing listens: a port that was free a moment ago.
    static QString closedPortUrl();

    /// Registers a fresh account; username, e-mail and password are derived from \a username.
    Account registerUser(const QString &username);
    /// Makes two accounts friends (request from \a a, accepted by \a b).
    void befriend(const Account &a, const Account &b);

    /// A blocking request against /api (tests only; spins a local event loop).
    Answer request(const QByteArray &method, const QString &path, const QString &token = {},
                   const QJsonObject &body = {}, bool withBody = false);

private:
    Kind m_kind;
    NodeProcess m_process;
    QString m_error;
    QString m_dbPath;
    quint16 m_lastPort = 0;
};
