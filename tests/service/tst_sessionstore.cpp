/*
 * Checks the sign-in session from start-up to sign-out: restoring it from storage, asking the
 * service again, signing in and out, and refreshing the user. A test seeds or inspects the two
 * stored keys, brisko_token and brisko_user, builds a Window over that storage, makes a call and
 * compares what the session shows with what is stored. RecordingServer stands in for the service
 * where a test needs a chosen status, silence or a request count, and TestService where it needs
 * accounts and tokens. init() has to create the storage before a window is built, and each window
 * is a local, so it is gone before cleanup() drops the storage it points to.
 */
#include "RecordingServer.h"
#include "ReplyWaiter.h"
#include "TestService.h"

#include "service/FriendsApi.h"
#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/ServiceClient.h"
#include "service/SessionStore.h"
#include "service/TransfersApi.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Stands for a key that is not stored, so that a table row can tell it from a key stored with an
// empty text. restore_data() has rows of both kinds.
const QString kAbsent = QStringLiteral("<absent>");
// Shaped as the service's own records, which the session stores as they are.
const QString kCached = QStringLiteral(
    R"({"id":"u1","username":"cached","role":"user","bio":"","badges":[],"createdAt":"2025-01-02T03:04:05.000Z"})");
// Same id as the cached record but another username, role and badge list, so the username alone
// shows which of the two records the session holds.
const QString kFresh = QStringLiteral(
    R"({"id":"u1","username":"fresh","role":"owner","bio":"","badges":["owner"],"createdAt":"2025-01-02T03:04:05.000Z"})");

// How the service side of a test behaves.
enum Peer { Answers = 0, Unreachable = -1, Silent = -2 };

// Writes the object without white space, with the keys in the sorted order QJsonObject keeps them
// in, so the result can be compared as text with a stored record.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
} // namespace

class TestSessionStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these two around every test function and every data row, so the rows of one
    // table never see each other's storage.
    void init();
    void cleanup();

    // A slot ending in _data is not a test: Qt Test calls it to fill the table for the slot of the
    // same name without the ending, then runs that slot once per row.
    void restore_data();
    void restore();
    void revalidateAfterKeptSignIn_data();
    void revalidateAfterKeptSignIn();
    void revalidateIsIdleWhenConfirmed();
    void loginSignsInAndStores();
    void signInFailuresPassThrough_data();
    void signInFailuresPassThrough();
    void registerSignsIn();
    void logoutEndsSignIn();
    void logoutWithoutServiceStillSignsOut_data();
    void logoutWithoutServiceStillSignsOut();
    void refreshUserUpdatesRecord();
    void refreshUserSwallowsFailures();
    void laterUnauthorizedSignsOut();

private:
    // A window's chain against \a baseUrl, sharing this test's storage.
    struct Window {
        // The session is given a plain pointer to the client. Members are destroyed in reverse
        // order, so when a Window goes out of scope the session goes before the client.
        std::unique_ptr<ServiceClient> client;
        std::unique_ptr<SessionStore> session;
    };
    // Client and session get the same storage, so what a test stores beforehand is what the
    // session restores. Returning the Window by value is fine because the objects sit on the heap
    // and their addresses do not change. Tests with a silent peer pass a short time-out so as not
    // to wait for the default one.
    Window windowFor(const QString &baseUrl, int timeoutMs = ServiceClient::DefaultTimeoutMs)
    {
        Window window;
        window.client = std::make_unique<ServiceClient>(baseUrl, m_storage.get());
        window.client->setTimeoutMs(timeoutMs);
        window.session = std::make_unique<SessionStore>(window.client.get(), m_storage.get());
        return window;
    }
    // Asks contains() first, so a missing key comes back as kAbsent and an empty stored text as an
    // empty string.
    QString stored(const QString &key) const { return m_storage->contains(key) ? m_storage->value(key) : kAbsent; }
    // A failing QCOMPARE returns from this helper only. The calling test is marked as failed but
    // runs on, with a window that may not be signed in.
    void signIn(Window &window, const TestService::Account &account)
    {
        const ReplyOutcome outcome = waitFor(window.session->login(account.email, account.password));
        QCOMPARE(outcome.finishedCount, 1);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PersistedStorage> m_storage;
};

void TestSessionStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The keyring is held in memory and the settings file lies in a new directory, so each run
    // starts with neither key stored.
    m_storage =
        std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(), m_dir->filePath("settings.ini"));
    m_storage->loadSecrets();
}

void TestSessionStore::cleanup()
{
    // The storage goes first because its settings file lies in the directory, which QTemporaryDir
    // removes from disk when it is destroyed.
    m_storage.reset();
    m_dir.reset();
}

// Each row gives the stored pair, the peer's behaviour and what must be left afterwards. If the
// token or the user text is missing or empty, no request is made. User text that is present but
// unreadable still leads to one, since the token may yet fetch a good record.
void TestSessionStore::restore_data()
{
    QTest::addColumn<QString>("tokenKey");
    QTest::addColumn<QString>("userKey");
    QTest::addColumn<int>("peer"); // an HTTP status, or Unreachable / Silent
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("username"); // empty: signed out
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("tokenAfter");
    QTest::addColumn<QString>("userAfter");

    const QString fresh = kFresh;
    QTest::newRow("both keys, confirmed") << "tok" << kCached << 200 << 1 << "fresh"
                                          << "tok"
                                          << "tok" << fresh;
    // With only half of the pair the session shows signed out at once, yet the half that was found
    // stays in storage as it was.
    QTest::newRow("token only") << "tok" << kAbsent << 200 << 0 << ""
                                << ""
                                << "tok" << kAbsent;
    QTest::newRow("empty user text") << "tok"
                                     << "" << 200 << 0 << ""
                                     << ""
                                     << "tok"
                                     << "";
    QTest::newRow("user only") << kAbsent << kCached << 200 << 0 << ""
                               << "" << kAbsent << kCached;
    // The stored text cannot be parsed, but the token is accepted, so the record in the answer
    // takes its place both in the session and in storage.
    QTest::newRow("invalid user JSON, confirmed") << "tok"
                                                  << "{not json" << 200 << 1 << "fresh"
                                                  << "tok"
                                                  << "tok" << fresh;
    QTest::newRow("user JSON not an object") << "tok"
                                             << "42" << 200 << 1 << "fresh"
                                             << "tok"
                                             << "tok" << fresh;
    QTest::newRow("invalid user JSON, 401") << "tok"
                                            << "{not json" << 401 << 1 << ""
                                            << "" << kAbsent << kAbsent;
    QTest::newRow("401") << "tok" << kCached << 401 << 1 << ""
                         << "" << kAbsent << kAbsent;
    // 403 and 404 count as a verdict just as 401 does: both keys are removed. The 500 and 503 rows
    // further down do not.
    QTest::newRow("403") << "tok" << kCached << 403 << 1 << ""
                         << "" << kAbsent << kAbsent;
    QTest::newRow("404") << "tok" << kCached << 404 << 1 << ""
                         << "" << kAbsent << kAbsent;
    // Without a verdict from the service the cached sign-in stays.
    QTest::newRow("500 keeps the sign-in") << "tok" << kCached << 500 << 1 << "cached"
                                           << "tok"
                                           << "tok" << kCached;
    QTest::newRow("503 keeps the sign-in") << "tok" << kCached << 503 << 1 << "cached"
                                           << "tok"
                                           << "tok" << kCached;
    // Zero requests, because the window is pointed at a closed port. The recording server still
    // listens but is not contacted.
    QTest::newRow("unreachable keeps the sign-in") << "tok" << kCached << int(Unreachable) << 0 << "cached"
                                                   << "tok"
                                                   << "tok" << kCached;
    // One request here, unlike the unreachable row: the server receives the call, and the window's
    // time-out of 500 ms ends it.
    QTest::newRow("time-out keeps the sign-in") << "tok" << kCached << int(Silent) << 1 << "cached"
                                                << "tok"
                                                << "tok" << kCached;
    // No user to show: signed-out view, but the token stays stored for the next start.
    QTest::newRow("invalid user JSON, unreachable") << "tok"
                                                    << "{not json" << int(Unreachable) << 0 << ""
                                                    << ""
                                                    << "tok" << kAbsent;
}

