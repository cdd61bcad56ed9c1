#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include "SocketIoTestServer.h"
#include "transfer/socketio/SocketIoClient.h"

namespace {

// Short delays so that whole reconnection runs fit in a test; the logic is the same.
SocketIoClient::Options fastOptions()
{
    SocketIoClient::Options options;
    options.reconnectionDelayMs = 100;
    options.reconnectionDelayMaxMs = 400;
    options.connectTimeoutMs = 2000;
    return options;
}

QJsonObject seq(int n)
{
    return QJsonObject { { QStringLiteral("seq"), n } };
}

/// A hand-driven Engine.IO server that sends whatever a test scripts, to exercise the client
/// against misbehaviour the real server never shows.
class FakeEngineServer : public QObject
{
public:
    FakeEngineServer()
        : m_server(QStringLiteral("fake"), QWebSocketServer::NonSecureMode)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket *socket = m_server.nextPendingConnection();
            socket->setParent(this);
            ++connections;
            m_current = socket;
            connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &t) {
                received.append(t);
                if (t.startsWith(QLatin1String("40")) && acceptConnect)
                    socket->sendTextMessage(QStringLiteral(R"(40{"sid":"ns-sid"})"));
            });
            socket->sendTextMessage(QStringLiteral(
                R"(0{"sid":"eio-sid","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})"));
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    QWebSocket *current() const { return m_current; }

    int connections = 0;
    bool acceptConnect = true;
    QStringList received;

private:
    QWebSocketServer m_server;
    QPointer<QWebSocket> m_current;
};

} // namespace

/// The Socket.IO client against the socket.io 4 server and against scripted misbehaviour.
class TestSocketIoClient : public QObject
{
    Q_OBJECT

private slots:
    void handshakeEventsAndHandlerOrder()
    {
        SocketIoTestServer server;
        QVERIFY(server.start());
        SocketIoClient client(QUrl(server.baseUrl()), QStringLiteral("good"), fastOptions());

        QStringList calls;
        client.on(QStringLiteral("echo"), [&](const QJsonValue &v) {
            calls << QStringLiteral("first:%1").arg(v[QLatin1String("seq")].toInt());
        });
        SocketIoClient::HandlerId selfRemoving = 0;
        selfRemoving = client.on(QStringLiteral("echo"), [&](const QJsonValue &v) {
            calls << QStringLiteral("once:%1").arg(v[QLatin1String("seq")].toInt());
            client.off(selfRemoving);
        });
        client.on(QStringLiteral("echo"), [&](const QJsonValue &v) {
            calls << QStringLiteral("third:%1").arg(v[QLatin1String("seq")].toInt());
        });
        client.on(QStringLiteral("other"), [&](const QJsonValue &) { calls << QStringLiteral("other"); });

        // Emitted before the connection exists: queued and flushed in order.
        client.emitEvent(QStringLiteral("echo"), seq(1));
        client.emitEvent(QStringLiteral("echo"), seq(2));

        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        client.open();
        client.open();
        QVERIFY(!client.isConnected());
        QTRY_COMPARE(connectedSpy.count(), 1);
        QVERIFY(client.isConnected());

        client.emitEvent(QStringLiteral("echo"), seq(3));
        QTRY_COMPARE(calls.size(), 7);
        QCOMPARE(calls, (QStringList { "first:1", "once:1", "third:1", "first:2", "third:2", "first:3", "third:3" }));
    }

