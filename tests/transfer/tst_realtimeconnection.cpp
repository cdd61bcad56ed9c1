/*
 * Drives RealtimeConnection through setToken() and watches what it publishes: the socket pointer,
 * the connected flag and the link state. Cases about relayed events, link state and refusal share
 * the one TestService started in initTestCase(), while the cases about teardown start their own
 * SocketIoTestServer. setToken() publishes its socket before it returns but connects later through
 * the event loop, so plain QCOMPARE checks the synchronous part and the QTRY_ macros wait for the
 * rest.
 */
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "SocketIoTestServer.h"
#include "TestService.h"
#include "transfer/RealtimeConnection.h"

/// The window's realtime connection following the token, against the real local service.
class TestRealtimeConnection : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots and skips them when it fails, so no case has
    // to check that the service is up.
    void initTestCase() { QVERIFY2(m_service.start(), qPrintable(m_service.errorText())); }

    void connectsWithValidTokenAndRelaysEvents()
    {
        const auto alice = m_service.registerUser(QStringLiteral("rcalice"));
        const auto bob = m_service.registerUser(QStringLiteral("rcbob"));
        m_service.befriend(alice, bob);

        RealtimeConnection aliceLink(QUrl(m_service.baseUrl()));
        RealtimeConnection bobLink(QUrl(m_service.baseUrl()));
        QSignalSpy socketSpy(&aliceLink, &RealtimeConnection::socketChanged);
        aliceLink.setToken(alice.token);
        // Published at once, before it has connected.
        QCOMPARE(socketSpy.count(), 1);
        // The signal carries the socket being replaced, which is null for the first token; the new
        // one is read from socket().
        QCOMPARE(socketSpy.first().first().value<SocketIoClient *>(), nullptr);
        QVERIFY(aliceLink.socket());
        QVERIFY(!aliceLink.connected());
        QTRY_VERIFY(aliceLink.connected());

        bobLink.setToken(bob.token);
        QTRY_VERIFY(bobLink.connected());
        QJsonValue typing;
        bobLink.socket()->on(QStringLiteral("user_typing"), [&](const QJsonValue &v) { typing = v; });
        aliceLink.socket()->emitEvent(QStringLiteral("typing"), QJsonObject { { QStringLiteral("friendId"), bob.id } });
        // Indexing a null QJsonValue gives undefined and then an empty string, so this can poll
        // before the event has arrived.
        QTRY_COMPARE(typing[QLatin1String("username")].toString(), alice.username);
    }

    void linkStateFollowsTheConnection()
    {
        const auto carol = m_service.registerUser(QStringLiteral("rccarol"));
        RealtimeConnection link(QUrl(m_service.baseUrl()));
        // The starting state is recorded by hand because no signal announces it; later entries
        // come from linkStateChanged.
        QStringList seen { link.linkState() };
        connect(&link, &RealtimeConnection::linkStateChanged, this, [&] { seen.append(link.linkState()); });

        // A first attempt is "connecting", never "offline".
        link.setToken(carol.token);
        QCOMPARE(link.linkState(), QStringLiteral("connecting"));
        QTRY_COMPARE(link.linkState(), QStringLiteral("connected"));
        link.setToken({});
        // Compared without waiting, so clearing the token must reach "none" inside setToken()
        // itself.
        QCOMPARE(seen, (QStringList { "none", "connecting", "connected", "none" }));

        // Nobody listening: after its quick attempts the link counts as offline and keeps trying.
        RealtimeConnection dead(QUrl(TestService::closedPortUrl()));
        SocketIoClient::Options options;
        // One quick retry about 50 ms after the first failure is enough to reach "offline" without
        // a long run.
        options.reconnectionAttempts = 1;
        options.reconnectionDelayMs = 50;
        options.reconnectionDelayMaxMs = 50;
        dead.setOptions(options);
        dead.setToken(carol.token);
        QCOMPARE(dead.linkState(), QStringLiteral("connecting"));
        QTRY_COMPARE(dead.linkState(), QStringLiteral("offline"));
        QVERIFY(dead.socket()->willRetry());
    }

    void refusedTokenStaysDown()
    {
        RealtimeConnection link(QUrl(m_service.baseUrl()));
        link.setToken(QStringLiteral("not-a-valid-token"));
        QVERIFY(link.socket());
        // Attaching the spy after setToken() loses nothing, since the refusal can only arrive once
        // the event loop runs.
        QSignalSpy errors(link.socket(), &SocketIoClient::connectError);
        QSignalSpy connectedSpy(&link, &RealtimeConnection::connectedChanged);
        QTRY_COMPARE(errors.count(), 1);
        // The default first reconnection delay is at most 1500 ms; no attempt may follow.
        QTest::qWait(2000);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(connectedSpy.count(), 0);
        QVERIFY(!link.connected());
        // A refused client stays published; it is idle, not removed.
        QVERIFY(link.socket());
    }

    void tokenChangeMovesToNewConnection()
    {
        SocketIoTestServer server;
        QVERIFY(server.start());
        RealtimeConnection link(QUrl(server.baseUrl()));
        SocketIoClient::Options options;
        options.reconnectionDelayMs = 50;
        link.setOptions(options);

        QStringList log;
        connect(&link, &RealtimeConnection::connectedChanged, this,
                [&] { log << QStringLiteral("connected=%1").arg(link.connected()); });
        // Logs whether the outgoing socket is still connected when it is announced. The expected
        // entries below lack "still open", so the old link must be closed before listeners hear of
        // the change.
        connect(&link, &RealtimeConnection::socketChanged, this, [&](SocketIoClient *previous) {
            log << QStringLiteral("socket %1 (previous %2%3)")
                       .arg(link.socket() ? "set" : "none", previous ? "old" : "none",
                            previous && previous->isConnected() ? ", still open" : "");
        });

        link.setToken(QStringLiteral("good"));
        QTRY_VERIFY(link.connected());
        // A QPointer, because the replaced client is deleted some time after the switch and the
        // test waits for it to become null.
        QPointer<SocketIoClient> first = link.socket();
        QSignalSpy firstClosed(first.data(), &SocketIoClient::disconnected);
        log.clear();

        // Same token again is no change.
        link.setToken(QStringLiteral("good"));
        QCOMPARE(link.socket(), first.data());
        QVERIFY(log.isEmpty());

        link.setToken(QStringLiteral("refused"));
        // The switch passes through an empty state: connected drops, then the old socket is
        // withdrawn, then the new one appears. Listeners can thus let go of the old pointer before
        // taking the next.
        QCOMPARE(log, (QStringList { "connected=0", "socket none (previous old)", "socket set (previous none)" }));
        QVERIFY(link.socket() != first.data());
        QCOMPARE(firstClosed.count(), 1);
        QCOMPARE(firstClosed.first().first().toString(), QStringLiteral("io client disconnect"));
        QTRY_VERIFY(first.isNull());

        log.clear();
        link.setToken(QString());
        // There is no "connected=0" entry this time, since the link with the refused token had not
        // connected.
        QCOMPARE(log, QStringList { "socket none (previous old)" });
        QCOMPARE(link.socket(), nullptr);
        QVERIFY(!link.connected());

        link.setToken(QStringLiteral("good"));
        QTRY_VERIFY(link.connected());
    }

    void destructionClosesTheConnection()
    {
        SocketIoTestServer server;
        QVERIFY(server.start());
        auto link = std::make_unique<RealtimeConnection>(QUrl(server.baseUrl()));
        link->setToken(QStringLiteral("good"));
        QTRY_VERIFY(link->connected());
        QSignalSpy closed(link->socket(), &SocketIoClient::disconnected);
        // Destroying the link must close the socket synchronously; the spy keeps the recorded
        // reason after its sender is gone.
        link.reset();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toString(), QStringLiteral("io client disconnect"));
    }

private:
    TestService m_service;
};

QTEST_GUILESS_MAIN(TestRealtimeConnection)
#include "tst_realtimeconnection.moc"
