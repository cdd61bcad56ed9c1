/*
 * Keeps one Socket.IO session going over a series of WebSocket links. startAttempt() opens a fresh
 * socket, the service's Engine.IO open packet is answered with the token, and its Connect packet
 * makes the session usable and releases queued events. Incoming text passes through
 * onTextMessage() for the Engine.IO layer, then handleSocketPacket(), then dispatch() to the
 * subscribed handlers. Timeouts, transport errors and broken frames meet in fail(), which drops
 * the socket and lets scheduleReconnect() start the retry timer. m_state decides which of these
 * may act, so it changes before signals go out; Closed is final, while Down waits for retryNow().
 */
#include "transfer/socketio/SocketIoClient.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <limits>
#include <utility>

#include "transfer/socketio/EngineIoPacket.h"
#include "transfer/socketio/SocketIoPacket.h"

Q_LOGGING_CATEGORY(lcSocketIo, "brisko.realtime.socketio")

namespace {
// Disconnect reasons, worded as other Socket.IO clients word them so logs read alike.
const QString ReasonServerDisconnect = QStringLiteral("io server disconnect");
const QString ReasonClientDisconnect = QStringLiteral("io client disconnect");
const QString ReasonPingTimeout = QStringLiteral("ping timeout");
const QString ReasonTransportClose = QStringLiteral("transport close");
const QString ReasonTransportError = QStringLiteral("transport error");
const QString ReasonParseError = QStringLiteral("parse error");
const QString ReasonTimeout = QStringLiteral("timeout");
// Raised by retryNow() when it replaces a link that still counted as connected, so listeners can
// tell it from a real loss.
const QString ReasonRenewed = QStringLiteral("link renewed");
} // namespace

SocketIoClient::SocketIoClient(const QUrl &serviceUrl, const QString &token, Options options, QObject *parent)
    : QObject(parent)
    , m_url(socketUrl(serviceUrl))
    , m_token(token)
    , m_options(options)
    , m_backoff(options.reconnectionDelayMs, options.reconnectionDelayMaxMs, options.randomizationFactor,
                options.reconnectionAttempts)
{
    m_connectTimer.setSingleShot(true);
    m_heartbeatTimer.setSingleShot(true);
    m_retryTimer.setSingleShot(true);
    // Runs from startAttempt() until the Socket.IO Connect packet, so it covers the WebSocket
    // handshake, the Engine.IO open and the namespace connect together.
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { fail(ReasonTimeout); });
    connect(&m_heartbeatTimer, &QTimer::timeout, this, [this] { fail(ReasonPingTimeout); });
    connect(&m_retryTimer, &QTimer::timeout, this, &SocketIoClient::startAttempt);
}

SocketIoClient::~SocketIoClient()
{
    // The socket has no parent, so it must be released here; its signals are cut first and cannot
    // reach a half-destroyed client.
    dropSocket();
}

