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
// Wraps the text in brackets because a bare scalar is then parsed like an object or array: "text"
// in quotes becomes a one-element array whose first value is the string. Text that is not JSON
// gives an empty document, so first() on the empty array returns Undefined, which callers can tell
// apart from a JSON null.
QJsonValue parseJson(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().first();
}

// Every call group on one client, as a screen would hold them.
struct Calls {
    // Hands the same client to the four groups, so they share its base URL, timeout and storage.
    // The tests declare the client before this struct, so the groups are destroyed first.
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

// One call as sent: its reply, and a short description of what it handed back to the caller.
struct Call {
    ServiceReply *reply;
    // Shared because a Call is returned by value long before the answer arrives: the callback
    // holds its own copy of the pointer and writes to the same string later. It stays empty when
    // no callback is attached, which is what the table expects of calls that hand back nothing.
    std::shared_ptr<QString> handedBack = std::make_shared<QString>();
};

// For calls without a typed result; handedBack keeps its empty default.
Call plain(ServiceReply *reply)
{
    return { reply };
}

// Attaches the describer before returning, and so before the caller starts to wait and the answer
// can be delivered. Both the string pointer and the describer are captured by value, since this
// function's locals are gone by the time the callback runs. T is deduced from the reply, so a
// describer that takes the wrong type does not compile.
template <typename T, typename Describe> Call typed(const TypedReply<T> &reply, Describe describe)
{
    Call call { reply.reply() };
    reply.onFinished(reply.reply(), [text = call.handedBack, describe](const T &value) { *text = describe(value); });
    return call;
}

template <typename T> QString firstId(const QList<T> &list)
{
    // An empty list gives a visible marker, because an empty string already stands for a call that
    // hands back nothing.
    return list.isEmpty() ? QStringLiteral("(none)") : list.first().id;
}

// Joins both parts so that one comparison covers them: user u1 with token tok gives "u1 tok", and
// losing either part changes the text.
QString signInText(const AuthApi::SignIn &signIn)
{
    return signIn.user.id + u' ' + signIn.token;
}

QString userId(const User &user)
{
    return user.id;
}

QString recordId(const TransferRecord &record)
{
    return record.id;
}

QString messageId(const ChatMessage &message)
{
    return message.id;
}

using CallFn = std::function<Call(Calls &)>;

// The position in this list is the key by which the rows of catalogueRequests_data pick a call,
// from 0 for registerAccount to 22 for the last search. Add new calls at the end; inserting one in
// the middle shifts the later positions and pairs rows with the wrong call.
const QList<CallFn> &catalogue()
{
    // Holds functions rather than replies, so building the list sends nothing. A request goes out
    // when a test invokes an entry with its own Calls.
    static const QList<CallFn> calls {
        [](Calls &c) { return typed(c.auth.registerAccount("a@b.test", "secret-pw", "alice"), &signInText); },
        [](Calls &c) { return typed(c.auth.login("a@b.test", "secret-pw"), &signInText); },
        [](Calls &c) { return plain(c.auth.logout()); },
        [](Calls &c) { return typed(c.auth.me(), &userId); },
        [](Calls &c) { return typed(c.friends.sendRequest("bob"), [](const Friendship &f) { return f.id; }); },
        [](Calls &c) {
            // Reports the two counts, since both lists are empty in the shared answer and have no
            // first id to show.
            return typed(c.friends.getRequests(), [](const FriendsApi::Requests &requests) {
                return QStringLiteral("%1 in, %2 out").arg(requests.incoming.size()).arg(requests.outgoing.size());
            });
        },
        [](Calls &c) { return plain(c.friends.respond("r-7", "decline")); },
        [](Calls &c) { return typed(c.friends.getFriends(), &firstId<Friendship>); },
        [](Calls &c) { return plain(c.friends.removeFriend("u-42")); },
        [](Calls &c) { return typed(c.friends.searchUsers("tom & jerry"), &firstId<User>); },
        [](Calls &c) { return typed(c.transfers.getHistory(), &firstId<TransferRecord>); },
        [](Calls &c) { return typed(c.transfers.getHistory(10), &firstId<TransferRecord>); },
        [](Calls &c) { return typed(c.transfers.getHistory(200), &firstId<TransferRecord>); },
        [](Calls &c) {
            // The size is larger than 32 bits can hold (4294967295 at most) yet below 2^53, so it
            // shows that a large file size reaches the JSON body unchanged.
            return typed(c.transfers.initiate("u-2", "photo.png", 1234567890123LL, "image/png"),
                         [](const std::optional<TransferRecord> &record) {
                             // The record is optional here, unlike in updateStatus, so its absence
                             // needs a text of its own before the id can be read.
                             return record ? record->id : QStringLiteral("(none)");
                         });
        },
        [](Calls &c) { return typed(c.transfers.updateStatus("t-1", "completed"), &recordId); },
        [](Calls &c) { return typed(c.transfers.updateBio("u-1", "hello"), &userId); },
        [](Calls &c) { return typed(c.transfers.updateProfilePicture("u-1", "data:image/png;base64,AAAA"), &userId); },
        [](Calls &c) {
            return typed(c.chat.getConversations(), [](const QList<Conversation> &list) {
                return list.isEmpty() ? QStringLiteral("(none)") : list.first().friendId;
            });
        },
        [](Calls &c) { return typed(c.chat.getMessages("f-1"), &firstId<ChatMessage>); },
        [](Calls &c) { return typed(c.chat.getMessages("f-1", 20), &firstId<ChatMessage>); },
        [](Calls &c) { return typed(c.chat.sendMessage("f-1", "hi there"), &messageId); },
        [](Calls &c) { return typed(c.chat.sendFile("f-1", "notes.txt", 12, "text/plain"), &messageId); },
        [](Calls &c) { return typed(c.friends.searchUsers(QString::fromUtf8("O'Brien (é)*!~")), &firstId<User>); },
    };
    return calls;
}

// One answer that holds every key some call reads.
const QByteArray kEveryKey = R"({"user":{"id":"u1"},"token":"tok","request":{"id":"r1"},"incoming":[],"outgoing":[],
"friends":[{"friendshipId":"fs"}],"users":[{"id":"u2"}],"transfers":[{"id":"t1"}],"transfer":{"id":"t2"},
"conversations":[{"friendId":"x"}],"messages":[{"id":"m1"}],"message":{"id":"m2"},"ok":true})";
} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. A renamed test therefore needs its data slot renamed with it.
class TestServiceClient : public QObject
{
    Q_OBJECT

private slots:
    // Run by Qt Test around each row of a test, not once per class, so no row sees values stored
    // by another.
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
    void cutOffAnswerFailsWithoutStatus();
    void redirectElsewhereCarriesNoSecrets_data();
    void redirectElsewhereCarriesNoSecrets();
    void replyDeliversOnceAndDeletesItself();
    void unauthorizedClearsSignInBeforeFailing();
    void rejectedLoginStillRaisesAuthExpired();
    void catalogueAgainstService();

private:
    // Declared before the storage so that implicit destruction, which goes in reverse order, also
    // drops the storage while its directory still exists.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PersistedStorage> m_storage;