    void refusedHandshakeMakesNoFurtherAttempt()
    {
        SocketIoTestServer server;
        QVERIFY(server.start());
        SocketIoClient client(QUrl(server.baseUrl()), QStringLiteral("bad"), fastOptions());
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy failed(&client, &SocketIoClient::reconnectFailed);
        client.open();
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Unauthorized"));

        // Several reconnection delays long: a retry would show as a second error.
        QTest::qWait(1500);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(connectedSpy.count(), 0);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!client.isConnected());
    }

    void serverDisconnectStopsReconnection()
    {
        SocketIoTestServer server;
        QVERIFY(server.start());
        SocketIoClient client(QUrl(server.baseUrl()), QStringLiteral("good"), fastOptions());
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy disconnectedSpy(&client, &SocketIoClient::disconnected);
        client.open();
        QTRY_COMPARE(connectedSpy.count(), 1);

        client.emitEvent(QStringLiteral("kick"), QJsonObject {});
        QTRY_COMPARE(disconnectedSpy.count(), 1);
        QCOMPARE(disconnectedSpy.first().first().toString(), QStringLiteral("io server disconnect"));
        QVERIFY(!client.isConnected());

        QTest::qWait(1500);
        QCOMPARE(connectedSpy.count(), 1);
        QVERIFY(!client.isConnected());
    }

    void serverRestartReconnectsAndFlushesQueue()
    {
        SocketIoTestServer server;
        QVERIFY(server.start());
        const quint16 port = server.port();
        SocketIoClient::Options options = fastOptions();
        options.reconnectionDelayMs = 200;
        options.reconnectionDelayMaxMs = 1000;
        SocketIoClient client(QUrl(server.baseUrl()), QStringLiteral("good"), options);
        QList<int> echoes;
        client.on(QStringLiteral("echo"), [&](const QJsonValue &v) { echoes << v[QLatin1String("seq")].toInt(); });
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy disconnectedSpy(&client, &SocketIoClient::disconnected);
        client.open();
        QTRY_COMPARE(connectedSpy.count(), 1);

        server.kill();
        QTRY_COMPARE(disconnectedSpy.count(), 1);
        // A killed process leaves no close frame; either wording means the transport went away.
        QVERIFY(disconnectedSpy.first().first().toString().startsWith(QLatin1String("transport")));
        for (int i = 1; i <= 5; ++i)
            client.emitEvent(QStringLiteral("echo"), seq(i));
        QTest::qWait(500); // let at least one attempt fail against the dead port
        QVERIFY(client.attemptsInARow() >= 1);

        QVERIFY(server.start(port));
        QTRY_COMPARE_WITH_TIMEOUT(connectedSpy.count(), 2, 15000);
        QCOMPARE(client.attemptsInARow(), 0);
        QTRY_COMPARE(echoes, (QList<int> { 1, 2, 3, 4, 5 }));
    }

    void heartbeatLossIsDetectedAndRecovered()
    {
        SocketIoTestServer server;
        QVERIFY(server.start(0, 300, 200));
        SocketIoClient::Options options = fastOptions();
        options.connectTimeoutMs = 1000;
        SocketIoClient client(QUrl(server.baseUrl()), QStringLiteral("good"), options);
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy disconnectedSpy(&client, &SocketIoClient::disconnected);
        client.open();
        QTRY_COMPARE(connectedSpy.count(), 1);
        // Survives several heartbeats: pongs are answered.
        QTest::qWait(1200);
        QCOMPARE(disconnectedSpy.count(), 0);

        server.freeze();
        QTRY_COMPARE_WITH_TIMEOUT(disconnectedSpy.count(), 1, 10000);
        QCOMPARE(disconnectedSpy.first().first().toString(), QStringLiteral("ping timeout"));
        QTest::qWait(1500); // attempts against the frozen server time out
        server.thaw();
        QTRY_COMPARE_WITH_TIMEOUT(connectedSpy.count(), 2, 15000);
        QVERIFY(client.isConnected());
    }

    void retryNowRenewsALinkThatMayBeDead()
    {
        // A heartbeat far longer than the test: only retryNow() can notice the frozen server.
        SocketIoTestServer server;
        QVERIFY(server.start(0, 20000, 20000));
        SocketIoClient client(QUrl(server.baseUrl()), QStringLiteral("good"), fastOptions());
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy disconnectedSpy(&client, &SocketIoClient::disconnected);
        client.open();
        QTRY_COMPARE(connectedSpy.count(), 1);

        server.freeze();
        client.retryNow();
        QCOMPARE(disconnectedSpy.count(), 1);
        QCOMPARE(disconnectedSpy.first().first().toString(), QStringLiteral("link renewed"));
        server.thaw();
        QTRY_COMPARE_WITH_TIMEOUT(connectedSpy.count(), 2, 15000);
        QVERIFY(client.isConnected());
    }

    void tenQuickAttemptsThenPatientOnes_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("patientRetryMs");
        QTest::newRow("closed port, gives up") << false << 0;
        QTest::newRow("server drops every connection, gives up") << true << 0;
        QTest::newRow("closed port, keeps trying") << false << 200;
        QTest::newRow("server drops every connection, keeps trying") << true << 200;
    }

    void tenQuickAttemptsThenPatientOnes()
    {
        QFETCH(bool, listening);
        QFETCH(int, patientRetryMs);
        QTcpServer tcp;
        QVERIFY(tcp.listen(QHostAddress::LocalHost, 0));
        const quint16 port = tcp.serverPort();
        int accepted = 0;
        if (listening) {
            connect(&tcp, &QTcpServer::newConnection, this, [&] {
                while (QTcpSocket *s = tcp.nextPendingConnection()) {
                    ++accepted;
                    s->abort();
                    s->deleteLater();
                }
            });
        } else {
            tcp.close();
        }

        SocketIoClient::Options options;
        options.reconnectionDelayMs = 10;
        options.reconnectionDelayMaxMs = 40;
        options.connectTimeoutMs = 2000;
        options.patientRetryMs = patientRetryMs;
        SocketIoClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), QStringLiteral("good"), options);
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        QSignalSpy failed(&client, &SocketIoClient::reconnectFailed);
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        // The first attempt and ten reconnection attempts, each failing once.
        QCOMPARE(errors.count(), 11);
        if (listening)
            QTRY_COMPARE(accepted, 11);
        QVERIFY(client.pastFirstAttempts());
        QCOMPARE(client.willRetry(), patientRetryMs > 0);

        if (patientRetryMs == 0) {
            QTest::qWait(500);
            QCOMPARE(errors.count(), 11);
            if (listening)
                QCOMPARE(accepted, 11);
        } else {
            // Further attempts follow at the slow pace, without end.
            QTRY_VERIFY_WITH_TIMEOUT(errors.count() >= 14, 5000);
            if (listening)
                QTRY_VERIFY(accepted >= 14);
        }
        QCOMPARE(failed.count(), 1);
    }

    void patientClientComesBackWithTheServer()
    {
        SocketIoTestServer server;
        QVERIFY(server.start());
        const quint16 port = server.port();
        SocketIoClient::Options options = fastOptions();
        options.reconnectionAttempts = 2;
        options.patientRetryMs = 300;
        SocketIoClient client(QUrl(server.baseUrl()), QStringLiteral("good"), options);
        QList<int> echoes;
        client.on(QStringLiteral("echo"), [&](const QJsonValue &v) { echoes << v[QLatin1String("seq")].toInt(); });
        QSignalSpy failed(&client, &SocketIoClient::reconnectFailed);
        client.open();
        QTRY_VERIFY(client.isConnected());

        // Down for longer than the quick attempts take; the client carries on at its slow pace.
        server.kill();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        client.emitEvent(QStringLiteral("echo"), seq(1));
        QTest::qWait(700);
        QVERIFY(client.willRetry());

        QVERIFY(server.start(port));
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
        QVERIFY(!client.pastFirstAttempts());
        QTRY_COMPARE(echoes, (QList<int> { 1 }));
    }

    void retryNowSkipsTheWait_data()
    {
        QTest::addColumn<bool>("pastFirstAttempts");
        QTest::newRow("during the quick attempts") << false;
        QTest::newRow("during the patient ones") << true;
    }

    void retryNowSkipsTheWait()
    {
        QFETCH(bool, pastFirstAttempts);
        QTcpServer tcp;
        QVERIFY(tcp.listen(QHostAddress::LocalHost, 0));
        const quint16 port = tcp.serverPort();
        tcp.close();

        // Every wait is far longer than the test, so only retryNow() can cause an attempt.
        SocketIoClient::Options options;
        options.reconnectionAttempts = pastFirstAttempts ? 0 : 10;
        options.reconnectionDelayMs = 60000;
        options.reconnectionDelayMaxMs = 60000;
        options.patientRetryMs = 60000;
        SocketIoClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), QStringLiteral("good"), options);
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        client.open();
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(client.pastFirstAttempts(), pastFirstAttempts);
        QTest::qWait(200);
        QCOMPARE(errors.count(), 1);

        client.retryNow();
        QTRY_COMPARE(errors.count(), 2);
        QVERIFY(client.willRetry());
    }

    void protocolMisbehaviour_data()
    {
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QByteArray>("binary");
        QTest::addColumn<bool>("staysConnected");

        QTest::newRow("noop") << QStringList { "6" } << QByteArray() << true;
        QTest::newRow("binary frame") << QStringList {} << QByteArray("\x04\x01\x02", 3) << true;
        QTest::newRow("malformed Socket.IO packet") << QStringList { "42[\"probe\"" } << QByteArray() << true;
        QTest::newRow("ack and binary event")
            << QStringList { "431[]", "451-[\"probe\",{\"_placeholder\":true,\"num\":0}]" } << QByteArray() << true;
        QTest::newRow("other namespace") << QStringList { "42/admin,[\"probe\",0]" } << QByteArray() << true;
        QTest::newRow("unknown Engine.IO type") << QStringList { "9" } << QByteArray() << false;
        QTest::newRow("empty frame") << QStringList { "" } << QByteArray() << false;
        QTest::newRow("second open") << QStringList { "0{\"sid\":\"x\",\"pingInterval\":1,\"pingTimeout\":1}" }
                                     << QByteArray() << false;
        QTest::newRow("Engine.IO close") << QStringList { "1" } << QByteArray() << false;
    }

    void protocolMisbehaviour()
    {
        QFETCH(QStringList, frames);
        QFETCH(QByteArray, binary);
        QFETCH(bool, staysConnected);

        FakeEngineServer server;
        SocketIoClient client(server.url(), QStringLiteral("secret"), fastOptions());
        QList<int> probes;
        client.on(QStringLiteral("probe"), [&](const QJsonValue &v) { probes << v.toInt(); });
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy disconnectedSpy(&client, &SocketIoClient::disconnected);
        client.open();
        QTRY_COMPARE(connectedSpy.count(), 1);
        QCOMPARE(server.received.value(0), QStringLiteral(R"(40{"token":"secret"})"));

        // Heartbeat: a ping is answered with a pong.
        server.current()->sendTextMessage(QStringLiteral("2"));
        QTRY_VERIFY(server.received.contains(QStringLiteral("3")));

        if (!binary.isEmpty())
            server.current()->sendBinaryMessage(binary);
        for (const QString &frame : frames)
            server.current()->sendTextMessage(frame);
        server.current()->sendTextMessage(QStringLiteral(R"(42["probe",7])"));

        if (staysConnected) {
            QTRY_COMPARE(probes, QList<int> { 7 });
            QCOMPARE(disconnectedSpy.count(), 0);
            QCOMPARE(server.connections, 1);
            QVERIFY(client.isConnected());
        } else {
            QTRY_COMPARE(disconnectedSpy.count(), 1);
            QTRY_COMPARE(connectedSpy.count(), 2);
            QCOMPARE(server.connections, 2);
        }
    }

    void handshakeWithoutNamespaceAnswerTimesOut()
    {
        FakeEngineServer server;
        server.acceptConnect = false;
        SocketIoClient::Options options = fastOptions();
        options.connectTimeoutMs = 300;
        options.reconnectionAttempts = 1;
        SocketIoClient client(server.url(), QStringLiteral("t"), options);
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        QSignalSpy failed(&client, &SocketIoClient::reconnectFailed);
        client.open();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(errors.count(), 2);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("timeout"));
        QCOMPARE(server.connections, 2);
    }

    void closeDropsQueueAndStopsForGood()
    {
        FakeEngineServer server;
        SocketIoClient client(server.url(), QStringLiteral("t"), fastOptions());
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy disconnectedSpy(&client, &SocketIoClient::disconnected);
        client.open();
        QTRY_COMPARE(connectedSpy.count(), 1);

        client.close();
        QCOMPARE(disconnectedSpy.count(), 1);
        QCOMPARE(disconnectedSpy.first().first().toString(), QStringLiteral("io client disconnect"));
        QVERIFY(!client.isConnected());
        client.emitEvent(QStringLiteral("late"), QJsonObject {});
        client.open();
        QTest::qWait(500);
        QCOMPARE(server.connections, 1);
        QVERIFY(server.received.contains(QStringLiteral("41")));
        for (const QString &frame : std::as_const(server.received))
            QVERIFY2(!frame.contains(QLatin1String("late")), qPrintable(frame));
    }

    void handlerMayDeleteTheClient()
    {
        FakeEngineServer server;
        auto *client = new SocketIoClient(server.url(), QStringLiteral("t"), fastOptions());
        QPointer<SocketIoClient> guard(client);
        bool secondRan = false;
        client->on(QStringLiteral("probe"), [client](const QJsonValue &) { delete client; });
        client->on(QStringLiteral("probe"), [&](const QJsonValue &) { secondRan = true; });
        QSignalSpy connectedSpy(client, &SocketIoClient::connected);
        client->open();
        QTRY_COMPARE(connectedSpy.count(), 1);
        server.current()->sendTextMessage(QStringLiteral(R"(42["probe",1])"));
        QTRY_VERIFY(guard.isNull());
        QVERIFY(!secondRan);
    }
};

QTEST_GUILESS_MAIN(TestSocketIoClient)
#include "tst_socketioclient.moc"
