/*
 * Checks how Navigation turns a location string into a path, a lower-case route and a query, and
 * how its history reacts to push, replace and back. Each test builds its own Navigation, so no
 * history carries over from one test or data row to the next. The table-driven tests take their
 * rows from the slot of the same name ending in _data, matched by column name. Where signals
 * matter, a QSignalSpy is attached after construction, so it counts only what later calls emit.
 */
#include "shell/Navigation.h"

#include <QSignalSpy>
#include <QTest>

// Qt Test finds the private slots through the meta-object and runs them in order of declaration. A
// slot ending in _data is not a test itself; it fills the table for the slot whose name it
// extends, which then runs once per row.
class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void startLocation_data();
    void startLocation();
    void redirectsOverwriteTheEntry_data();
    void redirectsOverwriteTheEntry();
    void pushKeepsHistoryReplaceDoesNot();
    void backStopsAtTheFirstEntry();
    void historyKeepsOnlyTheNewestEntries();
    void queryIsParsedAndWrittenBack();
    void activeRule_data();
    void activeRule();
    void routeSignalOnlyWhenTheRouteChanges();
};

// The path keeps the spelling it was given while the route is lower case: /DASHBOARD gives the
// path /DASHBOARD and the route /dashboard. Locations that match no route end at /dashboard.
void TestNavigation::startLocation_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("guarded");
    QTest::addColumn<bool>("nested");

    QTest::newRow("index") << "/"
                           << "/dashboard"
                           << "/dashboard" << true << true;
    // Together with the two sign-in pages this row separates the flags: quick transfer is guarded
    // but not nested, /login and /register are neither, and the other rows are both.
    QTest::newRow("quick transfer window") << "/quick-transfer"
                                           << "/quick-transfer"
                                           << "/quick-transfer" << true << false;
    QTest::newRow("sign-in") << "/login"
                             << "/login"
                             << "/login" << false << false;
    QTest::newRow("register") << "/register"
                              << "/register"
                              << "/register" << false << false;
    QTest::newRow("upper case keeps its spelling") << "/DASHBOARD"
                                                   << "/DASHBOARD"
                                                   << "/dashboard" << true << true;
    QTest::newRow("mixed case chat") << "/Chat"
                                     << "/Chat"
                                     << "/chat" << true << true;
    QTest::newRow("unknown") << "/nowhere"
                             << "/dashboard"
                             << "/dashboard" << true << true;
    QTest::newRow("empty") << ""
                           << "/dashboard"
                           << "/dashboard" << true << true;
    // Extra segments do not make a deeper page: /dashboard/extra starts at plain /dashboard.
    QTest::newRow("below a route") << "/dashboard/extra"
                                   << "/dashboard"
                                   << "/dashboard" << true << true;
    QTest::newRow("settings") << "/settings"
                              << "/settings"
                              << "/settings" << true << true;
}

void TestNavigation::startLocation()
{
    QFETCH(QString, start);
    QFETCH(QString, path);
    QFETCH(QString, route);
    QFETCH(bool, guarded);
    QFETCH(bool, nested);

    // The constructor itself has to apply the redirect, as nothing else is called before the
    // checks. It must also leave a single entry, or canGoBack() would be true for the redirected
    // rows.
    Navigation navigation(start);
    QCOMPARE(navigation.path(), path);
    QCOMPARE(navigation.route(), route);
    QCOMPARE(navigation.guarded(), guarded);
    QCOMPARE(navigation.nested(), nested);
    QVERIFY(!navigation.canGoBack());
}

void TestNavigation::redirectsOverwriteTheEntry_data()
{
    QTest::addColumn<QString>("location");
    QTest::newRow("index") << "/";
    QTest::newRow("unmatched") << "/nowhere";
    QTest::newRow("unmatched with query") << "/nowhere?x=1";
}

void TestNavigation::redirectsOverwriteTheEntry()
{
    QFETCH(QString, location);
    // Starts at /friends rather than /dashboard, so that the redirect target and the page returned
    // to can be told apart.
    Navigation navigation(QStringLiteral("/friends"));
    navigation.push(location);
    // href() includes the query, so the ?x=1 of /nowhere?x=1 must be dropped along with the path
    // it belonged to.
    QCOMPARE(navigation.href(), QStringLiteral("/dashboard"));

    // Going back skips the redirected location: it was never kept in the history.
    navigation.back();
    QCOMPARE(navigation.href(), QStringLiteral("/friends"));
    QVERIFY(!navigation.canGoBack());
}

void TestNavigation::pushKeepsHistoryReplaceDoesNot()
{
    Navigation navigation(QStringLiteral("/"));
    navigation.push(QStringLiteral("/transfers"));
    // The history goes from /dashboard, /transfers to /dashboard, /login: replace swaps the
    // current entry, so one step back reaches /dashboard and not /transfers.
    navigation.replace(QStringLiteral("/login"));
    QCOMPARE(navigation.path(), QStringLiteral("/login"));
    navigation.back();
    QCOMPARE(navigation.path(), QStringLiteral("/dashboard"));

    // Pushing after going back drops the entries ahead of the current one.
    navigation.push(QStringLiteral("/chat"));
    // The history is now /dashboard, /chat, /profile, so exactly two steps back must reach the
    // first entry.
    navigation.push(QStringLiteral("/profile"));
    navigation.back();
    navigation.back();
    QCOMPARE(navigation.path(), QStringLiteral("/dashboard"));
    QVERIFY(!navigation.canGoBack());
}