    // The client gets a plain pointer to the storage and does not own it. Tests keep the returned
    // client in a local variable, so it is gone before cleanup() destroys the storage.
    std::unique_ptr<ServiceClient> clientFor(const QString &baseUrl)
    {
        return std::make_unique<ServiceClient>(baseUrl, m_storage.get());
    }
};

void TestServiceClient::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The settings path lies inside the temporary directory, so the directory has to be created
    // first. The in-memory keyring backend is handed over to the storage, which owns it from here
    // on.
    m_storage =
        std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(), m_dir->filePath("settings.ini"));
    // Done here so that it precedes any value a test stores and any request that looks for a
    // token.
    m_storage->loadSecrets();
}

void TestServiceClient::cleanup()
{
    // The storage goes before the directory that holds its settings file; the other way round the
    // file's directory would vanish beneath a live object.
    m_storage.reset();
    m_dir.reset();
}

// The expected set is that of JavaScript's encodeURIComponent: letters, digits and the marks - _ .
// ! ~ * ' ( ) stay as they are, and the rest becomes percent-encoded UTF-8 with upper-case hex
// digits.
void TestServiceClient::encodesQueryComponents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("ampersand") << "a&b"
                               << "a%26b";
    // A blank must become %20, not the plus sign of form encoding; a literal plus is itself
    // encoded as %2B in a row below.
    QTest::newRow("blank") << "a b"
                           << "a%20b";
    QTest::newRow("unreserved marks kept") << "-_.!~*'()"
                                           << "-_.!~*'()";
    QTest::newRow("letters and digits kept") << "AZaz09"
                                             << "AZaz09";
    QTest::newRow("reserved characters") << "/?#[]@$,;=+:"
                                         << "%2F%3F%23%5B%5D%40%24%2C%3B%3D%2B%3A";
    // The percent sign has to be encoded too, otherwise a search for the text %41 would be read by
    // the receiver as the letter A.
    QTest::newRow("percent and quote") << "%\""
                                       << "%25%22";
    QTest::newRow("upper-case hex") << QString(QChar(0x7F)) + "{|}"
                                    << "%7F%7B%7C%7D";
    QTest::newRow("two-byte UTF-8") << QString::fromUtf8("é") << "%C3%A9";
    // This character takes two UTF-16 units in a QString. They must be encoded together as one
    // code point, giving four bytes; encoding the halves separately would not be valid UTF-8.
    QTest::newRow("four-byte UTF-8") << QString::fromUtf8("😀") << "%F0%9F%98%80";
    QTest::newRow("empty") << ""
                           << "";
}

