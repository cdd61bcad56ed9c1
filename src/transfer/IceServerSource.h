#pragma once

#include "transfer/webrtc/IceServer.h"

#include <QList>
#include <QObject>
#include <QTimer>

class SessionStore;
class TransfersApi;

/// The ICE servers of one signed-in user: the built-in list, then the relay servers the service
/// lends, fetched after sign-in and again before their credentials expire.
class IceServerSource : public QObject
{
    Q_OBJECT

public:
    /// A fetch that failed for want of an answer is tried again after this long.
    static constexpr int RetryMs = 60000;
    /// Credentials are renewed once this share of their lifetime has passed.
    static constexpr double RenewAt = 0.8;
    /// Never renewed sooner than this, whatever the service says.
    static constexpr int ShortestRenewalMs = 30000;
    /// How long credentials are taken to hold when the service does not say.
    static constexpr qint64 AssumedTtlSecs = 3600;

    /// \a session must outlive this object.
    IceServerSource(SessionStore *session, const QList<IceServer> &builtIn, QObject *parent = nullptr);

    /// The built-in servers followed by the lent relays.
    QList<IceServer> servers() const;
    /// Only the lent relays.
    QList<IceServer> lentRelays() const { return m_lent; }
    /// Fetches now when the last fetch found no answer (the link is back, say); nothing otherwise.
    void retryIfUnanswered();
    /// Shortens the retry and renewal floors (tests).
    void setRetryMs(int ms) { m_retryMs = ms; }

signals:
    /// servers() changed.
    void serversChanged();

private:
    void tokenChanged();
    void fetch();
    void setLent(const QList<IceServer> &servers);

    SessionStore *m_session;
    TransfersApi *m_api;
    QList<IceServer> m_builtIn;
    QList<IceServer> m_lent;
    QTimer m_timer;
    // The last fetch found no answer (as opposed to an answer, or a 404 from a service that lends none).
    bool m_unanswered = false;
    // Answers to a fetch made for an earlier sign-in are dropped.
    int m_generation = 0;
    int m_retryMs = RetryMs;
};
