#pragma once

#include <QObject>
#include <QString>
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

public:
    explicit RealtimeConnection(const QUrl &serviceUrl, QObject *parent = nullptr);
    ~RealtimeConnection() override;

    /// Settings for connections created from now on (tests shorten the delays).
    void setOptions(SocketIoClient::Options options);
    SocketIoClient *socket() const;
    bool connected() const;

public slots:
    /// Replaces the connection for a new token; an empty token leaves none.
    void setToken(const QString &token);

signals:
    /// The socket was replaced; \a previous (may be nullptr) is closed and deleted afterwards.
    void socketChanged(SocketIoClient *previous);
    void connectedChanged();

private:
    void setConnected(bool connected);

    QUrl m_serviceUrl;
    SocketIoClient::Options m_options;
    QString m_token;
    SocketIoClient *m_socket = nullptr;
    bool m_connected = false;
};