void TestSessionStore::restore()
{
    QFETCH(QString, tokenKey);
    QFETCH(QString, userKey);
    QFETCH(int, peer);
    QFETCH(int, requests);
    QFETCH(QString, username);
    QFETCH(QString, token);
    QFETCH(QString, tokenAfter);
    QFETCH(QString, userAfter);

    // The marker itself is never written, so an absent key is truly absent, while an empty text is
    // truly stored.
    if (tokenKey != kAbsent)
        m_storage->setValue("brisko_token", tokenKey);
    if (userKey != kAbsent)
        m_storage->setValue("brisko_user", userKey);

    RecordingServer server;
    QVERIFY(server.listen());
    // The third field set to true makes the server take the request and leave it unanswered. For
    // Unreachable no answer is set, as no request gets here.
    if (peer == Silent)
        server.setAnswer({ 200, {}, true });
    else if (peer > 0)
        server.setAnswer(
            { peer, peer == 200 ? QByteArray(R"({"user":)" + kFresh.toUtf8() + "}") : QByteArray(R"({"error":"nope"})"),
              false });
    const QString baseUrl = peer == Unreachable ? TestService::closedPortUrl() : server.baseUrl();
    Window window = windowFor(baseUrl, 500);
    SessionStore *session = window.session.get();
    // Created before restore(), because loading may end inside that call when there is nothing to
    // check, and the change would then be missed.
    QSignalSpy loadingChanged(session, &SessionStore::loadingChanged);

    // A new session counts as loading even before restore() is called, so it does not pass for
    // signed out before storage has been read.
    QVERIFY(session->loading());
    session->restore();
    // The same condition decides whether a check is made at all. Unreadable user text counts as
    // present, so in the row "invalid user JSON, unreachable" the token is held here and is empty
    // once loading has ended.
    const bool validating = !tokenKey.isEmpty() && tokenKey != kAbsent && !userKey.isEmpty() && userKey != kAbsent;
    if (validating) {
        // The token is held at once, before the service has confirmed anything.
        QVERIFY(session->loading());
        QCOMPARE(session->token(), tokenKey);
    }
    QTRY_VERIFY(!session->loading());
    // Loading ends exactly once, whichever way the check goes.
    QCOMPARE(loadingChanged.count(), 1);

    QCOMPARE(server.requests().size(), requests);
    if (requests > 0) {
        QCOMPARE(server.requests().first().target, QByteArray("/api/auth/me"));
        QCOMPARE(server.requests().first().headers.value("authorization"), "Bearer " + tokenKey.toUtf8());
    }
    // An empty expected username means signed out, so the flag and the user record must agree in
    // each row.
    QCOMPARE(session->signedIn(), !username.isEmpty());
    QCOMPARE(session->user().username, username);
    QCOMPARE(session->token(), token);
    QCOMPARE(stored("brisko_token"), tokenAfter);
    // A record taken from the service is compared as JSON, since its text may order the keys
    // differently from kFresh. A cached record that stays must be the very text that was stored.
    if (userAfter == kFresh)
        QCOMPARE(QJsonDocument::fromJson(stored("brisko_user").toUtf8()), QJsonDocument::fromJson(kFresh.toUtf8()));
    else
        QCOMPARE(stored("brisko_user"), userAfter);
}

// The first answer is a 500 in each row, which leaves a cached sign-in that nobody has confirmed.
// The rows differ in the second answer: 200 brings the service's record, 401 signs out and 502
// changes nothing.
void TestSessionStore::revalidateAfterKeptSignIn_data()
{
    QTest::addColumn<int>("laterStatus");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("tokenAfter");

    QTest::newRow("confirmed later") << 200 << "fresh"
                                     << "tok";
    QTest::newRow("rejected later") << 401 << "" << kAbsent;
    QTest::newRow("still failing") << 502 << "cached"
                                   << "tok";
}