void TestNavigation::backStopsAtTheFirstEntry()
{
    Navigation navigation(QStringLiteral("/settings"));
    // With a single entry, back() must do nothing and also stay silent; a signal here would tell
    // listeners of a move that did not happen.
    QSignalSpy location(&navigation, &Navigation::locationChanged);
    navigation.back();
    QCOMPARE(navigation.path(), QStringLiteral("/settings"));
    QCOMPARE(location.count(), 0);
}

void TestNavigation::historyKeepsOnlyTheNewestEntries()
{
    // A long session switches pages thousands of times; the history must not grow with them.
    const QStringList pages { QStringLiteral("/transfers"), QStringLiteral("/chat"), QStringLiteral("/friends") };
    Navigation navigation(QStringLiteral("/settings"));
    // Three times the limit forces the start location and the older pushes out. With a limit of 4,
    // for example, pushes 0 to 11 are made and 8 to 11 remain.
    const qsizetype pushes = 3 * Navigation::HistoryKept;
    // The step number marks each entry, because the three page names repeat and could not show
    // which push an entry came from.
    for (qsizetype i = 0; i < pushes; ++i)
        navigation.push(pages.at(i % pages.size()) + QStringLiteral("?step=%1").arg(i));

    QCOMPARE(navigation.query().value(QStringLiteral("step")).toString(), QString::number(pushes - 1));
    // Counting steps measures the history from outside: n entries allow n - 1 steps back, hence
    // HistoryKept - 1 below.
    qsizetype steps = 0;
    while (navigation.canGoBack()) {
        navigation.back();
        ++steps;
    }
    QCOMPARE(steps, Navigation::HistoryKept - 1);
    // The oldest entry kept is the newest HistoryKept-th push; the start location is gone.
    QCOMPARE(navigation.query().value(QStringLiteral("step")).toString(),
             QString::number(pushes - Navigation::HistoryKept));

    // Going back and pushing again still drops what was ahead, as below the limit.
    navigation.push(QStringLiteral("/profile"));
    QCOMPARE(navigation.path(), QStringLiteral("/profile"));
    // One step back from /profile must land on the oldest kept entry again, with nothing before
    // it, so the current position has to stay right after old entries were dropped.
    navigation.back();
    QCOMPARE(navigation.query().value(QStringLiteral("step")).toString(),
             QString::number(pushes - Navigation::HistoryKept));
    QVERIFY(!navigation.canGoBack());
}

void TestNavigation::queryIsParsedAndWrittenBack()
{
    Navigation navigation;
    navigation.push(QStringLiteral("/chat?friend=7"));
    QCOMPARE(navigation.path(), QStringLiteral("/chat"));
    QCOMPARE(navigation.query().value(QStringLiteral("friend")).toString(), QStringLiteral("7"));
    QCOMPARE(navigation.href(), QStringLiteral("/chat?friend=7"));

    // A new location replaces the whole query, so friend must not linger beside name. Values are
    // percent-decoded: a%20b is read as "a b".
    navigation.push(QStringLiteral("/chat?name=a%20b"));
    QCOMPARE(navigation.query().value(QStringLiteral("name")).toString(), QStringLiteral("a b"));
    QVERIFY(!navigation.query().contains(QStringLiteral("friend")));
}

// Letter case and the query play no part in the match. The last row guards the segment boundary:
// /dash is a text prefix of /dashboard but a different page.
void TestNavigation::activeRule_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("active");

    QTest::newRow("same path") << "/chat"
                               << "/chat" << true;
    QTest::newRow("query is ignored") << "/chat?friend=7"
                                      << "/chat" << true;
    QTest::newRow("letter case is ignored") << "/DASHBOARD"
                                            << "/dashboard" << true;
    QTest::newRow("entry written in capitals") << "/settings"
                                               << "/SETTINGS" << true;
    QTest::newRow("other entry") << "/chat?friend=7"
                                 << "/friends" << false;
    QTest::newRow("prefix without slash") << "/dashboard"
                                          << "/dash" << false;
}

void TestNavigation::activeRule()
{
    QFETCH(QString, location);
    QFETCH(QString, entry);
    QFETCH(bool, active);

    Navigation navigation(location);
    // isActive() judges the object's current location. The deeper path below goes to the static
    // isActiveFor() instead, since startLocation_data shows that a Navigation does not keep a path
    // such as /dashboard/extra.
    QCOMPARE(navigation.isActive(entry), active);
    // A deeper path counts for its entry as well.
    QVERIFY(Navigation::isActiveFor(QStringLiteral("/chat/7"), QStringLiteral("/chat")));
}

void TestNavigation::routeSignalOnlyWhenTheRouteChanges()
{
    Navigation navigation(QStringLiteral("/chat?friend=1"));
    QSignalSpy route(&navigation, &Navigation::routeChanged);
    QSignalSpy location(&navigation, &Navigation::locationChanged);

    // Only the query differs, so the route stays /chat: the location signal fires and the route
    // signal does not.
    navigation.push(QStringLiteral("/chat?friend=2"));
    QCOMPARE(route.count(), 0);
    QCOMPARE(location.count(), 1);

    navigation.push(QStringLiteral("/friends"));
    QCOMPARE(route.count(), 1);

    // The spies keep adding up, so 2 means one more change, from /friends back to /chat. The entry
    // returned to is the one pushed with friend=2, query included.
    navigation.back();
    QCOMPARE(route.count(), 2);
    QCOMPARE(navigation.query().value(QStringLiteral("friend")).toString(), QStringLiteral("2"));
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include that follows
// is required because a Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
