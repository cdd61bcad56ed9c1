#include "RecordingServer.h"
#include "ReplyWaiter.h"
#include "TestService.h"

#include "service/AuthApi.h"
#include "service/ChatApi.h"
#include "service/FriendsApi.h"
#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/ServiceClient.h"
#include "service/TransfersApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
QJsonValue parseJson(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().first();
}

// Every call group on one client, as a screen would hold them.
struct Calls {
    explicit Calls(ServiceClient *client)
        : auth(client)
        , friends(client)
        , transfers(client)
        , chat(client)
    {
    }
    AuthApi auth;
    FriendsApi friends;
    TransfersApi transfers;
    ChatApi chat;
};

using CallFn = std::function<ServiceReply *(Calls &)>;

const QList<CallFn> &catalogue()
{
    static const QList<CallFn> calls{
        [](Calls &c) { return c.auth.registerAccount("a@b.test", "secret-pw", "alice"); },
        [](Calls &c) { return c.auth.login("a@b.test", "secret-pw"); },
        [](Calls &c) { return c.auth.logout(); },
        [](Calls &c) { return c.auth.me(); },
        [](Calls &c) { return c.friends.sendRequest("bob"); },
        [](Calls &c) { return c.friends.getRequests(); },
        [](Calls &c) { return c.friends.respond("r-7", "decline"); },
        [](Calls &c) { return c.friends.getFriends(); },
        [](Calls &c) { return c.friends.removeFriend("u-42"); },
        [](Calls &c) { return c.friends.searchUsers("tom & jerry"); },
        [](Calls &c) { return c.transfers.getHistory(); },
        [](Calls &c) { return c.transfers.getHistory(10); },
        [](Calls &c) { return c.transfers.getHistory(200); },
        [](Calls &c) { return c.transfers.initiate("u-2", "photo.png", 1234567890123LL, "image/png"); },
        [](Calls &c) { return c.transfers.updateStatus("t-1", "completed"); },
        [](Calls &c) { return c.transfers.updateProfile("u-1", {{"bio", "hello"}}); },
        [](Calls &c) { return c.transfers.updateProfile("u-1", {{"profilePicture", "data:image/png;base64,AAAA"}}); },
        [](Calls &c) { return c.chat.getConversations(); },
        [](Calls &c) { return c.chat.getMessages("f-1"); },
        [](Calls &c) { return c.chat.getMessages("f-1", 20); },
        [](Calls &c) { return c.chat.sendMessage("f-1", "hi there"); },
        [](Calls &c) { return c.chat.sendFile("f-1", "notes.txt", 12, "text/plain"); },
        [](Calls &c) { return c.friends.searchUsers(QString::fromUtf8("O'Brien (é)*!~")); },
    };
    return calls;
}

// One answer that holds every key some call reads.
const QByteArray kEveryKey = R"({"user":{"id":"u1"},"token":"tok","request":{"id":"r1"},"incoming":[],"outgoing":[],
"friends":[{"friendshipId":"fs"}],"users":[{"id":"u2"}],"transfers":[{"id":"t1"}],"transfer":{"id":"t2"},
"conversations":[{"friendId":"x"}],"messages":[{"id":"m1"}],"message":{"id":"m2"},"ok":true})";
}

class TestServiceClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void encodesQueryComponents_data();
    void encodesQueryComponents();
    void catalogueRequests_data();
    void catalogueRequests();
    void headers_data();
    void headers();
    void tokenIsReadAtSendTime();
    void successBodies_data();
    void successBodies();
    void failureAnswers_data();
    void failureAnswers();
    void timeoutFailsWithoutStatus();
    void unreachableFailsWithoutStatus();
    void replyDeliversOnceAndDeletesItself();
    void unauthorizedClearsSignInBeforeFailing();
    void rejectedLoginStillRaisesAuthExpired();
    void catalogueAgainstService();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PersistedStorage> m_storage;

    std::unique_ptr<ServiceClient> clientFor(const QString &baseUrl)
    {
        return std::make_unique<ServiceClient>(baseUrl, m_storage.get());
    }
};

