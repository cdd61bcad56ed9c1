/*
 * Drives chat channels of several users against a running service and checks what each end hears.
 * Before every test three new accounts are registered, of which ann and bob are friends and the
 * stranger is not. A Peer joins one account's realtime connection to a channel and records the
 * channel's signals in spies. The tests wait for the peers to connect, act through a channel or
 * plain HTTP, and then wait on the spies.
 */
#include "TestService.h"

#include "transfer/ChatChannel.h"
#include "transfer/RealtimeConnection.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
/// One signed-in user's realtime connection and chat channel.
struct Peer {
    // The members are initialised in the order they are declared, which matters here: the channel
    // needs the connection, and the spies need the channel. The token is set last, so the spies
    // are already listening when the connection gets its credentials. Destruction runs the other
    // way round, so the channel goes before the connection it points to.
    explicit Peer(const TestService &service, const TestService::Account &account)
        : realtime(std::make_unique<RealtimeConnection>(QUrl(service.baseUrl())))
        , channel(std::make_unique<ChatChannel>(realtime.get()))
        , sent(channel.get(), &ChatChannel::messageSent)
        , received(channel.get(), &ChatChannel::messageReceived)
        , typing(channel.get(), &ChatChannel::peerTyping)
        , refused(channel.get(), &ChatChannel::sendRefused)
    {
        realtime->setToken(account.token);
    }

    // Runs the event loop until the channel reports a connection, for at most 15 seconds. It can
    // be called again after a token change to wait for the next connection.
    bool connected()
    {
        return QTest::qWaitFor([this] { return channel->isConnected(); }, 15000);
    }

    // The spy must hold at least one signal, because constLast() may not be called on an empty
    // list. Callers therefore wait for the count first.
    ChatMessage lastSent() const { return sent.constLast().constFirst().value<ChatMessage>(); }
    ChatMessage lastReceived() const { return received.constLast().constFirst().value<ChatMessage>(); }

    std::unique_ptr<RealtimeConnection> realtime;
    std::unique_ptr<ChatChannel> channel;
    QSignalSpy sent;
    QSignalSpy received;
    QSignalSpy typing;
    QSignalSpy refused;
};
} // namespace

class TestChatChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void messageReachesBothEnds();
    void httpMessageArrivesTyped();
    void typingNamesTheFriend();
    void strangerIsNotHeard();
    void followsReplacedSocket();
    void heldBackMessageIsRefused();
    void withoutConnectionNothingIsConnected();

private:
    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_bob;
    TestService::Account m_stranger;
    // Counts the calls to init(), to keep the user names of different tests apart.
    int m_round = 0;
};

void TestChatChannel::initTestCase()
{
    // When this check fails, Qt Test runs none of the test functions, so they can rely on a
    // started service.
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
}

void TestChatChannel::init()
{
    // One service instance serves all tests, so a fixed name would be registered twice. The first
    // test gets chan_ann1, the second chan_ann2, and no friendship or message carries over.
    const QString suffix = QString::number(++m_round);
    m_ann = m_service.registerUser(QStringLiteral("chan_ann") + suffix);
    m_bob = m_service.registerUser(QStringLiteral("chan_bob") + suffix);
    m_stranger = m_service.registerUser(QStringLiteral("chan_str") + suffix);
    m_service.befriend(m_ann, m_bob);
}

// The sender's echo and the receiver's copy are the same stored message, read into the same values.
void TestChatChannel::messageReachesBothEnds()
{
    Peer ann(m_service, m_ann);
    Peer bob(m_service, m_bob);
    QVERIFY(ann.connected());
    QVERIFY(bob.connected());

    ann.channel->sendMessage(m_bob.id, QStringLiteral("hello 👋 bob"));
    QTRY_COMPARE(ann.sent.count(), 1);
    QTRY_COMPARE(bob.received.count(), 1);
    const ChatMessage echo = ann.lastSent();
    QVERIFY(!echo.id.isEmpty());
    QCOMPARE(echo.content, QStringLiteral("hello 👋 bob"));
    QCOMPARE(echo.senderId, m_ann.id);
    QCOMPARE(echo.sender.id, m_ann.id);
    QCOMPARE(echo.sender.username, m_ann.username);
    QVERIFY(echo.sender.email.isEmpty()); // nobody else's address travels with a message
    QVERIFY(!echo.createdAt.isEmpty());
    // Compares the whole record, so a field that differs between the echo and the delivered copy
    // fails here even if it is not checked above.
    QCOMPARE(bob.lastReceived(), echo);
    // Neither end hears its own message the other way.
    QCOMPARE(ann.received.count(), 0);
    QCOMPARE(bob.sent.count(), 0);
}

void TestChatChannel::httpMessageArrivesTyped()
{
    Peer bob(m_service, m_bob);
    QVERIFY(bob.connected());
    // Ann has no realtime connection in this test. Her message enters by HTTP, and bob must still
    // get it through his channel as the same ChatMessage type.
    QCOMPARE(m_service
                 .request("POST", QStringLiteral("/chat/") + m_bob.id, m_ann.token,
                          QJsonObject { { "content", "over http" } })
                 .status,
             201);
    QTRY_COMPARE(bob.received.count(), 1);
    QCOMPARE(bob.lastReceived().content, QStringLiteral("over http"));
    QCOMPARE(bob.lastReceived().senderId, m_ann.id);
}