// Keeps host and port and replaces path, query and fragment: an https base with port 8443 and path
// /app gives wss, port 8443 and path /socket.io/. Schemes other than https and wss give ws.
QUrl SocketIoClient::socketUrl(const QUrl &serviceUrl)
{
    QUrl url = serviceUrl;
    const QString scheme = url.scheme().toLower();
    url.setScheme(scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? QStringLiteral("wss")
                                                                                     : QStringLiteral("ws"));
    url.setPath(QStringLiteral("/socket.io/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    url.setQuery(query);
    url.setFragment(QString());
    return url;
}

void SocketIoClient::open()
{
    // Only the first call from Idle has an effect; a client that is Down is revived by retryNow(),
    // not by this.
    if (m_state != State::Idle)
        return;
    startAttempt();
}

void SocketIoClient::close()
{
    if (m_state == State::Closed)
        return;
    const bool wasConnected = m_connected;
    // Closed first: closing the socket reports synchronously, and that must not read as a loss.
    m_state = State::Closed;
    m_retryTimer.stop();
    if (m_socket) {
        // From here on, packets or errors that arrive during the closing handshake no longer reach
        // this object.
        m_socket->disconnect(this);
        // Tell the service we leave on purpose, so it does not wait for the heartbeat.
        if (wasConnected)
            sendText(
                EngineIoPacket(EngineIoPacket::Type::Message, SocketIoPacket(SocketIoPacket::Type::Disconnect).encode())
                    .encode());
        // An orderly close rather than an abort, which would discard unsent data such as the
        // packet above. dropSocket() leaves a socket in ClosingState alone for the same reason.
        m_socket->close();
    }
    dropSocket();
    m_queue.clear();
    // Emits disconnected() only if the link was up; closing while idle or waiting for a retry
    // stays silent.
    setConnectedState(false, ReasonClientDisconnect);
}

bool SocketIoClient::isConnected() const
{
    return m_connected;
}

SocketIoClient::HandlerId SocketIoClient::on(const QString &event, Handler handler)
{
    // Ids count up from 1 and are not handed out again after off(), so a stale id matches nothing.
    const HandlerId id = m_nextHandlerId++;
    m_subscriptions.append(Subscription { id, event, std::move(handler) });
    return id;
}

// An unknown id is ignored. A dispatch() in progress looks each id up again, so a handler removed
// here is not called even for the current event.
void SocketIoClient::off(HandlerId id)
{
    m_subscriptions.removeIf([id](const Subscription &s) { return s.id == id; });
}

// The event is encoded at once, so the queue holds finished frames. A frame already passed to a
// live link is not kept, and is therefore not repeated if that link is lost.
void SocketIoClient::emitEvent(const QString &event, const QJsonValue &payload)
{
    if (m_state == State::Closed)
        return;
    const QString frame =
        EngineIoPacket(EngineIoPacket::Type::Message, SocketIoPacket::event(event, payload).encode()).encode();
    // Tests the namespace connection, not just an open socket: between the Engine.IO open and the
    // Connect packet, events still have to wait.
    if (m_connected)
        sendText(frame);
    else
        m_queue.append(frame);
}

void SocketIoClient::startAttempt()
{
    if (m_state == State::Closed)
        return;
    // Also resets m_engineOpen, so the new link has to present its own open packet.
    dropSocket();
    m_state = State::Opening;
    qCDebug(lcSocketIo) << "connecting to" << m_url.toString() << "attempt in a row" << m_backoff.attempts();

    // Created without a parent; dropSocket() is the one place that gives it up.
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &SocketIoClient::onTextMessage);
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, &SocketIoClient::onBinaryMessage);
    connect(m_socket, &QWebSocket::disconnected, this, &SocketIoClient::onSocketClosed);
    // An error is often followed by disconnected(). The first report wins, because fail() cuts the
    // socket's signals and leaves the states in which it acts.
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) {
                qCDebug(lcSocketIo) << "transport error:" << (m_socket ? m_socket->errorString() : QString());
                fail(ReasonTransportError);
            });
    // Started before open(), so that a failure reported from within open() finds the timer running
    // and stops it.
    m_connectTimer.start(m_options.connectTimeoutMs);
    m_socket->open(m_url);
}

// Releases the link and its two timers without touching m_state or emitting anything, so callers
// choose the state and the signals. Calling it without a socket is harmless.
void SocketIoClient::dropSocket()
{
    m_connectTimer.stop();
    m_heartbeatTimer.stop();
    m_engineOpen = false;
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    // Must come before abort(), which can emit disconnected() synchronously and would otherwise be
    // taken for a new loss.
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::ClosingState)
        socket->abort();
    // Deferred: we may be inside one of this socket's own signals.
    socket->deleteLater();
}

// Reached only when the link ends from outside, as close() and dropSocket() disconnect this slot
// before they end it themselves.
void SocketIoClient::onSocketClosed()
{
    fail(ReasonTransportClose);
}

void SocketIoClient::onBinaryMessage(const QByteArray &data)
{
    // Binary attachments are never requested by this client; drop them without a fuss.
    qCDebug(lcSocketIo) << "dropping binary frame of" << data.size() << "bytes";
}