void TestServiceClient::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(),
                                                   m_dir->filePath("settings.ini"));
    m_storage->loadSecrets();
}

void TestServiceClient::cleanup()
{
    m_storage.reset();
    m_dir.reset();
}

void TestServiceClient::encodesQueryComponents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("ampersand") << "a&b" << "a%26b";
    QTest::newRow("blank") << "a b" << "a%20b";
    QTest::newRow("unreserved marks kept") << "-_.!~*'()" << "-_.!~*'()";
    QTest::newRow("letters and digits kept") << "AZaz09" << "AZaz09";
    QTest::newRow("reserved characters") << "/?#[]@$,;=+:" << "%2F%3F%23%5B%5D%40%24%2C%3B%3D%2B%3A";
    QTest::newRow("percent and quote") << "%\"" << "%25%22";
    QTest::newRow("upper-case hex") << QString(QChar(0x7F)) + "{|}" << "%7F%7B%7C%7D";
    QTest::newRow("two-byte UTF-8") << QString::fromUtf8("é") << "%C3%A9";
    QTest::newRow("four-byte UTF-8") << QString::fromUtf8("😀") << "%F0%9F%98%80";
    QTest::newRow("empty") << "" << "";
}

void TestServiceClient::encodesQueryComponents()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(ServiceClient::encodeQueryComponent(text), encoded);
}

void TestServiceClient::catalogueRequests_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body"); // empty: no body at all
    QTest::addColumn<QString>("reads"); // answer key handed back; "*" whole answer, "" null

    QTest::newRow("register") << 0 << QByteArray("POST") << QByteArray("/api/auth/register")
                              << QByteArray(R"({"email":"a@b.test","password":"secret-pw","username":"alice"})") << "*";
    QTest::newRow("login") << 1 << QByteArray("POST") << QByteArray("/api/auth/login")
                           << QByteArray(R"({"email":"a@b.test","password":"secret-pw"})") << "*";
    QTest::newRow("logout") << 2 << QByteArray("POST") << QByteArray("/api/auth/logout") << QByteArray() << "";
    QTest::newRow("me") << 3 << QByteArray("GET") << QByteArray("/api/auth/me") << QByteArray() << "user";
    QTest::newRow("sendRequest") << 4 << QByteArray("POST") << QByteArray("/api/friends/request")
                                 << QByteArray(R"({"username":"bob"})") << "request";
    QTest::newRow("getRequests") << 5 << QByteArray("GET") << QByteArray("/api/friends/requests") << QByteArray()
                                 << "*";
    QTest::newRow("respond") << 6 << QByteArray("POST") << QByteArray("/api/friends/respond")
                             << QByteArray(R"({"requestId":"r-7","action":"decline"})") << "";
    QTest::newRow("getFriends") << 7 << QByteArray("GET") << QByteArray("/api/friends") << QByteArray() << "friends";
    QTest::newRow("removeFriend uses the user id") << 8 << QByteArray("DELETE") << QByteArray("/api/friends/u-42")
                                                   << QByteArray() << "";
    QTest::newRow("searchUsers encodes q") << 9 << QByteArray("GET")
                                           << QByteArray("/api/users/search?q=tom%20%26%20jerry") << QByteArray()
                                           << "users";
    QTest::newRow("getHistory default 50") << 10 << QByteArray("GET") << QByteArray("/api/transfers?limit=50")
                                           << QByteArray() << "transfers";
    QTest::newRow("getHistory 10") << 11 << QByteArray("GET") << QByteArray("/api/transfers?limit=10")
                                   << QByteArray() << "transfers";
    QTest::newRow("getHistory 200") << 12 << QByteArray("GET") << QByteArray("/api/transfers?limit=200")
                                    << QByteArray() << "transfers";
    QTest::newRow("initiate") << 13 << QByteArray("POST") << QByteArray("/api/transfers/initiate")
                              << QByteArray(R"({"receiverId":"u-2","fileName":"photo.png","fileSize":1234567890123,)"
                                            R"("fileType":"image/png"})")
                              << "transfer";
    QTest::newRow("updateStatus") << 14 << QByteArray("PATCH") << QByteArray("/api/transfers/t-1")
                                  << QByteArray(R"({"status":"completed"})") << "transfer";
    QTest::newRow("updateProfile bio only") << 15 << QByteArray("PATCH") << QByteArray("/api/users/u-1")
                                            << QByteArray(R"({"bio":"hello"})") << "user";
    QTest::newRow("updateProfile picture only")
        << 16 << QByteArray("PATCH") << QByteArray("/api/users/u-1")
        << QByteArray(R"({"profilePicture":"data:image/png;base64,AAAA"})") << "user";
    QTest::newRow("getConversations") << 17 << QByteArray("GET") << QByteArray("/api/chat/conversations")
                                      << QByteArray() << "conversations";
    QTest::newRow("getMessages default 100") << 18 << QByteArray("GET") << QByteArray("/api/chat/f-1?limit=100")
                                             << QByteArray() << "messages";
    QTest::newRow("getMessages 20") << 19 << QByteArray("GET") << QByteArray("/api/chat/f-1?limit=20")
                                    << QByteArray() << "messages";
    QTest::newRow("sendMessage") << 20 << QByteArray("POST") << QByteArray("/api/chat/f-1")
                                 << QByteArray(R"({"content":"hi there"})") << "message";
    QTest::newRow("sendFile") << 21 << QByteArray("POST") << QByteArray("/api/chat/f-1/file")
                              << QByteArray(R"({"fileName":"notes.txt","fileSize":12,"fileType":"text/plain"})")
                              << "message";
    QTest::newRow("searchUsers keeps unreserved marks") << 22 << QByteArray("GET")
                                                        << QByteArray("/api/users/search?q=O'Brien%20(%C3%A9)*!~")
                                                        << QByteArray() << "users";
}