void TestServiceClient::encodesQueryComponents()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(ServiceClient::encodeQueryComponent(text), encoded);
}

// The number that opens a row is a position in catalogue(), so the two lists have to be changed
// together. Several rows differ just in an argument, to pin down defaults and the encoding of the
// query.
void TestServiceClient::catalogueRequests_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("body"); // empty: no body at all
    QTest::addColumn<QString>("handsBack"); // what the caller gets, read from kEveryKey; "" for null

    QTest::newRow("register") << 0 << QByteArray("POST") << QByteArray("/api/auth/register")
                              << QByteArray(R"({"email":"a@b.test","password":"secret-pw","username":"alice"})")
                              << "u1 tok";
    QTest::newRow("login") << 1 << QByteArray("POST") << QByteArray("/api/auth/login")
                           << QByteArray(R"({"email":"a@b.test","password":"secret-pw"})") << "u1 tok";
    QTest::newRow("logout") << 2 << QByteArray("POST") << QByteArray("/api/auth/logout") << QByteArray() << "";
    QTest::newRow("me") << 3 << QByteArray("GET") << QByteArray("/api/auth/me") << QByteArray() << "u1";
    QTest::newRow("sendRequest") << 4 << QByteArray("POST") << QByteArray("/api/friends/request")
                                 << QByteArray(R"({"username":"bob"})") << "r1";
    QTest::newRow("getRequests") << 5 << QByteArray("GET") << QByteArray("/api/friends/requests") << QByteArray()
                                 << "0 in, 0 out";
    QTest::newRow("respond") << 6 << QByteArray("POST") << QByteArray("/api/friends/respond")
                             << QByteArray(R"({"requestId":"r-7","action":"decline"})") << "";
    QTest::newRow("getFriends") << 7 << QByteArray("GET") << QByteArray("/api/friends") << QByteArray() << "fs";
    // The id lands in the path and there is no request body, so the empty body column also demands
    // that no content type is sent.
    QTest::newRow("removeFriend uses the user id")
        << 8 << QByteArray("DELETE") << QByteArray("/api/friends/u-42") << QByteArray() << "";
    QTest::newRow("searchUsers encodes q")
        << 9 << QByteArray("GET") << QByteArray("/api/users/search?q=tom%20%26%20jerry") << QByteArray() << "u2";
    // The caller passes no limit, yet the request must still state it: the default is filled in on
    // this side rather than left to the service.
    QTest::newRow("getHistory default 50")
        << 10 << QByteArray("GET") << QByteArray("/api/transfers?limit=50") << QByteArray() << "t1";
    QTest::newRow("getHistory 10") << 11 << QByteArray("GET") << QByteArray("/api/transfers?limit=10") << QByteArray()
                                   << "t1";
    QTest::newRow("getHistory 200") << 12 << QByteArray("GET") << QByteArray("/api/transfers?limit=200") << QByteArray()
                                    << "t1";
    QTest::newRow("initiate") << 13 << QByteArray("POST") << QByteArray("/api/transfers/initiate")
                              << QByteArray(R"({"receiverId":"u-2","fileName":"photo.png","fileSize":1234567890123,)"
                                            R"("fileType":"image/png"})")
                              << "t2";
    QTest::newRow("updateStatus") << 14 << QByteArray("PATCH") << QByteArray("/api/transfers/t-1")
                                  << QByteArray(R"({"status":"completed"})") << "t2";
    // Just the changed field may appear in the body. Both profile rows use the same path and
    // method, so an extra empty picture or bio here would be sent as a change to the other field.
    QTest::newRow("updateProfile bio only")
        << 15 << QByteArray("PATCH") << QByteArray("/api/users/u-1") << QByteArray(R"({"bio":"hello"})") << "u1";
    QTest::newRow("updateProfile picture only")
        << 16 << QByteArray("PATCH") << QByteArray("/api/users/u-1")
        << QByteArray(R"({"profilePicture":"data:image/png;base64,AAAA"})") << "u1";
    QTest::newRow("getConversations") << 17 << QByteArray("GET") << QByteArray("/api/chat/conversations")
                                      << QByteArray() << "x";
    QTest::newRow("getMessages default 100")
        << 18 << QByteArray("GET") << QByteArray("/api/chat/f-1?limit=100") << QByteArray() << "m1";
    QTest::newRow("getMessages 20") << 19 << QByteArray("GET") << QByteArray("/api/chat/f-1?limit=20") << QByteArray()
                                    << "m1";
    QTest::newRow("sendMessage") << 20 << QByteArray("POST") << QByteArray("/api/chat/f-1")
                                 << QByteArray(R"({"content":"hi there"})") << "m2";
    QTest::newRow("sendFile") << 21 << QByteArray("POST") << QByteArray("/api/chat/f-1/file")
                              << QByteArray(R"({"fileName":"notes.txt","fileSize":12,"fileType":"text/plain"})")
                              << "m2";
    // The target is compared as it arrived on the wire, so building the URL must neither undo the
    // encoding nor apply it twice; a second pass would turn %20 into %2520.
    QTest::newRow("searchUsers keeps unreserved marks")
        << 22 << QByteArray("GET") << QByteArray("/api/users/search?q=O'Brien%20(%C3%A9)*!~") << QByteArray() << "u2";
}

