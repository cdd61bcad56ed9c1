/*
 * Runs without a GUI and checks what RouteGate decides and when it asks for sign-in, how SignOut
 * ends a session and navigates, and what TrayLogoutListener leaves alone. One TestService is
 * started in initTestCase and shared, with the account registered there, by the tests that open a
 * TestContext. The gate tests need neither and drive RouteGate through its setters.
 */
#include "TestContext.h"
#include "TestService.h"

#include "shell/Navigation.h"
#include "shell/RouteGate.h"
#include "shell/SignOut.h"
#include "shell/TrayLogoutListener.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

class TestShellFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void gateDecision_data();
    void gateDecision();
    void gateAsksForSignInOncePerSignOut();
    void signOutWaitsForTheCall_data();
    void signOutWaitsForTheCall();
    void trayLogoutOnlyClearsTheSession();

private:
    TestService m_service;
    TestService::Account m_ann;
};

void TestShellFlow::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, so none runs against a dead
    // service.
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
}

void TestShellFlow::gateDecision_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QJsonObject>("user");
    QTest::addColumn<int>("decision");

    const QJsonObject someone { { "id", 1 }, { "username", "ann" } };
    QTest::newRow("restoring, nobody yet") << true << QJsonObject() << int(RouteGate::ShowLoading);
    // Loading outranks the user: even with id 1 cached, the gate must answer ShowLoading until
    // loading turns false.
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
    // Attached after componentComplete, so the counts below cover only what follows setup.
    QSignalSpy signIn(&gate, &RouteGate::signInRequired);

    gate.setLoading(false); // the restore failed
    // wait() sees only signals emitted after it starts, so the gate has to emit from the event
    // loop, not inside setLoading.
    QVERIFY(signIn.wait());
    QCOMPARE(signIn.count(), 1);

    gate.setUser(User::fromJson({ { "id", 2 } }));
    // Signing in and out again must bring a second request, taking the count from 1 to 2.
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

    // The closed port makes the call fail; that row also skips signIn, which needs a reachable
    // service.
    TestContext window(callFails ? TestService::closedPortUrl() : m_service.baseUrl(),
                       { .startPath = QStringLiteral("/settings") });
    if (!callFails)
        QVERIFY(window.signIn(m_ann));
    Navigation &navigation = *window.navigation();
    SignOut signOut;
    signOut.setContext(&window);
    QSignalSpy finished(&signOut, &SignOut::finished);

    signOut.trigger();
    // No events have been processed since trigger(), so the call is still pending and the path
    // must not have moved.
    QVERIFY(signOut.busy());
    QCOMPARE(navigation.path(), QStringLiteral("/settings"));
    signOut.trigger(); // a second click while the call runs starts nothing

    QVERIFY(finished.wait(15000));
    QCOMPARE(navigation.path(), QStringLiteral("/login"));
    QVERIFY(!signOut.busy());
    QVERIFY(!window.session()->signedIn());
    // Leaves time for a stray second finished signal from the repeated trigger to show up before
    // counting.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
    navigation.back();
    QCOMPARE(navigation.path(), QStringLiteral("/settings")); // pushed once, not replaced
}

void TestShellFlow::trayLogoutOnlyClearsTheSession()
{
    TestContext window(m_service.baseUrl(), { .startPath = QStringLiteral("/friends") });
    QVERIFY(window.signIn(m_ann));
    TrayLogoutListener listener(window.session());

    listener.onTrayLogout();
    QTRY_VERIFY(!window.session()->signedIn());
    QCOMPARE(window.navigation()->path(), QStringLiteral("/friends"));
}

QTEST_GUILESS_MAIN(TestShellFlow)
#include "tst_shellflow.moc"