// Handles the Engine.IO layer. A broken frame here costs the whole link, since the stream can no
// longer be relied on.
void SocketIoClient::onTextMessage(const QString &text)
{
    const auto packet = EngineIoPacket::parse(text);
    if (!packet) {
        qCWarning(lcSocketIo) << "malformed Engine.IO packet of" << text.size() << "characters";
        fail(ReasonParseError);
        return;
    }
    // The open packet carries the heartbeat times, so nothing but a Noop may come ahead of it.
    if (!m_engineOpen && packet->type() != EngineIoPacket::Type::Open && packet->type() != EngineIoPacket::Type::Noop) {
        qCWarning(lcSocketIo) << "packet before Engine.IO open";
        fail(ReasonParseError);
        return;
    }

    switch (packet->type()) {
    case EngineIoPacket::Type::Open: {
        const auto handshake = EngineIoPacket::parseHandshake(packet->data());
        // A second open on the same link is refused just like an unreadable one.
        if (m_engineOpen || !handshake) {
            qCWarning(lcSocketIo) << "unexpected or invalid Engine.IO open packet";
            fail(ReasonParseError);
            return;
        }
        m_engineOpen = true;
        m_pingIntervalMs = handshake->pingIntervalMs;
        m_pingTimeoutMs = handshake->pingTimeoutMs;
        m_maxPayload = handshake->maxPayload;
        // In Engine.IO v4 the service sends the pings, so the wait for the first one begins now.
        armHeartbeat();
        // The token travels in the Connect payload and not in the query, which keeps it out of the
        // address that startAttempt() logs.
        QJsonObject auth { { QStringLiteral("token"), m_token } };
        sendText(
            EngineIoPacket(EngineIoPacket::Type::Message, SocketIoPacket(SocketIoPacket::Type::Connect, auth).encode())
                .encode());
        break;
    }
    // Treated as a lost link, so a retry follows, unlike a Socket.IO Disconnect.
    case EngineIoPacket::Type::Close:
        fail(ReasonTransportClose);
        break;
    case EngineIoPacket::Type::Ping:
        // After the open packet only pings extend the deadline; other traffic does not.
        armHeartbeat();
        sendText(EngineIoPacket(EngineIoPacket::Type::Pong, packet->data()).encode());
        break;
    case EngineIoPacket::Type::Message:
        handleSocketPacket(packet->data());
        break;
    case EngineIoPacket::Type::Pong:
    case EngineIoPacket::Type::Upgrade:
    case EngineIoPacket::Type::Noop:
        break;
    }
}