void TestServiceClient::catalogueRequests()
{
    QFETCH(int, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(QString, handsBack);

    RecordingServer server;
    QVERIFY(server.listen());
    // Set before the call is made. One answer serves the whole table because a call picks out its
    // own keys and ignores the others.
    server.setAnswer({ 200, kEveryKey, false });
    auto client = clientFor(server.baseUrl());
    Calls calls(client.get());

    // Invoking the entry sends the request and attaches the describer; nothing can be delivered
    // until waitFor runs the event loop on the next line.
    const Call sent = catalogue().at(call)(calls);
    const ReplyOutcome outcome = waitFor(sent.reply);
    QCOMPARE(outcome.finishedCount, 1);
    QCOMPARE(server.requests().size(), 1);
    const RecordingServer::Request request = server.requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.target, target);
    // An empty column means that the request has no body, in which case a content type header
    // would be wrong as well.
    if (body.isEmpty()) {
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.headers.contains("content-type"));
    } else {
        // Compares parsed objects, so key order and spacing do not matter, while a missing, extra
        // or differently typed field does. A string "12" in place of the number 12 would fail.
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), QJsonDocument::fromJson(body).object());
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    }

    // Read after the wait, when the callback has filled the shared string. The earlier check that
    // the reply finished once rules out a failed call passing with an empty text.
    QCOMPARE(*sent.handedBack, handsBack);
    // A call that hands back nothing hands back null rather than the answer.
    if (handsBack.isEmpty())
        QCOMPARE(outcome.result, QJsonValue());
}