void TestChatChannel::typingNamesTheFriend()
{
    Peer ann(m_service, m_ann);
    Peer bob(m_service, m_bob);
    QVERIFY(ann.connected());
    QVERIFY(bob.connected());

    ann.channel->sendTyping(m_bob.id);
    QTRY_COMPARE(bob.typing.count(), 1);
    // The signal's first argument is the friend's username, not the user id that sendTyping()
    // takes.
    QCOMPARE(bob.typing.constFirst().constFirst().toString(), m_ann.username);
    QCOMPARE(ann.typing.count(), 0);
}

// What a non-friend sends is dropped by the service; a friend's later message shows the link still works.
void TestChatChannel::strangerIsNotHeard()
{
    Peer stranger(m_service, m_stranger);
    Peer ann(m_service, m_ann);
    Peer bob(m_service, m_bob);
    QVERIFY(stranger.connected());
    QVERIFY(ann.connected());
    QVERIFY(bob.connected());

    // The stranger sends first and ann second. Bob's spies are read once a message has arrived, so
    // the exact counts of 1 and the sender names show that it was ann who was heard, without
    // waiting a fixed time for silence.
    stranger.channel->sendTyping(m_bob.id);
    stranger.channel->sendMessage(m_bob.id, QStringLiteral("let me in"));
    ann.channel->sendTyping(m_bob.id);
    ann.channel->sendMessage(m_bob.id, QStringLiteral("after the stranger"));
    QTRY_COMPARE(bob.received.count(), 1);
    QCOMPARE(bob.lastReceived().content, QStringLiteral("after the stranger"));
    QCOMPARE(bob.typing.count(), 1);
    QCOMPARE(bob.typing.constFirst().constFirst().toString(), m_ann.username);
    QCOMPARE(stranger.sent.count(), 0);
}

void TestChatChannel::followsReplacedSocket()
{
    Peer ann(m_service, m_ann);
    Peer bob(m_service, m_bob);
    QVERIFY(ann.connected());
    QVERIFY(bob.connected());

    // A new sign-in replaces the connection; the channel keeps listening on the new one.
    const auto login =
        m_service.request("POST", QStringLiteral("/auth/login"), {},
                          QJsonObject { { "email", m_bob.email }, { "password", m_bob.password } }, true);
    QCOMPARE(login.status, 200);
    const QString token = login.body.toObject().value("token").toString();
    QVERIFY(!token.isEmpty() && token != m_bob.token);
    // The old pointer is kept for comparison only and must not be dereferenced after setToken(),
    // which replaces the socket.
    SocketIoClient *before = bob.realtime->socket();
    bob.realtime->setToken(token);
    QVERIFY(bob.realtime->socket() != before);
    QVERIFY(bob.connected());
    ann.channel->sendMessage(m_bob.id, QStringLiteral("to the new socket"));
    QTRY_COMPARE(bob.received.count(), 1);
    QCOMPARE(bob.lastReceived().content, QStringLiteral("to the new socket"));
}

void TestChatChannel::heldBackMessageIsRefused()
{
    Peer ann(m_service, m_ann);
    QVERIFY(ann.connected());

    // The allowance refills a little every second, so a send may slip through; then it is used up again.
    for (int round = 0; round < 3 && ann.refused.isEmpty(); ++round) {
        int status = 0;
        // Spends ann's message allowance over HTTP, stopping at the first 429 (Too Many Requests).
        // The limit of 200 posts keeps the loop finite if no refusal comes.
        for (int i = 0; i < 200 && status != 429; ++i)
            status = m_service
                         .request("POST", QStringLiteral("/chat/") + m_bob.id, m_ann.token,
                                  QJsonObject { { "content", "filler" } })
                         .status;
        QCOMPARE(status, 429);
        // Either outcome counts as an answer. If the first round's message slipped through, sent
        // is 1 and refused is 0, so the next round waits for a total above 1, whichever signal
        // brings it.
        const qsizetype answers = ann.sent.count() + ann.refused.count();
        ann.channel->sendMessage(m_bob.id, QStringLiteral("one too many"));
        QTRY_VERIFY(ann.sent.count() + ann.refused.count() > answers);
    }
    // The loop ends as soon as one refusal is recorded, so the count is exactly 1 here, unless all
    // three rounds slipped through and it is 0.
    QCOMPARE(ann.refused.count(), 1);
    QVERIFY(!ann.refused.constFirst().at(0).toString().isEmpty());
    QVERIFY(ann.refused.constFirst().at(1).toInt() > 0);
}

void TestChatChannel::withoutConnectionNothingIsConnected()
{
    ChatChannel none(nullptr);
    QVERIFY(!none.isConnected());
    none.sendMessage(m_bob.id, QStringLiteral("nowhere")); // goes nowhere, and does not crash
    none.sendTyping(m_bob.id);

    // This connection exists but never gets a token, unlike the null connection above; the channel
    // must report both as not connected.
    RealtimeConnection signedOut { QUrl(m_service.baseUrl()) };
    ChatChannel channel(&signedOut);
    QVERIFY(!channel.isConnected());
}

// The waits need an event loop, which the QCoreApplication created by this macro provides without
// a GUI. The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestChatChannel)
#include "tst_chatchannel.moc"
