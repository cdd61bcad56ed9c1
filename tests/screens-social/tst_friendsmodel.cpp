#include "RecordingServer.h"
#include "TestContext.h"
#include "TestService.h"

#include "screens/friends/FriendsModel.h"
#include "shell/Navigation.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {
QStringList usernames(const PeopleListModel *list)
{
    QStringList names;
    for (int row = 0; row < list->rowCount(); ++row)
        names.append(list->index(row).data(PeopleListModel::UsernameRole).toString());
    return names;
}

void startScreen(FriendsModel &model, TestContext &window)
{
    model.setContext(&window);
    model.classBegin();
    model.componentComplete();
}
} // namespace

class TestFriendsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadsAllListsOnce();
    void searchNeedsTwoCharacters_data();
    void searchNeedsTwoCharacters();
    void enterSearchesWhileSearching();
    void overtakenAnswersAreDropped();
    void addRemovesResultsAndReloads();
    void answers_data();
    void answers();
    void removeAsksFirst();
    void refusals_data();
    void refusals();
    void toastTimersAreNotCancelled();
    void requestWithoutUser();
    void failedReloadKeepsLists();
    void chatButtonOpensConversation();

private:
    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_bob;
    TestService::Account m_cat;
    int m_round = 0;
};

void TestFriendsModel::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
}

void TestFriendsModel::init()
{
    const QString suffix = QString::number(++m_round);
    m_ann = m_service.registerUser(QStringLiteral("fann") + suffix);
    m_bob = m_service.registerUser(QStringLiteral("fbob") + suffix);
    m_cat = m_service.registerUser(QStringLiteral("fcat") + suffix);
    m_service.befriend(m_ann, m_bob);
}

void TestFriendsModel::loadsAllListsOnce()
{
    m_service.request("POST", QStringLiteral("/friends/request"), m_cat.token,
                      QJsonObject { { "username", m_ann.username } });
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    FriendsModel model;
    QSignalSpy loadingChanges(&model, &FriendsModel::loadingChanged);
    startScreen(model, window);
    QVERIFY(model.loading());
    QTRY_VERIFY(!model.loading());
    QCOMPARE(usernames(model.friends()), QStringList { m_bob.username });
    QCOMPARE(usernames(model.incoming()), QStringList { m_cat.username });
    QCOMPARE(model.outgoing()->count(), 0);
    QCOMPARE(model.friends()->index(0).data(PeopleListModel::UserIdRole).toString(), m_bob.id);

    // Reloads never show the spinner again.
    model.load();
    QVERIFY(!model.loading());
    QTest::qWait(300);
    QCOMPARE(loadingChanges.count(), 1);
}

void TestFriendsModel::searchNeedsTwoCharacters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("searched");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one character") << QStringLiteral("f") << false;
    QTest::newRow("two spaces, as typed") << QStringLiteral("  ") << true;
    QTest::newRow("two characters") << QStringLiteral("fc") << true;
}

void TestFriendsModel::searchNeedsTwoCharacters()
{
    QFETCH(QString, query);
    QFETCH(bool, searched);

    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    FriendsModel model;
    startScreen(model, window);
    model.setQuery(query);
    QCOMPARE(model.canSearch(), searched);
    QSignalSpy searching(&model, &FriendsModel::searchingChanged);
    model.search();
    QCOMPARE(model.searching(), searched);
    if (searched) {
        QVERIFY(!model.canSearch());
        QTRY_VERIFY(!model.searching());
        QCOMPARE(model.query(), query);
    }
    QCOMPARE(searching.count(), searched ? 2 : 0);
}

void TestFriendsModel::enterSearchesWhileSearching()
{
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    FriendsModel model;
    startScreen(model, window);
    QTRY_VERIFY(!model.loading());

    // Both searches are under way together; the one asked last answers last and wins.
    m_service.freeze();
    model.setQuery(m_bob.username);
    model.search();
    QVERIFY(model.searching());
    model.setQuery(m_cat.username);
    QVERIFY(!model.canSearch());
    model.search();
    m_service.thaw();
    QTRY_COMPARE(usernames(model.results()), QStringList { m_cat.username });
    QTRY_VERIFY(!model.searching());
}