void TestSessionStore::revalidateAfterKeptSignIn()
{
    QFETCH(int, laterStatus);
    QFETCH(QString, username);
    QFETCH(QString, tokenAfter);

    m_storage->setValue("brisko_token", "tok");
    m_storage->setValue("brisko_user", kCached);
    RecordingServer server;
    QVERIFY(server.listen());
    const QByteArray later = laterStatus == 200 ? QByteArray(R"({"user":)" + kFresh.toUtf8() + "}") : QByteArray("{}");
    // Answers are used in order: the 500 meets the check made by restore(), the second one the
    // check made by revalidate().
    server.setAnswers({ { 500, "{}", false }, { laterStatus, later, false } });
    Window window = windowFor(server.baseUrl());
    window.session->restore();
    QTRY_VERIFY(!window.session->loading());
    QCOMPARE(window.session->user().username, QString("cached"));

    window.session->revalidate();
    // Needed for the 502 row, where the username is already the expected "cached": without this
    // wait the comparison below would pass even if revalidate() had sent nothing.
    QVERIFY(server.waitForRequests(2));
    QTRY_COMPARE(window.session->user().username, username);
    QCOMPARE(stored("brisko_token"), tokenAfter);
    // kAbsent describes storage only. A session without a token returns an empty string instead.
    QCOMPARE(window.session->token(), tokenAfter == kAbsent ? QString() : tokenAfter);
    QVERIFY(!window.session->loading());
}

void TestSessionStore::revalidateIsIdleWhenConfirmed()
{
    m_storage->setValue("brisko_token", "tok");
    m_storage->setValue("brisko_user", kCached);
    RecordingServer server;
    QVERIFY(server.listen());
    // The 200 confirms the sign-in during restore(), which leaves revalidate() nothing to ask.
    server.setAnswer({ 200, QByteArray(R"({"user":)" + kFresh.toUtf8() + "}"), false });
    Window window = windowFor(server.baseUrl());
    window.session->restore();
    QTRY_VERIFY(!window.session->loading());

    window.session->revalidate();
    // No signal tells that nothing happened, so the event loop runs for 200 ms to let an unwanted
    // request arrive. The one request counted is the one from restore().
    QTest::qWait(200);
    QCOMPARE(server.requests().size(), 1);
}

void TestSessionStore::loginSignsInAndStores()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    const TestService::Account alice = service.registerUser("alice");
    Window window = windowFor(service.baseUrl());
    window.session->restore();
    // Storage is empty, so loading has ended by the time restore() returns and no waiting is
    // needed.
    QVERIFY(!window.session->loading());

    // Whatever reacts to the new user can already send requests with the new token.
    QString tokenSeenOnUserChange;
    // Reading the storage inside the slot pins down the order: the token must be stored before
    // userChanged is emitted, or the comparison with the final token fails.
    connect(window.session.get(), &SessionStore::userChanged, this,
            [&] { tokenSeenOnUserChange = m_storage->value("brisko_token"); });

    const ReplyOutcome outcome = waitFor(window.session->login(alice.email, alice.password));
    QCOMPARE(outcome.finishedCount, 1);
    const QString token = window.session->token();
    QVERIFY(!token.isEmpty());
    // The token held is one the service issued for alice, and the user is the service's record of her.
    const auto me = service.request("GET", QStringLiteral("/auth/me"), token);
    QCOMPARE(me.status, 200);
    const QJsonObject serviceUser = me.body.toObject().value("user").toObject();
    QCOMPARE(serviceUser.value("email").toString(), alice.email);
    QCOMPARE(window.session->user(), User::fromJson(serviceUser));
    QVERIFY(window.session->signedIn());
    QCOMPARE(tokenSeenOnUserChange, token);
    QCOMPARE(m_storage->value("brisko_token"), token);
    // Compared with the service's whole object, so the stored record must keep every field that
    // was sent; as objects, because key order does not matter.
    QCOMPARE(QJsonDocument::fromJson(m_storage->value("brisko_user").toUtf8()).object(), serviceUser);

    // A call through the same client now succeeds, so the client uses the new token without being
    // rebuilt. The temporary FriendsApi lives until the end of the full expression, which covers
    // the wait.
    const auto friends = waitFor(FriendsApi(window.client.get()).getFriends());
    QCOMPARE(friends.finishedCount, 1);
}