// Handles the Socket.IO layer for the default namespace. Unlike in onTextMessage(), a malformed
// packet is dropped and the link stays up.
void SocketIoClient::handleSocketPacket(const QString &text)
{
    const auto packet = SocketIoPacket::parse(text);
    if (!packet) {
        qCWarning(lcSocketIo) << "dropping malformed Socket.IO packet of" << text.size() << "characters";
        return;
    }
    if (packet->nsp() != QLatin1String("/")) {
        qCDebug(lcSocketIo) << "ignoring packet for namespace" << packet->nsp();
        return;
    }

    switch (packet->type()) {
    case SocketIoPacket::Type::Connect: {
        // A repeated Connect on a live link is ignored, so connected() is emitted once per link.
        if (m_state != State::Opening)
            return;
        m_connectTimer.stop();
        m_state = State::Connected;
        m_backoff.reset();
        const bool wasPatient = std::exchange(m_patient, false);
        // Set directly, because setConnectedState(true) would emit connected() before the queue is
        // flushed.
        m_connected = true;
        qCInfo(lcSocketIo) << "connected";
        // Queued events go first so that anything a "connected" handler emits follows them.
        flushQueue();
        emit connected();
        emit connectedChanged();
        if (wasPatient)
            emit retryStateChanged();
        break;
    }
    // A refusal is final until retryNow(): the state becomes Down and no timer is started. The
    // reason may be an object with a "message" field or a plain string; other data gives an empty
    // text. When refused while opening, only connectError() reports it, as m_connected was never
    // true.
    case SocketIoPacket::Type::ConnectError: {
        const QJsonValue data = packet->data();
        const QString message =
            data.isObject() ? data.toObject().value(QLatin1String("message")).toString() : data.toString();
        qCWarning(lcSocketIo) << "connection refused by the service:" << message;
        m_state = State::Down;
        dropSocket();
        setConnectedState(false, ReasonServerDisconnect);
        emit connectError(message);
        emit retryStateChanged();
        break;
    }
    // The service ended the session on purpose, so the client does not reconnect by itself.
    case SocketIoPacket::Type::Disconnect:
        qCInfo(lcSocketIo) << "disconnected by the service";
        m_state = State::Down;
        dropSocket();
        setConnectedState(false, ReasonServerDisconnect);
        emit retryStateChanged();
        break;
    case SocketIoPacket::Type::Event: {
        const auto event = packet->eventNameAndPayload();
        if (!event) {
            qCDebug(lcSocketIo) << "ignoring event without a name";
            return;
        }
        if (!m_connected) {
            qCDebug(lcSocketIo) << "ignoring event before connect";
            return;
        }
        dispatch(event->first, event->second);
        break;
    }
    case SocketIoPacket::Type::Ack:
    case SocketIoPacket::Type::BinaryEvent:
    case SocketIoPacket::Type::BinaryAck:
        qCDebug(lcSocketIo) << "ignoring unsupported packet type" << int(packet->type());
        break;
    }
}

// Calls the handlers of one event in subscription order. One that is added while this runs has no
// id in the snapshot and first sees the next event.
void SocketIoClient::dispatch(const QString &event, const QJsonValue &payload)
{
    // Snapshot the ids: handlers may subscribe, unsubscribe or close while we iterate.
    QList<HandlerId> ids;
    for (const Subscription &s : std::as_const(m_subscriptions)) {
        if (s.event == event)
            ids.append(s.id);
    }
    // Expires when the client is destroyed. Being a local copy, it can be tested after a handler
    // has deleted the object, when no member may be read.
    const std::weak_ptr<bool> alive = m_alive;
    for (HandlerId id : ids) {
        if (alive.expired())
            return;
        // Looked up anew each time, as the list may have changed: with ids 1, 2 and 3, if handler
        // 1 calls off(2), then 2 is skipped and 3 still runs.
        const auto it = std::find_if(m_subscriptions.cbegin(), m_subscriptions.cend(),
                                     [id](const Subscription &s) { return s.id == id; });
        if (it == m_subscriptions.cend())
            continue;
        // Copy: the handler may remove itself, which would destroy the std::function it runs in.
        const Handler handler = it->handler;
        if (handler)
            handler(payload);
    }
}

void SocketIoClient::sendText(const QString &text)
{
    if (!m_socket)
        return;
    // The limit counts bytes, not characters, hence the UTF-8 size. Zero or less turns the check
    // off, and an oversized packet is still sent.
    if (m_maxPayload > 0 && text.toUtf8().size() > m_maxPayload)
        qCWarning(lcSocketIo) << "packet exceeds the service's maxPayload; it may close the link";
    m_socket->sendTextMessage(text);
}

void SocketIoClient::flushQueue()
{
    // Emptied before the first send, so that no frame can go out twice.
    const QStringList queued = std::exchange(m_queue, {});
    for (const QString &frame : queued)
        sendText(frame);
}

// One loss can be reported by several sources; the state test lets only the first through. A link
// that was up emits disconnected(), a failed attempt emits connectError().
void SocketIoClient::fail(const QString &reason)
{
    if (m_state != State::Opening && m_state != State::Connected)
        return;
    const bool wasConnected = m_state == State::Connected;
    qCInfo(lcSocketIo) << (wasConnected ? "connection lost:" : "connect attempt failed:") << reason;
    dropSocket();
    m_state = State::Waiting;
    const std::weak_ptr<bool> alive = m_alive;
    if (wasConnected)
        setConnectedState(false, reason);
    else
        emit connectError(reason);
    // A listener may have called close() or retryNow() meanwhile; the state then is no longer
    // Waiting and no retry may be scheduled on top.
    if (alive.expired() || m_state != State::Waiting)
        return;
    scheduleReconnect();
}

