#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

#include "transfer/socketio/ReconnectionBackoff.h"

class QWebSocket;

/// Reconnection and time-out settings of a SocketIoClient; the defaults are the product's.
// Declared outside the class so it can serve as a defaulted constructor argument.
struct SocketIoClientOptions {
    int reconnectionAttempts = 10;
    int reconnectionDelayMs = 1000;
    int reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    int connectTimeoutMs = 20000;
    /// After the attempts above have failed in a row, the wait between further attempts (ms,
    /// spread at random like the others); 0 stops trying at that point.
    int patientRetryMs = 30000;
};

/// A Socket.IO v5 / Engine.IO v4 client over QWebSocket (WebSocket transport only).
class SocketIoClient : public QObject
{
    Q_OBJECT
    /// Whether the default namespace is connected at this moment.
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)

public:
    using Handler = std::function<void(const QJsonValue &payload)>;
    using HandlerId = quint64;

    using Options = SocketIoClientOptions;

    SocketIoClient(const QUrl &serviceUrl, const QString &token, Options options = {}, QObject *parent = nullptr);
    ~SocketIoClient() override;

    /// Starts connecting; does nothing when already open or closed for good.
    void open();
    /// Closes for good; no further attempts are made and queued events are dropped.
    void close();
    /// Makes the next attempt now instead of after its wait: the network came back, the machine
    /// woke up, or the user asked. Also revives a connection the service ended or refused, since
    /// that is the user's own call, and renews a connected link, which may have died unnoticed
    /// meanwhile. Does nothing while connecting or closed.
    void retryNow();
    /// True while the client will make another attempt by itself.
    bool willRetry() const { return m_state == State::Waiting || m_state == State::Opening; }
    /// True once the service refused or ended the connection, or after close(): no attempt follows
    /// unless retryNow() is called.
    bool isStopped() const { return m_state == State::Down || m_state == State::Closed; }
    /// True once the first run of attempts has failed; the client keeps trying, slowly.
    bool pastFirstAttempts() const { return m_patient; }
    bool isConnected() const;

    /// Subscribes \a handler to \a event; handlers survive reconnections and run in
    /// subscription order.
    HandlerId on(const QString &event, Handler handler);
    /// Removes one handler; safe to call from inside a handler.
    void off(HandlerId id);
    /// Emits without acknowledgement; queued while down and flushed in order on connect.
    void emitEvent(const QString &event, const QJsonValue &payload);

    /// The WebSocket address derived from a service base address.
    static QUrl socketUrl(const QUrl &serviceUrl);

    /// Attempts made since the last successful connect (tests and diagnostics).
    int attemptsInARow() const { return m_backoff.attempts(); }

signals:
    /// The default namespace is connected; queued events have just been sent.
    void connected();
    /// A connection that was up ended ("io server disconnect", "ping timeout", ...).
    void disconnected(const QString &reason);
    /// One connect attempt failed, or the service refused the handshake with \a message;
    /// only a refusal stops further attempts.
    void connectError(const QString &message);
    /// The first run of reconnection attempts failed; from now on the client tries again every
    /// patientRetryMs, or stays down when that is 0.
    void reconnectFailed();
    /// Whether the client will try again by itself, or is past its first attempts, changed.
    void retryStateChanged();
    void connectedChanged();

private:
    enum class State { Idle, Opening, Connected, Waiting, Down, Closed };

    struct Subscription {
        HandlerId id = 0;
        QString event;
        Handler handler;
    };

    void startAttempt();
    void dropSocket();
    void onTextMessage(const QString &text);
    void onBinaryMessage(const QByteArray &data);
    void onSocketClosed();
    void handleEnginePacket(const QString &text);
    void handleSocketPacket(const QString &text);
    void dispatch(const QString &event, const QJsonValue &payload);
    void sendText(const QString &text);
    void flushQueue();
    /// The transport or handshake failed; counts as a failed attempt or a lost link.
    void fail(const QString &reason);
    void scheduleReconnect();
    void setConnectedState(bool connected, const QString &reason = {});
    void armHeartbeat();

    QUrl m_url;
    QString m_token;
    Options m_options;
    State m_state = State::Idle;
    bool m_connected = false;
    QWebSocket *m_socket = nullptr;
    QTimer m_connectTimer;
    QTimer m_heartbeatTimer;
    QTimer m_retryTimer;
    ReconnectionBackoff m_backoff;
    bool m_patient = false;
    int m_pingIntervalMs = 25000;
    int m_pingTimeoutMs = 20000;
    qint64 m_maxPayload = 1000000;
    bool m_engineOpen = false;
    QList<Subscription> m_subscriptions;
    HandlerId m_nextHandlerId = 1;
    QStringList m_queue;
    /// Guards against "this" being deleted by a handler while dispatching.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