void TestSessionStore::signInFailuresPassThrough_data()
{
    QTest::addColumn<bool>("registering");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("status");

    // The test passes an empty password in its login branch, so the address can be one that exists
    // and the 400 is due to the password.
    QTest::newRow("login without password") << false << "alice@brisko.test" << 400;
    QTest::newRow("register taken e-mail") << true << "alice@brisko.test" << 409;
    QTest::newRow("register invalid e-mail") << true << "not-an-address" << 400;
}

void TestSessionStore::signInFailuresPassThrough()
{
    QFETCH(bool, registering);
    QFETCH(QString, email);
    QFETCH(int, status);

    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    const TestService::Account alice = service.registerUser("alice");
    const TestService::Account bob = service.registerUser("bob");
    Window window = windowFor(service.baseUrl());
    // Bob is signed in first so that a failed attempt has something to damage: his user and token
    // must come through unchanged. Alice is registered only to have her address taken.
    signIn(window, bob);
    const User userBefore = window.session->user();
    const QString tokenBefore = window.session->token();

    const ReplyOutcome outcome =
        waitFor(registering ? window.session->registerAccount(email, "long-enough-pw", "newname")
                            : window.session->login(email, ""));
    // Unlike logout() and refreshUser(), these two calls hand the failure on, with the status and
    // the service's own text for the caller to show.
    QCOMPARE(outcome.failedCount, 1);
    QCOMPARE(outcome.error.status, status);
    QVERIFY(!outcome.error.serviceText().isEmpty());
    QCOMPARE(window.session->user(), userBefore);
    QCOMPARE(window.session->token(), tokenBefore);
    QCOMPARE(m_storage->value("brisko_token"), tokenBefore);
    Q_UNUSED(alice);
}

void TestSessionStore::registerSignsIn()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    Window window = windowFor(service.baseUrl());
    window.session->restore();

    // No login() follows: the answer to the registration alone must give the session its user and
    // token and store both.
    const ReplyOutcome outcome = waitFor(window.session->registerAccount("dana@brisko.test", "dana-password", "dana"));
    QCOMPARE(outcome.finishedCount, 1);
    QCOMPARE(window.session->user().username, QString("dana"));
    QVERIFY(!window.session->token().isEmpty());
    QCOMPARE(m_storage->value("brisko_token"), window.session->token());
    QCOMPARE(QJsonDocument::fromJson(m_storage->value("brisko_user").toUtf8()).object().value("email").toString(),
             QString("dana@brisko.test"));
}

void TestSessionStore::logoutEndsSignIn()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    const TestService::Account alice = service.registerUser("alice");
    Window window = windowFor(service.baseUrl());
    signIn(window, alice);
    // Kept aside because the session forgets its token on logout, while the last check still needs
    // it.
    const QString token = window.session->token();

    const ReplyOutcome outcome = waitFor(window.session->logout());
    QCOMPARE(outcome.finishedCount, 1);
    QVERIFY(!window.session->signedIn());
    QVERIFY(window.session->token().isEmpty());
    QVERIFY(!m_storage->contains("brisko_token"));
    QVERIFY(!m_storage->contains("brisko_user"));
    // The service must refuse the old token too, so logout() has to end the session there and not
    // merely forget it here.
    QCOMPARE(service.request("GET", "/auth/me", token).status, 401);
}

void TestSessionStore::logoutWithoutServiceStillSignsOut_data()
{
    QTest::addColumn<int>("peer");
    QTest::newRow("unreachable") << int(Unreachable);
    QTest::newRow("times out") << int(Silent);
    QTest::newRow("answers 500") << 500;
}

