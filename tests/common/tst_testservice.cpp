/*
 * Checks the fixture against real service processes: two can run at once, a stopped one no longer
 * answers, and registration followed by befriend() gives a friendship that the service itself
 * reports.
 */
#include <QtTest>

#include "TestService.h"

/// The fixture every service test relies on: a real service on a free port, accounts and friendships.
class TestServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void startsOnFreePortAndStops();
    void accountsBecomeFriends();
};

void TestServiceTest::startsOnFreePortAndStops()
{
    TestService first;
    TestService second;
    QVERIFY2(first.start(), qPrintable(first.errorText()));
    QVERIFY2(second.start(), qPrintable(second.errorText()));
    QVERIFY(first.port() != 0);
    // Both services were started with port 0, so different ports show that each got its own.
    QVERIFY(first.port() != second.port());
    first.stop();
    QVERIFY(!first.isRunning());
    // Status 0 is how request() reports that no HTTP answer came.
    QCOMPARE(first.request("GET", QStringLiteral("/auth/me")).status, 0);
}

void TestServiceTest::accountsBecomeFriends()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    const auto alice = service.registerUser(QStringLiteral("alice"));
    const auto bob = service.registerUser(QStringLiteral("bob"));
    QVERIFY(!alice.token.isEmpty());
    QVERIFY(!bob.token.isEmpty());
    service.befriend(alice, bob);
    // befriend() returns nothing, so its effect is read back from the side that sent the request.
    const auto friends = service.request("GET", QStringLiteral("/friends"), alice.token);
    QCOMPARE(friends.status, 200);
    const QJsonArray list = friends.body.toObject().value(QStringLiteral("friends")).toArray();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toObject().value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString(),
             bob.id);
}

QTEST_GUILESS_MAIN(TestServiceTest)
#include "tst_testservice.moc"