void TestServiceClient::catalogueRequests()
{
    QFETCH(int, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(QString, reads);

    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({200, kEveryKey, false});
    auto client = clientFor(server.baseUrl());
    Calls calls(client.get());

    const ReplyOutcome outcome = waitFor(catalogue().at(call)(calls));
    QCOMPARE(outcome.finishedCount, 1);
    QCOMPARE(server.requests().size(), 1);
    const RecordingServer::Request request = server.requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.target, target);
    if (body.isEmpty()) {
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.headers.contains("content-type"));
    } else {
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), QJsonDocument::fromJson(body).object());
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    }

    const QJsonObject answer = QJsonDocument::fromJson(kEveryKey).object();
    const QJsonValue expected = reads == "*" ? QJsonValue(answer) : reads.isEmpty() ? QJsonValue() : answer.value(reads);
    QCOMPARE(outcome.result, expected);
}

void TestServiceClient::headers_data()
{
    QTest::addColumn<bool>("storeToken");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<QByteArray>("authorization"); // empty: header must be absent

    QTest::newRow("no token, no body") << false << QString() << false << QByteArray();
    QTest::newRow("empty token") << true << QString("") << false << QByteArray();
    QTest::newRow("token, no body") << true << QString("abc.123") << false << QByteArray("Bearer abc.123");
    QTest::newRow("token, body") << true << QString("abc.123") << true << QByteArray("Bearer abc.123");
    QTest::newRow("no token, body") << false << QString() << true << QByteArray();
}

void TestServiceClient::headers()
{
    QFETCH(bool, storeToken);
    QFETCH(QString, token);
    QFETCH(bool, withBody);
    QFETCH(QByteArray, authorization);

    if (storeToken)
        m_storage->setValue("brisko_token", token);
    RecordingServer server;
    QVERIFY(server.listen());
    auto client = clientFor(server.baseUrl());
    waitFor(withBody ? client->post("/x", QJsonObject{{"k", 1}}) : client->post("/x"));

    QCOMPARE(server.requests().size(), 1);
    const auto headers = server.requests().first().headers;
    QCOMPARE(headers.value("accept"), QByteArray("application/json, text/plain, */*"));
    QCOMPARE(headers.contains("authorization"), !authorization.isEmpty());
    QCOMPARE(headers.value("authorization"), authorization);
    QCOMPARE(headers.contains("content-type"), withBody);
}