void TestServiceClient::headers_data()
{
    // Kept apart from the token text so that a token stored as an empty string can be told from no
    // stored token at all. Both must lead to a request without an authorization header.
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
    // The two overloads of post differ in whether a body is sent, and the content type must follow
    // that and not the method.
    waitFor(withBody ? client->post("/x", QJsonObject { { "k", 1 } }) : client->post("/x"));

    QCOMPARE(server.requests().size(), 1);
    const auto headers = server.requests().first().headers;
    QCOMPARE(headers.value("accept"), QByteArray("application/json, text/plain, */*"));
    // Presence is checked apart from the value, because an empty value alone would not tell an
    // absent header from one sent empty.
    QCOMPARE(headers.contains("authorization"), !authorization.isEmpty());
    QCOMPARE(headers.value("authorization"), authorization);
    QCOMPARE(headers.contains("content-type"), withBody);
}

// One client sends three requests while the token appears and disappears in storage. A client that
// kept a copy of the token from its construction would fail on the second request, and one that
// kept it from the last send would fail on the third.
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

// A body that parses as JSON arrives as that value, whatever its kind. An empty one arrives as
// null rather than as an empty string, and text that does not parse arrives as a plain string.
void TestServiceClient::successBodies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonValue>("expected");

    QTest::newRow("object") << 200 << QByteArray(R"({"a":1})") << QJsonValue(QJsonObject { { "a", 1 } });
    QTest::newRow("created") << 201 << QByteArray(R"({"a":1})") << QJsonValue(QJsonObject { { "a", 1 } });
    QTest::newRow("empty body is null") << 200 << QByteArray() << QJsonValue();
    QTest::newRow("no content") << 204 << QByteArray() << QJsonValue();
    QTest::newRow("array") << 200 << QByteArray("[1,2]") << QJsonValue(QJsonArray { 1, 2 });
    // The quotes belong to the JSON and are gone from the result, whereas the row below has no
    // quotes and comes through as raw text. Both end up as strings, so a caller cannot tell them
    // apart.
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
    server.setAnswer({ status, body, false });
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
    QTest::addColumn<QByteArray>("retryAfter");
    QTest::addColumn<int>("retryAfterSecs");

    QTest::newRow("error text") << 409 << QByteArray(R"({"error":"This username is already taken"})")
                                << "This username is already taken"
                                << "This username is already taken" << QByteArray() << 0;
    QTest::newRow("no error key") << 404 << QByteArray(R"({"detail":"x"})") << "The service answered with HTTP 404."
                                  << "" << QByteArray() << 0;
    QTest::newRow("not JSON") << 500 << QByteArray("Internal Server Error") << "The service answered with HTTP 500."
                              << "" << QByteArray() << 0;
    QTest::newRow("error not a text") << 400 << QByteArray(R"({"error":{"code":1}})")
                                      << "The service answered with HTTP 400."
                                      << "" << QByteArray() << 0;
    QTest::newRow("forbidden") << 403 << QByteArray(R"({"error":"Only the owner"})") << "Only the owner"
                               << "Only the owner" << QByteArray() << 0;
    QTest::newRow("held back") << 429 << QByteArray(R"({"error":"Too many messages — try again in 12 s"})")
                               << "Too many messages — try again in 12 s"
                               << "Too many messages — try again in 12 s" << QByteArray("12") << 12;
    QTest::newRow("held back until a date") << 429 << QByteArray(R"({"error":"Slow down"})") << "Slow down"
                                            << "Slow down" << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") << 0;
}

void TestServiceClient::failureAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(QString, serviceText);
    QFETCH(QByteArray, retryAfter);
    QFETCH(int, retryAfterSecs);

    m_storage->setValue("brisko_token", "kept");
    m_storage->setValue("brisko_user", "{}");
    RecordingServer server;
    QVERIFY(server.listen());
    RecordingServer::Answer answer { status, body, false };
    answer.retryAfter = retryAfter;
    server.setAnswer(answer);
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
    QCOMPARE(outcome.error.retryAfterSecs, retryAfterSecs);
    QCOMPARE(expired.count(), 0);
    QCOMPARE(m_storage->value("brisko_token"), QString("kept"));
    QCOMPARE(m_storage->value("brisko_user"), QString("{}"));
}

