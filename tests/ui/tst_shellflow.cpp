#include "shell/Navigation.h"
#include "shell/RouteGate.h"
#include "shell/SignOut.h"
#include "shell/TrayLogoutListener.h"

#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// Stand-in for the service reply: one of its two outcome signals ends the call.
class FakeReply : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void finished(const QJsonValue &result);
    void failed(const QString &message);
};

// Stand-in for the session store's logout.
class FakeSession : public QObject
{
    Q_OBJECT
public:
    int logoutCalls = 0;
    QPointer<FakeReply> reply;

    Q_INVOKABLE FakeReply *logout()
    {
        ++logoutCalls;
        reply = new FakeReply(this);
        return reply;
    }
};

class TestShellFlow : public QObject
{
    Q_OBJECT

private slots:
    void gateDecision_data();
    void gateDecision();
    void gateAsksForSignInOncePerSignOut();
    void signOutWaitsForTheCall_data();
    void signOutWaitsForTheCall();
    void trayLogoutOnlyClearsTheSession();
};

void TestShellFlow::gateDecision_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QJsonObject>("user");
    QTest::addColumn<int>("decision");

    const QJsonObject someone{{"id", 1}, {"username", "ann"}};
    QTest::newRow("restoring, nobody yet") << true << QJsonObject() << int(RouteGate::ShowLoading);
    QTest::newRow("restoring with cached user") << true << someone << int(RouteGate::ShowLoading);
    QTest::newRow("signed out") << false << QJsonObject() << int(RouteGate::RequireSignIn);
    QTest::newRow("signed in") << false << someone << int(RouteGate::ShowContent);
}

void TestShellFlow::gateDecision()
{
    QFETCH(bool, loading);
    QFETCH(QJsonObject, user);
    QFETCH(int, decision);

    RouteGate gate;
    gate.setLoading(loading);
    gate.setUser(User::fromJson(user));
    QCOMPARE(int(gate.decision()), decision);
}

void TestShellFlow::gateAsksForSignInOncePerSignOut()
{
    RouteGate gate;
    gate.classBegin();
    gate.setLoading(true);
    gate.componentComplete();
    QSignalSpy signIn(&gate, &RouteGate::signInRequired);

    gate.setLoading(false); // the restore failed
    QVERIFY(signIn.wait());
    QCOMPARE(signIn.count(), 1);

    gate.setUser(User::fromJson({{"id", 2}}));
    gate.setUser(User());
    QTRY_COMPARE(signIn.count(), 2);
}

void TestShellFlow::signOutWaitsForTheCall_data()
{
    QTest::addColumn<bool>("callFails");
    QTest::newRow("call succeeds") << false;
    QTest::newRow("call fails") << true;
}

void TestShellFlow::signOutWaitsForTheCall()
{
    QFETCH(bool, callFails);

    FakeSession session;
    Navigation navigation(QStringLiteral("/settings"));
    SignOut signOut;
    signOut.setSession(&session);
    signOut.setNavigation(&navigation);

    signOut.trigger();
    QCOMPARE(session.logoutCalls, 1);
    QVERIFY(signOut.busy());
    QCOMPARE(navigation.path(), QStringLiteral("/settings"));

    signOut.trigger(); // a second click while the call runs starts nothing
    QCOMPARE(session.logoutCalls, 1);

    if (callFails)
        emit session.reply->failed(QStringLiteral("offline"));
    else
        emit session.reply->finished(QJsonValue());
    QCOMPARE(navigation.path(), QStringLiteral("/login"));
    QVERIFY(!signOut.busy());
    navigation.back();
    QCOMPARE(navigation.path(), QStringLiteral("/settings")); // pushed, not replaced
}

void TestShellFlow::trayLogoutOnlyClearsTheSession()
{
    FakeSession session;
    Navigation navigation(QStringLiteral("/friends"));
    TrayLogoutListener listener(&session, &navigation);

    listener.onTrayLogout();
    QCOMPARE(session.logoutCalls, 1);
    emit session.reply->finished(QJsonValue());
    QCOMPARE(navigation.path(), QStringLiteral("/friends"));
}

QTEST_GUILESS_MAIN(TestShellFlow)
#include "tst_shellflow.moc"