void TestSessionStore::logoutWithoutServiceStillSignsOut()
{
    QFETCH(int, peer);

    m_storage->setValue("brisko_token", "tok");
    m_storage->setValue("brisko_user", kCached);
    RecordingServer server;
    QVERIFY(server.listen());
    // The start-up check gets a 500 so the cached sign-in is kept; then the logout call fails.
    server.setAnswers({ { 500, "{}", false }, { peer > 0 ? peer : 200, "{}", peer == Silent } });
    // The short time-out of 300 ms keeps the silent row quick.
    Window window = windowFor(server.baseUrl(), 300);
    window.session->restore();
    QTRY_VERIFY(!window.session->loading());
    QVERIFY(window.session->signedIn());
    // The first window needed a server that answers, so it is replaced only now by one at a closed
    // port. The new window is not restored but shares the storage, and its logout() must clear the
    // two keys found there.
    if (peer == Unreachable)
        window = windowFor(TestService::closedPortUrl(), 300);

    const ReplyOutcome outcome = waitFor(window.session->logout());
    // The failed call is not handed on: the reply finishes as a success, and the local sign-out
    // happens whatever the service does.
    QCOMPARE(outcome.finishedCount, 1);
    QCOMPARE(outcome.failedCount, 0);
    QVERIFY(!window.session->signedIn());
    QVERIFY(window.session->token().isEmpty());
    QVERIFY(!m_storage->contains("brisko_token"));
    QVERIFY(!m_storage->contains("brisko_user"));
}

void TestSessionStore::refreshUserUpdatesRecord()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    const TestService::Account alice = service.registerUser("alice");
    Window window = windowFor(service.baseUrl());
    signIn(window, alice);

    // The bio is changed through the API and not through the session, so the session's record is
    // out of date until refreshUser() fetches it again.
    QVERIFY(waitFor(TransfersApi(window.client.get()).updateBio(alice.id, "New bio")).finishedCount);
    const ReplyOutcome outcome = waitFor(window.session->refreshUser());
    QCOMPARE(outcome.finishedCount, 1);
    QCOMPARE(window.session->user().bio, QString("New bio"));
    QCOMPARE(QJsonDocument::fromJson(m_storage->value("brisko_user").toUtf8()).object().value("bio").toString(),
             QString("New bio"));
}

void TestSessionStore::refreshUserSwallowsFailures()
{
    m_storage->setValue("brisko_token", "tok");
    m_storage->setValue("brisko_user", kCached);
    RecordingServer server;
    QVERIFY(server.listen());
    // The first answer confirms the cached record during restore(), and the 500 then meets
    // refreshUser().
    server.setAnswers({ { 200, QByteArray(R"({"user":)" + kCached.toUtf8() + "}"), false }, { 500, "{}", false } });
    Window window = windowFor(server.baseUrl());
    window.session->restore();
    QTRY_VERIFY(!window.session->loading());
    const User before = window.session->user();

    const ReplyOutcome outcome = waitFor(window.session->refreshUser());
    QCOMPARE(outcome.finishedCount, 1);
    QCOMPARE(outcome.failedCount, 0);
    // A default QJsonValue is null, so a swallowed failure reaches the caller as a success without
    // a value.
    QCOMPARE(outcome.result, QJsonValue());
    QCOMPARE(window.session->user(), before);
    // Confirming the sign-in has rewritten the stored record, so it is compared with the compact
    // form; kCached has its keys in another order.
    QCOMPARE(m_storage->value("brisko_user"), compact(before.toJson()));
}

void TestSessionStore::laterUnauthorizedSignsOut()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    const TestService::Account alice = service.registerUser("alice");
    Window window = windowFor(service.baseUrl());
    window.session->restore();
    signIn(window, alice);
    // The session ends on the service side (e.g. signed out elsewhere).
    QCOMPARE(service.request("POST", "/auth/logout", window.session->token()).status, 200);
    // Created after the sign-in, so it counts only changes caused by the 401 below.
    QSignalSpy loadingChanged(window.session.get(), &SessionStore::loadingChanged);

    // The session does not make this call; it only shares the client with it. The 401 must still
    // sign it out, and must have done so by the time the wait ends.
    const auto outcome = waitFor(FriendsApi(window.client.get()).getFriends());
    QCOMPARE(outcome.error.status, 401);
    QVERIFY(!window.session->signedIn());
    QVERIFY(window.session->token().isEmpty());
    QVERIFY(!window.session->loading());
    // Losing the sign-in must not put the session back into its start-up state.
    QCOMPARE(loadingChanged.count(), 0);
    QVERIFY(!m_storage->contains("brisko_token"));
}

// Runs the tests on a QCoreApplication, which gives network and timers an event loop without
// needing a display. The moc file is included below because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_sessionstore.moc"