void TestServiceClient::timeoutFailsWithoutStatus()
{
    m_storage->setValue("brisko_token", "kept");
    RecordingServer server;
    QVERIFY(server.listen());
    // The third field is what withholds the answer here; the other tests pass false for it.
    server.setAnswer({ 200, {}, true });
    auto client = clientFor(server.baseUrl());
    // Checks the default before overriding it; 300 ms then keeps the test from waiting 15 seconds.
    QCOMPARE(client->timeoutMs(), 15000);
    client->setTimeoutMs(300);
    QSignalSpy expired(client.get(), &ServiceClient::authExpired);

    const ReplyOutcome outcome = waitFor(client->get("/slow"));
    QCOMPARE(outcome.failedCount, 1);
    // Zero stands for "no HTTP answer", and hasStatus() must agree with it. Callers can so tell a
    // network failure from an answer the service gave.
    QCOMPARE(outcome.error.status, 0);
    QVERIFY(!outcome.error.hasStatus());
    // Undefined rather than null: no body was received, which differs from a body that is JSON
    // null.
    QVERIFY(outcome.error.body.isUndefined());
    QVERIFY(!outcome.error.message.isEmpty());
    // A slow service says nothing about whether the token is valid, so the user must stay signed
    // in.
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
    // The fixed opening is followed by a variable reason. The next check makes sure that the
    // stored token does not end up in that text, which may be shown or logged.
    QVERIFY(outcome.error.message.startsWith("Could not reach the service: "));
    QVERIFY(!outcome.error.message.contains("secret-token-value"));
}

// The connection drops after the headers: what arrived of the body is no answer.
void TestServiceClient::cutOffAnswerFailsWithoutStatus()
{
    RecordingServer server;
    QVERIFY(server.listen());
    // Announces 4096 bytes but supplies 26. The fragment is not valid JSON, so a client that
    // trusted the status 200 alone could pass it on as plain text, as it does for a complete
    // answer of that kind.
    server.setAnswer({ .status = 200, .body = R"([{"id":"u1","username":"an)", .declaredLength = 4096 });
    auto client = clientFor(server.baseUrl());

    const ReplyOutcome outcome = waitFor(client->get("/friends"));
    QCOMPARE(outcome.finishedCount, 0);
    QCOMPARE(outcome.failedCount, 1);
    // The status line did arrive, but an incomplete answer is reported like a lost connection,
    // without its 200.
    QVERIFY(!outcome.error.hasStatus());
    QVERIFY(outcome.error.message.startsWith("Could not reach the service: "));
}

// A service, or whatever stands in front of it, that redirects to another address must not
// receive the token or the password there.
void TestServiceClient::redirectElsewhereCarriesNoSecrets_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("method");

    QTest::newRow("302, a read") << 302 << QByteArray("GET");
    // By the HTTP standard 307 and 308 keep the method and body when followed, so following either
    // would send the password again to the new address. A 302 on a read would put just the token
    // at risk.
    QTest::newRow("307, the sign-in") << 307 << QByteArray("POST");
    QTest::newRow("308, the sign-in") << 308 << QByteArray("POST");
}

void TestServiceClient::redirectElsewhereCarriesNoSecrets()
{
    QFETCH(int, status);
    QFETCH(QByteArray, method);

    m_storage->setValue("brisko_token", "secret-token-value");
    RecordingServer elsewhere;
    QVERIFY(elsewhere.listen());
    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({ .status = status, .body = {}, .location = (elsewhere.baseUrl() + "/api/x").toUtf8() });
    auto client = clientFor(server.baseUrl());

    ServiceReply *reply =
        method == "GET"
            ? client->get("/users/search")
            : client->post("/auth/login", QJsonObject { { "email", "a@b.c" }, { "password", "secret-password" } });
    const ReplyOutcome outcome = waitFor(reply);
    QCOMPARE(outcome.failedCount, 1);
    QCOMPARE(outcome.error.status, status);
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(elsewhere.requests().isEmpty());
}

void TestServiceClient::replyDeliversOnceAndDeletesItself()
{
    RecordingServer server;
    QVERIFY(server.listen());
    auto client = clientFor(server.baseUrl());
    // A guarded pointer, which turns null when the object is deleted, so the test can watch for
    // the deletion without touching freed memory.
    QPointer<ServiceReply> reply = client->get("/x");
    const ReplyOutcome outcome = waitFor(reply);
    // The sum covers both signals: a reply that finished and then also failed would give 2.
    QCOMPARE(outcome.finishedCount + outcome.failedCount, 1);
    // Keeps running the event loop while it checks, since the deletion may come a little after the
    // signal. Code that holds a plain pointer to a reply must drop it once the outcome is
    // delivered.
    QTRY_VERIFY(reply.isNull());
}