void TestFriendsModel::overtakenAnswersAreDropped()
{
    // Each answer below goes to one request, in the order they arrive; the earlier ones are slow.
    RecordingServer server;
    QVERIFY(server.listen());
    const QByteArray older = R"({"friends":[{"user":{"id":"1","username":"older"}}],"incoming":[],"outgoing":[],
                                 "users":[{"id":"1","username":"older"}]})";
    const QByteArray newer = R"({"friends":[{"user":{"id":"2","username":"newer"}}],"incoming":[],"outgoing":[],
                                 "users":[{"id":"2","username":"newer"}]})";
    constexpr int Slow = 700;
    RecordingServer::Answer slow { 200, older };
    slow.delayMs = Slow;
    const RecordingServer::Answer quick { 200, newer };
    // The screen's first load, then a reload overtaken by the next; the same for two searches.
    server.setAnswers({ quick, quick, slow, slow, quick, quick, slow, quick });
    TestContext window(server.baseUrl());
    FriendsModel model;
    startScreen(model, window);
    QTRY_VERIFY(!model.loading());

    model.load();
    QVERIFY(server.waitForRequests(4));
    model.load();
    QVERIFY(server.waitForRequests(6));
    model.setQuery(QStringLiteral("ol"));
    model.search();
    QVERIFY(server.waitForRequests(7));
    model.setQuery(QStringLiteral("ne"));
    model.search();
    QVERIFY(server.waitForRequests(8));

    QTest::qWait(Slow * 2);
    QCOMPARE(usernames(model.friends()), QStringList { "newer" });
    QCOMPARE(usernames(model.results()), QStringList { "newer" });
    QVERIFY(!model.loading());
    QVERIFY(!model.searching());
}

void TestFriendsModel::addRemovesResultsAndReloads()
{
    const QString stem = QStringLiteral("pal") + QString::number(m_round) + u'_';
    const auto first = m_service.registerUser(stem + QStringLiteral("one"));
    const auto second = m_service.registerUser(stem + QStringLiteral("two"));
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    FriendsModel model;
    startScreen(model, window);
    model.setQuery(stem);
    model.search();
    QTRY_COMPARE(model.results()->count(), 2);

    model.addFriend(first.username);
    QTRY_COMPARE(model.toast(), QStringLiteral("Friend request sent to %1!").arg(first.username));
    QCOMPARE(usernames(model.results()), QStringList { second.username });
    QTRY_COMPARE(usernames(model.outgoing()), QStringList { first.username });
}

void TestFriendsModel::answers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("friendsAfter");

    QTest::newRow("accept") << QStringLiteral("accept") << QStringLiteral("Request accepted!") << 2;
    QTest::newRow("decline") << QStringLiteral("decline") << QStringLiteral("Request declined!") << 1;
}

void TestFriendsModel::answers()
{
    QFETCH(QString, action);
    QFETCH(QString, toast);
    QFETCH(int, friendsAfter);

    m_service.request("POST", QStringLiteral("/friends/request"), m_cat.token,
                      QJsonObject { { "username", m_ann.username } });
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    FriendsModel model;
    startScreen(model, window);
    QTRY_COMPARE(model.incoming()->count(), 1);

    model.respond(model.incoming()->index(0).data(PeopleListModel::EntryIdRole).toString(), action);
    QTRY_COMPARE(model.toast(), toast);
    QTRY_COMPARE(model.incoming()->count(), 0);
    QTRY_COMPARE(model.friends()->count(), friendsAfter);
}

void TestFriendsModel::removeAsksFirst()
{
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    FriendsModel model;
    startScreen(model, window);
    QTRY_COMPARE(model.friends()->count(), 1);

    const QString bobId = model.friends()->index(0).data(PeopleListModel::UserIdRole).toString();
    QSignalSpy questions(&model, &FriendsModel::removalQuestionRequested);
    QSignalSpy toasts(&model, &FriendsModel::toastChanged);

    // Cancelling the question sends nothing and says nothing.
    model.askRemove(bobId);
    QCOMPARE(questions.count(), 1);
    QCOMPARE(model.pendingRemoval(), bobId);
    model.cancelRemoval();
    QCOMPARE(model.pendingRemoval(), QString());
    model.confirmRemoval(); // no open question any more
    QTest::qWait(300);
    QCOMPARE(toasts.count(), 0);
    QCOMPARE(m_service.request("GET", QStringLiteral("/friends"), m_ann.token)
                 .body.toObject()
                 .value("friends")
                 .toArray()
                 .size(),
             1);

    model.askRemove(bobId);
    model.confirmRemoval();
    QCOMPARE(model.pendingRemoval(), QString());
    QTRY_COMPARE(model.toast(), QStringLiteral("Friend removed"));
    QTRY_COMPARE(model.friends()->count(), 0);
}

void TestFriendsModel::refusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("serviceAnswers");
    QTest::addColumn<QString>("toast");

    QTest::newRow("add, refused") << QStringLiteral("add") << true << QStringLiteral("User not found");
    QTest::newRow("add, no answer") << QStringLiteral("add") << false << QStringLiteral("Failed to send request");
    QTest::newRow("answer, refused") << QStringLiteral("answer") << true << QStringLiteral("Friend request not found");
    QTest::newRow("answer, no answer") << QStringLiteral("answer") << false << QStringLiteral("Failed to respond");
    QTest::newRow("remove, refused") << QStringLiteral("remove") << true
                                     << QStringLiteral("This user is not your friend");
    QTest::newRow("remove, no answer") << QStringLiteral("remove") << false << QStringLiteral("Failed to remove");
}