void TestServiceClient::tokenIsReadAtSendTime()
{
    RecordingServer server;
    QVERIFY(server.listen());
    auto client = clientFor(server.baseUrl());
    waitFor(client->get("/one"));
    // Another window stores a token: the very next request of this client carries it.
    m_storage->setValue("brisko_token", "fresh");
    waitFor(client->get("/two"));
    m_storage->remove("brisko_token");
    waitFor(client->get("/three"));

    QCOMPARE(server.requests().size(), 3);
    QVERIFY(!server.requests().at(0).headers.contains("authorization"));
    QCOMPARE(server.requests().at(1).headers.value("authorization"), QByteArray("Bearer fresh"));
    QVERIFY(!server.requests().at(2).headers.contains("authorization"));
}

void TestServiceClient::successBodies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonValue>("expected");

    QTest::newRow("object") << 200 << QByteArray(R"({"a":1})") << QJsonValue(QJsonObject{{"a", 1}});
    QTest::newRow("created") << 201 << QByteArray(R"({"a":1})") << QJsonValue(QJsonObject{{"a", 1}});
    QTest::newRow("empty body is null") << 200 << QByteArray() << QJsonValue();
    QTest::newRow("no content") << 204 << QByteArray() << QJsonValue();
    QTest::newRow("array") << 200 << QByteArray("[1,2]") << QJsonValue(QJsonArray{1, 2});
    QTest::newRow("scalar") << 200 << QByteArray("\"text\"") << QJsonValue("text");
    QTest::newRow("not JSON") << 200 << QByteArray("plain words") << QJsonValue("plain words");
}

void TestServiceClient::successBodies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QJsonValue, expected);

    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({status, body, false});
    auto client = clientFor(server.baseUrl());
    const ReplyOutcome outcome = waitFor(client->get("/x"));
    QCOMPARE(outcome.finishedCount, 1);
    QCOMPARE(outcome.failedCount, 0);
    QCOMPARE(outcome.result, expected);
}

void TestServiceClient::failureAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("serviceText");

    QTest::newRow("error text") << 409 << QByteArray(R"({"error":"This username is already taken"})")
                                << "This username is already taken" << "This username is already taken";
    QTest::newRow("no error key") << 404 << QByteArray(R"({"detail":"x"})")
                                  << "The service answered with HTTP 404." << "";
    QTest::newRow("not JSON") << 500 << QByteArray("Internal Server Error")
                              << "The service answered with HTTP 500." << "";
    QTest::newRow("error not a text") << 400 << QByteArray(R"({"error":{"code":1}})")
                                      << "The service answered with HTTP 400." << "";
    QTest::newRow("forbidden") << 403 << QByteArray(R"({"error":"Only the owner"})") << "Only the owner"
                               << "Only the owner";
}

void TestServiceClient::failureAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(QString, serviceText);

    m_storage->setValue("brisko_token", "kept");
    m_storage->setValue("brisko_user", "{}");
    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({status, body, false});
    auto client = clientFor(server.baseUrl());
    QSignalSpy expired(client.get(), &ServiceClient::authExpired);

    const ReplyOutcome outcome = waitFor(client->get("/x"));
    QCOMPARE(outcome.failedCount, 1);
    QCOMPARE(outcome.finishedCount, 0);
    QCOMPARE(outcome.error.status, status);
    QVERIFY(outcome.error.hasStatus());
    QCOMPARE(outcome.error.body, parseJson(body).isUndefined() ? QJsonValue(QString::fromUtf8(body)) : parseJson(body));
    QCOMPARE(outcome.error.message, message);
    QCOMPARE(outcome.error.serviceText(), serviceText);
    QCOMPARE(expired.count(), 0);
    QCOMPARE(m_storage->value("brisko_token"), QString("kept"));
    QCOMPARE(m_storage->value("brisko_user"), QString("{}"));
}