void TestServiceClient::unauthorizedClearsSignInBeforeFailing()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    m_storage->setValue("brisko_token", "no-longer-valid");
    m_storage->setValue("brisko_user", R"({"id":"u1"})");
    // An unrelated setting, there to show that losing the sign-in does not wipe the rest of the
    // storage.
    m_storage->setValue("brisko_theme", "light");
    auto client = clientFor(service.baseUrl());

    QStringList steps;
    // Connected after the values above were stored, so their own change signals are not recorded.
    // The handler looks the key up at the moment of the signal, which shows that the value is
    // already gone by then.
    connect(m_storage.get(), &PersistedStorage::valueChanged, this, [&](const QString &key) {
        steps << "changed " + key + (m_storage->contains(key) ? " (set)" : " (removed)");
    });
    connect(client.get(), &ServiceClient::authExpired, this, [&] { steps << "authExpired"; });
    // The AuthApi is a temporary that dies with this statement, while the reply lives on and still
    // delivers. The handler below is connected before the event loop runs, so it cannot miss the
    // failure.
    ServiceReply *reply = AuthApi(client.get()).me().reply();
    connect(reply, &ServiceReply::failed, this,
            [&](const ServiceError &error) { steps << QStringLiteral("failed %1").arg(error.status); });
    QTRY_COMPARE(steps.size(), 4);
    // The order is the point: both keys are removed, then authExpired is raised, and last the call
    // itself fails. A failure handler can therefore rely on the storage being signed out already.
    QCOMPARE(steps, QStringList({ "changed brisko_token (removed)", "changed brisko_user (removed)", "authExpired",
                                  "failed 401" }));
    QCOMPARE(m_storage->value("brisko_theme"), QString("light"));
}

void TestServiceClient::rejectedLoginStillRaisesAuthExpired()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    // The account has to exist so that the wrong password is the reason for the 401.
    const TestService::Account alice = service.registerUser("alice");
    auto client = clientFor(service.baseUrl());
    QSignalSpy expired(client.get(), &ServiceClient::authExpired);

    const auto outcome = waitFor(AuthApi(client.get()).login(alice.email, "wrong-password"));
    QCOMPARE(outcome.failedCount, 1);
    QCOMPARE(outcome.error.status, 401);
    QVERIFY(!outcome.error.serviceText().isEmpty());
    QCOMPARE(outcome.error.message, outcome.error.serviceText());
    // No token was stored in this test, yet the signal is raised: it follows from the status 401,
    // whichever call received it. A listener must expect it during a failed sign-in as well as
    // when a session ends.
    QCOMPARE(expired.count(), 1);
}