// Uses up the backoff's attempts first, then changes to the patient rhythm. With the defaults that
// is a base of 30000 ms and an upper value of 30000 * (1 + 0.5) = 45000 ms.
void SocketIoClient::scheduleReconnect()
{
    if (m_backoff.canRetry()) {
        const int delay = m_backoff.next();
        qCDebug(lcSocketIo) << "reconnection attempt" << m_backoff.attempts() << "in" << delay << "ms";
        m_retryTimer.start(delay);
        return;
    }
    // Entered once per run of failures, since m_patient is cleared only by a successful connect;
    // reconnectFailed() is thus not repeated at every slow attempt.
    if (!m_patient) {
        m_patient = true;
        if (m_options.patientRetryMs > 0) {
            qCWarning(lcSocketIo) << "no connection after" << m_backoff.attempts() << "attempts; trying every"
                                  << m_options.patientRetryMs / 1000.0 << "s";
        } else {
            qCWarning(lcSocketIo) << "giving up after" << m_backoff.attempts() << "reconnection attempts";
            m_state = State::Down;
        }
        const std::weak_ptr<bool> alive = m_alive;
        emit reconnectFailed();
        if (alive.expired())
            return;
        emit retryStateChanged();
        if (alive.expired() || m_state != State::Waiting)
            return;
    }
    // A machine that was away for hours should not find every client knocking at the same moment.
    const int delay =
        ReconnectionBackoff::delayFor(1, m_options.patientRetryMs,
                                      int(m_options.patientRetryMs * (1 + m_options.randomizationFactor)),
                                      m_options.randomizationFactor, QRandomGenerator::global()->generateDouble());
    qCDebug(lcSocketIo) << "next attempt in" << delay << "ms";
    m_retryTimer.start(delay);
}

void SocketIoClient::retryNow()
{
    if (m_state == State::Connected) {
        // After a suspend or a change of network the link can be dead without a word, and the
        // heartbeat would only tell a whole interval later, with messages lost meanwhile; a new
        // link costs one handshake.
        const std::weak_ptr<bool> alive = m_alive;
        // Leaves the state at Waiting with a retry scheduled, which the code below replaces by an
        // immediate attempt.
        fail(ReasonRenewed);
        if (alive.expired() || m_state != State::Waiting)
            return;
    }
    if (m_state != State::Waiting && m_state != State::Down)
        return;
    const bool wasDown = m_state == State::Down;
    qCInfo(lcSocketIo) << "trying to connect now";
    // A retry left pending would fire during the new attempt and drop its socket. The backoff
    // count and m_patient stay as they are, so a failure continues the earlier run.
    m_retryTimer.stop();
    startAttempt();
    // Leaving Down turns willRetry() from false to true; coming from Waiting it was true already.
    if (wasDown)
        emit retryStateChanged();
}

void SocketIoClient::setConnectedState(bool connected, const QString &reason)
{
    if (m_connected == connected)
        return;
    // Changed before the signals, so a listener that asks isConnected() gets the new value.
    m_connected = connected;
    if (connected)
        emit this->connected();
    else
        emit disconnected(reason);
    emit connectedChanged();
}

// Restarts the wait for the next ping. An interval of 25000 ms and a timeout of 20000 ms give
// 45000 ms; the sum is taken in 64 bits and capped, as two large values from the service could
// overflow the int that QTimer takes.
void SocketIoClient::armHeartbeat()
{
    const qint64 window = qint64(m_pingIntervalMs) + m_pingTimeoutMs;
    m_heartbeatTimer.start(int(std::min<qint64>(window, std::numeric_limits<int>::max())));
}
