#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "transfer/socketio/SocketIoClient.h"

/// The window's one authenticated realtime connection, following the session's token.
class RealtimeConnection : public QObject
{
    Q_OBJECT
    /// The current connection; present exactly while a token is held, before it has connected.
    Q_PROPERTY(SocketIoClient *socket READ socket NOTIFY socketChanged)
    /// True between the connection's connect and disconnect; false while there is none.
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    /// The link as the user should see it: "none" (signed out), "connecting" (first attempt under
    /// way), "connected", "reconnecting" (lost for a moment, trying again) or "offline" (down for a
    /// while or ended by the service; still trying slowly unless ended). Drops shorter than
    /// StateGraceMs never leave "connected".
    Q_PROPERTY(QString linkState READ linkState NOTIFY linkStateChanged)

public:
    explicit RealtimeConnection(const QUrl &serviceUrl, QObject *parent = nullptr);
    ~RealtimeConnection() override;

    /// Settings for connections created from now on (tests shorten the delays).
    void setOptions(SocketIoClient::Options options);
    SocketIoClient *socket() const;
    bool connected() const;
    QString linkState() const { return m_linkState; }

    /// How long a lost link may take to come back before the user is told (ms).
    static constexpr int StateGraceMs = 2000;

public slots:
    /// Replaces the connection for a new token; an empty token leaves none.
    void setToken(const QString &token);
    /// Tries to connect now rather than after the current wait.
    void retryNow();

signals:
    /// The socket was replaced; \a previous (may be nullptr) is closed and deleted afterwards.
    void socketChanged(SocketIoClient *previous);
    void connectedChanged();
    void linkStateChanged();
    /// The link is back after it had been lost: what failed to load meanwhile may load now.
    void reconnected();

private:
    void setConnected(bool connected);
    /// Works out the shown state from the socket; \a settled skips the grace period.
    void updateLinkState(bool settled = false);
    void setLinkState(const QString &state);

    QUrl m_serviceUrl;
    SocketIoClient::Options m_options;
    QString m_token;
    SocketIoClient *m_socket = nullptr;
    bool m_connected = false;
    bool m_wasConnected = false;
    QString m_linkState = QStringLiteral("none");
    QTimer m_graceTimer;
};