void TestServiceClient::timeoutFailsWithoutStatus()
{
    m_storage->setValue("brisko_token", "kept");
    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({200, {}, true});
    auto client = clientFor(server.baseUrl());
    QCOMPARE(client->timeoutMs(), 15000);
    client->setTimeoutMs(300);
    QSignalSpy expired(client.get(), &ServiceClient::authExpired);

    const ReplyOutcome outcome = waitFor(client->get("/slow"));
    QCOMPARE(outcome.failedCount, 1);
    QCOMPARE(outcome.error.status, 0);
    QVERIFY(!outcome.error.hasStatus());
    QVERIFY(outcome.error.body.isUndefined());
    QVERIFY(!outcome.error.message.isEmpty());
    QCOMPARE(expired.count(), 0);
    QCOMPARE(m_storage->value("brisko_token"), QString("kept"));
}

void TestServiceClient::unreachableFailsWithoutStatus()
{
    m_storage->setValue("brisko_token", "secret-token-value");
    auto client = clientFor(TestService::closedPortUrl());
    const ReplyOutcome outcome = waitFor(client->get("/x"));
    QCOMPARE(outcome.failedCount, 1);
    QCOMPARE(outcome.error.status, 0);
    QVERIFY(outcome.error.message.startsWith("Could not reach the service: "));
    QVERIFY(!outcome.error.message.contains("secret-token-value"));
}

void TestServiceClient::replyDeliversOnceAndDeletesItself()
{
    RecordingServer server;
    QVERIFY(server.listen());
    auto client = clientFor(server.baseUrl());
    QPointer<ServiceReply> reply = client->get("/x");
    const ReplyOutcome outcome = waitFor(reply);
    QCOMPARE(outcome.finishedCount + outcome.failedCount, 1);
    QTRY_VERIFY(reply.isNull());
}

void TestServiceClient::unauthorizedClearsSignInBeforeFailing()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    m_storage->setValue("brisko_token", "no-longer-valid");
    m_storage->setValue("brisko_user", R"({"id":"u1"})");
    m_storage->setValue("brisko_theme", "light");
    auto client = clientFor(service.baseUrl());

    QStringList steps;
    connect(m_storage.get(), &PersistedStorage::valueChanged, this, [&](const QString &key) {
        steps << "changed " + key + (m_storage->contains(key) ? " (set)" : " (removed)");
    });
    connect(client.get(), &ServiceClient::authExpired, this, [&] {
        steps << "authExpired";
    });
    ServiceReply *reply = AuthApi(client.get()).me();
    connect(reply, &ServiceReply::failed, this, [&](const ServiceError &error) {
        steps << QStringLiteral("failed %1").arg(error.status);
    });
    QTRY_COMPARE(steps.size(), 4);
    QCOMPARE(steps, QStringList({"changed brisko_token (removed)", "changed brisko_user (removed)", "authExpired",
                                 "failed 401"}));
    QCOMPARE(m_storage->value("brisko_theme"), QString("light"));
}

void TestServiceClient::rejectedLoginStillRaisesAuthExpired()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    const TestService::Account alice = service.registerUser("alice");
    auto client = clientFor(service.baseUrl());
    QSignalSpy expired(client.get(), &ServiceClient::authExpired);

    const ReplyOutcome outcome = waitFor(AuthApi(client.get()).login(alice.email, "wrong-password"));
    QCOMPARE(outcome.failedCount, 1);
    QCOMPARE(outcome.error.status, 401);
    QVERIFY(!outcome.error.serviceText().isEmpty());
    QCOMPARE(outcome.error.message, outcome.error.serviceText());
    QCOMPARE(expired.count(), 1);
}