void TestServiceClient::catalogueAgainstService()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    auto client = clientFor(service.baseUrl());
    Calls calls(client.get());

    // Registration and sign-in hand back the user and the token.
    const auto registered = waitFor(calls.auth.registerAccount("alice@brisko.test", "alice-password", "alice"));
    QCOMPARE(registered.finishedCount, 1);
    const User alice = registered.result.user;
    QVERIFY(!alice.id.isEmpty());
    QCOMPARE(alice.email, QString("alice@brisko.test"));
    const TestService::Account bob = service.registerUser("bob");
    const TestService::Account carol = service.registerUser("carol_&_co");

    const auto signedIn = waitFor(calls.auth.login("alice@brisko.test", "alice-password"));
    QCOMPARE(signedIn.finishedCount, 1);
    const QString token = signedIn.result.token;
    QVERIFY(!token.isEmpty());
    QCOMPARE(signedIn.result.user.username, QString("alice"));
    m_storage->setValue("brisko_token", token);

    QCOMPARE(waitFor(calls.auth.me()).result, alice);

    // A search text with an ampersand and blanks finds the user.
    const auto found = waitFor(calls.friends.searchUsers("carol_& "));
    QCOMPARE(found.finishedCount, 1);

    const auto requested = waitFor(calls.friends.sendRequest("bob"));
    QCOMPARE(requested.finishedCount, 1);
    QVERIFY(!requested.result.id.isEmpty());
    QCOMPARE(requested.result.user.id, bob.id);

    auto requests = waitFor(calls.friends.getRequests());
    QCOMPARE(requests.result.outgoing.size(), 1);
    QCOMPARE(requests.result.incoming.size(), 0);

    // Bob accepts through his own client.
    m_storage->setValue("brisko_token", bob.token);
    requests = waitFor(calls.friends.getRequests());
    QCOMPARE(requests.result.incoming.size(), 1);
    QCOMPARE(requests.result.incoming.first().user.id, alice.id);
    ReplyOutcome out = waitFor(calls.friends.respond(requests.result.incoming.first().id, "accept"));
    QCOMPARE(out.finishedCount, 1);
    QCOMPARE(out.result, QJsonValue());
    m_storage->setValue("brisko_token", token);

    const auto friends = waitFor(calls.friends.getFriends());
    QCOMPARE(friends.result.size(), 1);
    QCOMPARE(friends.result.first().user.id, bob.id);
    QVERIFY(!friends.result.first().id.isEmpty());

    const auto initiated = waitFor(calls.transfers.initiate(bob.id, "photo.png", 2048, "image/png"));
    QCOMPARE(initiated.finishedCount, 1);
    QVERIFY(initiated.result.has_value());
    const TransferRecord transfer = *initiated.result;
    QCOMPARE(transfer.fileName, QString("photo.png"));
    QCOMPARE(transfer.fileSize, qint64(2048));
    QCOMPARE(transfer.fileType, QString("image/png"));
    QCOMPARE(transfer.status, QString("pending"));
    QCOMPARE(transfer.senderId, alice.id);
    QCOMPARE(transfer.receiverId, bob.id);
    QCOMPARE(transfer.receiver.username, QString("bob"));

    // The sender's "completed" only says every byte went out; the record ends on the receiver's word.
    QCOMPARE(waitFor(calls.transfers.updateStatus(transfer.id, "completed")).result.status, QString("transferring"));
    m_storage->setValue("brisko_token", bob.token);
    QCOMPARE(waitFor(calls.transfers.updateStatus(transfer.id, "completed")).result.status, QString("completed"));
    m_storage->setValue("brisko_token", token);

    QCOMPARE(waitFor(calls.transfers.getHistory()).result.size(), 1);

    QCOMPARE(waitFor(calls.transfers.updateBio(alice.id, "Hello there")).result.bio, QString("Hello there"));

    const auto sent = waitFor(calls.chat.sendMessage(bob.id, "hi bob"));
    QCOMPARE(sent.result.content, QString("hi bob"));
    QCOMPARE(sent.result.senderId, alice.id);
    QCOMPARE(sent.result.sender.username, QString("alice"));
    const auto announced = waitFor(calls.chat.sendFile(bob.id, "notes.txt", 12, "text/plain"));
    QCOMPARE(announced.finishedCount, 1);
    QVERIFY(!announced.result.isNull());

    const auto messages = waitFor(calls.chat.getMessages(bob.id));
    QCOMPARE(messages.result.size(), 2);
    QCOMPARE(messages.result.first(), sent.result);

    const auto conversations = waitFor(calls.chat.getConversations());
    QCOMPARE(conversations.result.size(), 1);
    QCOMPARE(conversations.result.first().friendId, bob.id);
    QCOMPARE(conversations.result.first().peer.username, QString("bob"));
    QCOMPARE(conversations.result.first().lastMessage, announced.result);

    out = waitFor(calls.friends.removeFriend(bob.id));
    QCOMPARE(out.finishedCount, 1);
    QCOMPARE(out.result, QJsonValue());

    out = waitFor(calls.auth.logout());
    QCOMPARE(out.finishedCount, 1);
    QCOMPARE(out.result, QJsonValue());
    Q_UNUSED(carol);
}

// Starts a core application without any display, which is enough for the event loop that sockets
// and timers need. The include after it brings in the meta-object code, required because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestServiceClient)
#include "tst_serviceclient.moc"