void TestFriendsModel::refusals()
{
    QFETCH(QString, action);
    QFETCH(bool, serviceAnswers);
    QFETCH(QString, toast);

    TestContext window(serviceAnswers ? m_service.baseUrl() : TestService::closedPortUrl());
    if (serviceAnswers)
        QVERIFY(window.signIn(m_ann));
    FriendsModel model;
    model.setContext(&window);

    if (action == u"add")
        model.addFriend(QStringLiteral("nobody-by-that-name"));
    else if (action == u"answer")
        model.respond(QStringLiteral("no-such-request"), QStringLiteral("accept"));
    else
        model.removeFriend(m_cat.id);
    QTRY_COMPARE(model.toast(), toast);
}

void TestFriendsModel::toastTimersAreNotCancelled()
{
    const auto dan = m_service.registerUser(QStringLiteral("fdan") + QString::number(m_round));
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    FriendsModel model;
    startScreen(model, window);
    QTRY_VERIFY(!model.loading());

    model.addFriend(m_cat.username);
    QTRY_COMPARE(model.toast(), QStringLiteral("Friend request sent to %1!").arg(m_cat.username));
    QTest::qWait(FriendsModel::ToastMs / 2);

    model.addFriend(dan.username);
    QTRY_COMPARE(model.toast(), QStringLiteral("Friend request sent to %1!").arg(dan.username));
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    // The first text's timer clears the second text, well before the second's own would have.
    QTRY_COMPARE_WITH_TIMEOUT(model.toast(), QString(), 2 * FriendsModel::ToastMs);
    QVERIFY2(sinceSecond.elapsed() < FriendsModel::ToastMs * 9 / 10,
             qPrintable(QStringLiteral("cleared after %1 ms").arg(sinceSecond.elapsed())));
}

void TestFriendsModel::requestWithoutUser()
{
    PeopleListModel list;
    list.setEntries(Friendship::requestsFromJson(
        QJsonDocument::fromJson(R"([{"id":"r1"},{"id":"r2","user":{"id":"u2","username":"zed","role":"moderator"}}])")
            .array()));
    QCOMPARE(list.count(), 2);
    const QModelIndex bare = list.index(0);
    QCOMPARE(bare.data(PeopleListModel::EntryIdRole).toString(), QStringLiteral("r1"));
    QCOMPARE(bare.data(PeopleListModel::HasUserRole).toBool(), false);
    QCOMPARE(bare.data(PeopleListModel::InitialRole).toString(), QStringLiteral("?"));
    QCOMPARE(bare.data(PeopleListModel::UsernameRole).toString(), QString());
    const QModelIndex full = list.index(1);
    QCOMPARE(full.data(PeopleListModel::InitialRole).toString(), QStringLiteral("Z"));
    QCOMPARE(full.data(PeopleListModel::RoleRole).toString(), QStringLiteral("moderator"));
}

void TestFriendsModel::failedReloadKeepsLists()
{
    TestService service;
    QVERIFY(service.start());
    const auto ann = service.registerUser(QStringLiteral("lone_ann"));
    const auto bob = service.registerUser(QStringLiteral("lone_bob"));
    service.befriend(ann, bob);
    TestContext window(service.baseUrl());
    QVERIFY(window.signIn(ann));
    FriendsModel model;
    startScreen(model, window);
    QTRY_COMPARE(model.friends()->count(), 1);

    service.stop();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Load friends error: ")));
    QSignalSpy toasts(&model, &FriendsModel::toastChanged);
    model.load();
    QTest::qWait(500);
    QCOMPARE(model.friends()->count(), 1);
    QCOMPARE(toasts.count(), 0);
    QVERIFY(!model.loading());
    // And they stay on screen: no error block takes their place.
    QCOMPARE(model.loadError(), QString());
}

void TestFriendsModel::chatButtonOpensConversation()
{
    TestContext window(m_service.baseUrl(), { .startPath = QStringLiteral("/friends") });
    Navigation &navigation = *window.navigation();
    FriendsModel model;
    model.setContext(&window);
    model.openChat(m_bob.id);
    QCOMPARE(navigation.route(), QStringLiteral("/chat"));
    QCOMPARE(navigation.query().value("friend").toString(), m_bob.id);
    QVERIFY(navigation.canGoBack());
}

QTEST_GUILESS_MAIN(TestFriendsModel)
#include "tst_friendsmodel.moc"