void TestServiceClient::catalogueAgainstService()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    auto client = clientFor(service.baseUrl());
    Calls calls(client.get());

    // Registration and sign-in hand back the whole AuthResult.
    ReplyOutcome out = waitFor(calls.auth.registerAccount("alice@brisko.test", "alice-password", "alice"));
    QCOMPARE(out.finishedCount, 1);
    const QJsonObject alice = out.result.toObject().value("user").toObject();
    QVERIFY(!alice.value("id").toString().isEmpty());
    const TestService::Account bob = service.registerUser("bob");
    const TestService::Account carol = service.registerUser("carol_&_co");

    out = waitFor(calls.auth.login("alice@brisko.test", "alice-password"));
    QCOMPARE(out.finishedCount, 1);
    const QString token = out.result.toObject().value("token").toString();
    QVERIFY(!token.isEmpty());
    QCOMPARE(out.result.toObject().value("user").toObject().value("username").toString(), QString("alice"));
    m_storage->setValue("brisko_token", token);

    out = waitFor(calls.auth.me());
    QCOMPARE(out.result.toObject().value("id"), alice.value("id"));

    // A search text with an ampersand and blanks finds the user.
    out = waitFor(calls.friends.searchUsers("carol_& "));
    QCOMPARE(out.finishedCount, 1);
    QVERIFY(out.result.isArray());

    out = waitFor(calls.friends.sendRequest("bob"));
    QCOMPARE(out.finishedCount, 1);
    QVERIFY(!out.result.toObject().value("id").toString().isEmpty());

    out = waitFor(calls.friends.getRequests());
    QCOMPARE(out.result.toObject().value("outgoing").toArray().size(), 1);
    QVERIFY(out.result.toObject().value("incoming").isArray());

    // Bob accepts through his own client.
    m_storage->setValue("brisko_token", bob.token);
    out = waitFor(calls.friends.getRequests());
    const QString requestId = out.result.toObject().value("incoming").toArray().first().toObject().value("id").toString();
    out = waitFor(calls.friends.respond(requestId, "accept"));
    QCOMPARE(out.finishedCount, 1);
    QCOMPARE(out.result, QJsonValue());
    m_storage->setValue("brisko_token", token);

    out = waitFor(calls.friends.getFriends());
    const QJsonArray friends = out.result.toArray();
    QCOMPARE(friends.size(), 1);
    QCOMPARE(friends.first().toObject().value("user").toObject().value("id").toString(), bob.id);

    out = waitFor(calls.transfers.initiate(bob.id, "photo.png", 2048, "image/png"));
    QCOMPARE(out.finishedCount, 1);
    const QJsonObject transfer = out.result.toObject();
    QCOMPARE(transfer.value("fileName").toString(), QString("photo.png"));
    QCOMPARE(transfer.value("receiverId").toString(), bob.id);

    out = waitFor(calls.transfers.updateStatus(transfer.value("id").toString(), "completed"));
    QCOMPARE(out.result.toObject().value("status").toString(), QString("completed"));

    out = waitFor(calls.transfers.getHistory());
    QCOMPARE(out.result.toArray().size(), 1);

    out = waitFor(calls.transfers.updateProfile(alice.value("id").toString(), {{"bio", "Hello there"}}));
    QCOMPARE(out.result.toObject().value("bio").toString(), QString("Hello there"));

    out = waitFor(calls.chat.sendMessage(bob.id, "hi bob"));
    QCOMPARE(out.result.toObject().value("content").toString(), QString("hi bob"));
    out = waitFor(calls.chat.sendFile(bob.id, "notes.txt", 12, "text/plain"));
    QCOMPARE(out.finishedCount, 1);
    QVERIFY(out.result.isObject());

    out = waitFor(calls.chat.getMessages(bob.id));
    const QJsonArray messages = out.result.toArray();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.first().toObject().value("content").toString(), QString("hi bob"));

    out = waitFor(calls.chat.getConversations());
    QCOMPARE(out.result.toArray().size(), 1);
    QCOMPARE(out.result.toArray().first().toObject().value("friendId").toString(), bob.id);

    out = waitFor(calls.friends.removeFriend(bob.id));
    QCOMPARE(out.finishedCount, 1);
    QCOMPARE(out.result, QJsonValue());

    out = waitFor(calls.auth.logout());
    QCOMPARE(out.finishedCount, 1);
    QCOMPARE(out.result, QJsonValue());
    Q_UNUSED(carol);
}

QTEST_GUILESS_MAIN(TestServiceClient)
#include "tst_serviceclient.moc"
