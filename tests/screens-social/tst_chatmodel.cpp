/*
 * Runs the chat screen's model against a test service started once for the whole run, and in one
 * test against a scripted server whose answers come in a set order and at a set pace. A typical
 * test signs in one or two windows, opens a screen at a route, then acts through the model, plain
 * HTTP requests or raw socket events, and polls until the model shows the result. Accounts are
 * made anew before each test, so what one test stores does not reach the next. A window signs in
 * before its screen is built, because building the screen already sends requests.
 */
#include "RecordingServer.h"
#include "TestContext.h"
#include "TestService.h"

#include "screens/chat/ChatModel.h"
#include "shell/Navigation.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// The id goes into the query as it is, without percent-encoding, so it must hold no reserved
// characters. An id of 7 gives /chat?friend=7.
QString chatLocation(const QString &friendId)
{
    return QStringLiteral("/chat?friend=") + friendId;
}

// A chat screen of one window, opened at \a location.
struct ChatScreen {
    // The order of these three members matters. The context is built from the address of
    // navigation, and the model is given the address of the context, so each must exist before the
    // next. Destruction runs the other way: the model goes first, while what it points to is still
    // alive.
    Navigation navigation;
    AppContext context;
    ChatModel model;

    // Two screens can share one window, since each brings its own navigation. The tests declare
    // the window before the screen, so the screen is destroyed first.
    ChatScreen(TestContext &window, const QString &location)
        : navigation(location)
        , context(window.withNavigation(&navigation))
    {
        // No QML engine runs here, so the calls it would make on a declared object are made by
        // hand. The context is set before componentComplete(), so the model has its services and
        // its route by the time it is complete.
        model.setContext(&context);
        model.classBegin();
        model.componentComplete();
    }
};

// An empty thread gives an empty string instead of a read at row -1, so a polling check can call
// this before any message has arrived.
QString lastContent(const MessageListModel *messages)
{
    return messages->count() ? messages->at(messages->count() - 1).content : QString();
}

// Searches by friend id because rows move when messages arrive. A missing friend gives a marker
// that differs from the placeholder shown for an empty conversation, so a failed check tells the
// two cases apart.
QString previewOf(const ConversationListModel *conversations, const QString &friendId)
{
    for (int row = 0; row < conversations->rowCount(); ++row) {
        const QModelIndex index = conversations->index(row);
        if (index.data(ConversationListModel::FriendIdRole).toString() == friendId)
            return index.data(ConversationListModel::PreviewRole).toString();
    }
    return QStringLiteral("<none>");
}

// Compares the whole text, so "delivered" does not count "never delivered". Tests expect exactly 1
// where a message could reach the thread twice, by its live echo and by the history answer.
int occurrences(const MessageListModel *messages, const QString &content)
{
    int found = 0;
    for (int row = 0; row < messages->count(); ++row)
        found += messages->at(row).content == content ? 1 : 0;
    return found;
}
} // namespace

// The tests share one running service and four accounts that init() replaces. Methods ending in
// _data supply the rows for the test of the same name.
class TestChatModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void preview_data();
    void preview();
    void overtakenListAnswerIsDropped();
    void threadKeepsEachIdOnce();
    void routeOpensConversationOnce_data();
    void routeOpensConversationOnce();
    void switchingEmptiesThreadAtOnce();
    void sendsOverHttpWhenDisconnected();
    void blankInputIsNotSent();
    void failedSendKeepsTheText();
    void realtimeConversation();
    void foreignEventsStayOutOfOpenThread();
    void listFollowsSentAndReceivedMessages();
    void newFriendsMessageJoinsTheList();
    void ownEchoesFollowTheirFriendAcrossAQuickSwitch();
    void typingLineFollowsNotices();
    void closedScreenIgnoresLaterEvents();
    void followsReplacedSocket();
    void heldBackMessageIsKept_data();
    void heldBackMessageIsKept();
    void tooLongMessageStaysInTheInput_data();
    void tooLongMessageStaysInTheInput();

private:
    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_bob;
    TestService::Account m_cat;
    // Befriended with nobody by init(), so the service refuses both reading and sending in this
    // conversation.
    TestService::Account m_stranger;
    // Grows by one per init() and keeps user names unique, which matters because the service keeps
    // running between tests.
    int m_round = 0;
};

void TestChatModel::initTestCase()
{
    // When this check fails, Qt Test runs none of the test functions, so they can rely on a
    // running service.
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
}

void TestChatModel::init()
{
    // Fresh people for every test, so histories and previews never carry over.
    const QString suffix = QString::number(++m_round);
    // Qt Test calls init() before each data row as well as before each plain test. The first call
    // registers ann1, bob1 and so on, the second ann2, bob2.
    m_ann = m_service.registerUser(QStringLiteral("ann") + suffix);
    m_bob = m_service.registerUser(QStringLiteral("bob") + suffix);
    m_cat = m_service.registerUser(QStringLiteral("cat") + suffix);
    m_stranger = m_service.registerUser(QStringLiteral("stranger") + suffix);
    // Ann, bob and cat are all friends with one another. Ann's list therefore has two entries
    // before anyone has written, a number that later tests count on.
    m_service.befriend(m_ann, m_bob);
    m_service.befriend(m_cat, m_bob);
    m_service.befriend(m_ann, m_cat);
}

void TestChatModel::preview_data()
{
    QTest::addColumn<QJsonObject>("lastMessage"); // as the service sends it
    QTest::addColumn<QString>("expected");

    const QString forty(40, u'x');
    // A friend without a last message is an empty object here, and it gives the same placeholder
    // as a message with empty content.
    QTest::newRow("none") << QJsonObject() << QStringLiteral("Start chatting...");
    QTest::newRow("empty content") << QJsonObject { { "content", "" } } << QStringLiteral("Start chatting...");
    QTest::newRow("short") << QJsonObject { { "content", "hi" } } << QStringLiteral("hi");
    QTest::newRow("exactly 40") << QJsonObject { { "content", forty } } << forty;
    QTest::newRow("41 cut to 40") << QJsonObject { { "content", forty + u'y' } } << forty;
    // This emoji takes two UTF-16 units in a QString. After 39 letters it fills units 40 and 41,
    // so a cut at 40 units would keep only its first half. The expected text keeps the emoji
    // whole, 41 units in all, and drops the tail.
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("emoji at the cut stays whole")
        << QJsonObject { { "content", QString(39, u'a') + emoji + QStringLiteral("tail") } }
        << QString(39, u'a') + emoji;
}

void TestChatModel::preview()
{
    QFETCH(QJsonObject, lastMessage);
    QFETCH(QString, expected);
    // Starts from JSON so that parsing is covered along with the shortening. previewOf() is
    // static, so neither a window nor a screen is needed.
    QCOMPARE(ConversationListModel::previewOf(ChatMessage::fromJson(lastMessage)), expected);
}

void TestChatModel::overtakenListAnswerIsDropped()
{
    // Each answer goes to one request, in the order they arrive; the earlier reload is slow.
    RecordingServer server;
    QVERIFY(server.listen());
    // Builds the body of a list with one conversation. The id appears twice in the template, and
    // the single first argument fills both places.
    const auto list = [](const char *friendId, const char *username) {
        return QStringLiteral(R"({"conversations":[{"friendId":"%1","friend":{"id":"%1","username":"%2"}}]})")
            .arg(QLatin1String(friendId), QLatin1String(username))
            .toUtf8();
    };
    constexpr int Slow = 700;
    RecordingServer::Answer slow { 200, list("1", "older") };
    slow.delayMs = Slow;
    const RecordingServer::Answer quick { 200, list("2", "newer") };
    // The first answer serves the load made when the screen opens, the second the slow reload and
    // the third the quick one. Only the slow answer names friend 1, so that id in the list would
    // show that the late answer was applied.
    server.setAnswers({ quick, slow, quick });
    TestContext window(server.baseUrl());
    ChatScreen screen(window, QStringLiteral("/chat"));
    QTRY_VERIFY(!screen.model.loading());

    screen.model.reload();
    // The second reload must not start until the server has the first one's request. Otherwise the
    // two could arrive in the other order and the slow answer would go to the later reload.
    QVERIFY(server.waitForRequests(2));
    screen.model.reload();
    QVERIFY(server.waitForRequests(3));
    // Waits 1400 ms, twice the delay, so that the late answer has surely had its chance to do
    // harm. Polling for friend 2 would prove nothing, as the opening load has already put that
    // friend in the list.
    QTest::qWait(Slow * 2);
    QCOMPARE(screen.model.conversations()->count(), 1);
    QCOMPARE(screen.model.conversations()->index(0).data(ConversationListModel::FriendIdRole).toString(),
             QStringLiteral("2"));
    // Dropping an overtaken answer must not leave the model in its loading state.
    QVERIFY(!screen.model.loading());
}

void TestChatModel::threadKeepsEachIdOnce()
{
    MessageListModel messages;
    // Own messages are told from others by comparing the sender's id with this one, which the role
    // checks below depend on.
    messages.setUserId(QStringLiteral("me"));
    const auto message = [](const char *id, const char *senderId, const char *content) {
        ChatMessage m;
        m.id = QString::fromUtf8(id);
        m.senderId = QString::fromUtf8(senderId);
        m.content = QString::fromUtf8(content);
        return m;
    };
    QVERIFY(messages.append(message("m1", "me", "one")));
    // The text differs on purpose: the id alone decides what is a duplicate, and append() reports
    // the refusal by returning false.
    QVERIFY(!messages.append(message("m1", "me", "one again")));
    QVERIFY(messages.append(message("m2", "you", "two")));
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.index(0).data(MessageListModel::OwnRole).toBool(), true);
    QCOMPARE(messages.index(1).data(MessageListModel::OwnRole).toBool(), false);
    // These messages carry a sender id but no sender record, and the role reports the record.
    QCOMPARE(messages.index(1).data(MessageListModel::HasSenderRole).toBool(), false);

    // A history that was read before m3 arrived live keeps it, after its own messages.
    QVERIFY(messages.append(message("m3", "you", "three")));
    messages.setHistory({ message("m0", "you", "zero"), message("m1", "me", "one"), message("m2", "you", "two") });
    QCOMPARE(lastContent(&messages), QStringLiteral("three"));
    // Three messages were held and three were read. The two in common, m1 and m2, are merged and
    // m3 is kept, so the total is 4 and not 6.
    QCOMPARE(messages.count(), 4);
    // One read after it holds it already: no second copy.
    messages.setHistory({ message("m0", "you", "zero"), message("m1", "me", "one"), message("m2", "you", "two"),
                          message("m3", "you", "three") });
    QCOMPARE(messages.count(), 4);
    QCOMPARE(lastContent(&messages), QStringLiteral("three"));
}

void TestChatModel::routeOpensConversationOnce_data()
{
    QTest::addColumn<bool>("hasEntry");
    QTest::newRow("friend with a conversation") << true;
    QTest::newRow("id without a conversation") << false;
}

void TestChatModel::routeOpensConversationOnce()
{
    QFETCH(bool, hasEntry);

    // Gives bob's thread one message before the screen opens, so a history loaded once shows
    // exactly one row.
    QCOMPARE(m_service
                 .request("POST", QStringLiteral("/chat/") + m_bob.id, m_ann.token,
                          QJsonObject { { "content", "earlier" } })
                 .status,
             201);
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    const QString target = hasEntry ? m_bob.id : m_stranger.id;
    // The expected warning is registered before the screen exists, since opening it sends the
    // request that is refused. Qt Test also fails the test if the warning does not come, so this
    // proves that the history was asked for.
    if (!hasEntry) // its history is still asked for, and the service refuses it
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not found|friends"),
                                                              QRegularExpression::CaseInsensitiveOption));
    ChatScreen screen(window, chatLocation(target));
    // Checked without waiting: the friend comes from the route as the screen is built, before the
    // list has loaded.
    QCOMPARE(screen.model.openFriendId(), target);
    QTRY_VERIFY(!screen.model.loading());
    // Bob and cat in both rows of data. An id that is not among the friends adds no entry of its
    // own.
    QCOMPARE(screen.model.conversations()->count(), 2);
    // An open friend id is not enough for an open conversation; the list must also hold an entry
    // for it. The stranger's id is open but has none.
    QCOMPARE(screen.model.hasOpenConversation(), hasEntry);
    if (hasEntry) {
        QTRY_COMPARE(screen.model.messages()->count(), 1);
        QCOMPARE(screen.model.openFriend().username, m_bob.username);
    } else {
        // That nothing arrives cannot be polled for, so the refused history gets a fixed time to
        // come back before the thread is checked.
        QTest::qWait(300);
        QCOMPARE(screen.model.messages()->count(), 0);
    }

    // The route is read once: a later change of the query from elsewhere does not reopen anything.
    screen.navigation.replace(chatLocation(m_cat.id));
    QCOMPARE(screen.model.openFriendId(), target);
}

void TestChatModel::switchingEmptiesThreadAtOnce()
{
    // Three messages in bob's thread against one in cat's, so the counts alone show which thread
    // is on screen.
    for (const char *text : { "one", "two", "three" })
        m_service.request("POST", QStringLiteral("/chat/") + m_bob.id, m_ann.token,
                          QJsonObject { { "content", text } });
    m_service.request("POST", QStringLiteral("/chat/") + m_ann.id, m_cat.token, QJsonObject { { "content", "meow" } });

    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    ChatScreen screen(window, chatLocation(m_bob.id));
    // The history and the list are separate requests and may finish in either order, so both are
    // waited for before the switch.
    QTRY_COMPARE(screen.model.messages()->count(), 3);
    QTRY_VERIFY(screen.model.hasOpenConversation());

    // Created after the first history has come in, so that only the signals of the switch are
    // counted.
    QSignalSpy threadChanges(&screen.model, &ChatModel::threadChanged);
    screen.model.openConversation(m_cat.id);
    // The event loop does not run between the switch and this check, so no answer can have come
    // in: openConversation() itself empties the thread. That is the first threadChanged, and the
    // arrival of cat's history is the second.
    QCOMPARE(screen.model.messages()->count(), 0);
    QCOMPARE(threadChanges.count(), 1);
    QCOMPARE(screen.navigation.href(), chatLocation(m_cat.id));
    // The switch adds a step to the navigation history instead of replacing the current one, so
    // going back leads to the previous thread.
    QVERIFY(screen.navigation.canGoBack());
    QVERIFY(screen.model.hasOpenConversation());
    QTRY_COMPARE(screen.model.messages()->count(), 1);
    QCOMPARE(lastContent(screen.model.messages()), QStringLiteral("meow"));
    QCOMPARE(threadChanges.count(), 2);
}

void TestChatModel::sendsOverHttpWhenDisconnected()
{
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    // Signing in alone does not open the realtime connection. This makes sure that the test covers
    // the HTTP path.
    QVERIFY(!window.realtime()->connected());
    ChatScreen screen(window, chatLocation(m_bob.id));
    QTRY_VERIFY(screen.model.hasOpenConversation());

    screen.model.editInput(QStringLiteral("  hello there \n"));
    QVERIFY(screen.model.canSend());
    screen.model.send();
    // The input is cleared before the service has answered, and while the request is under way
    // canSend() stays false, which holds off a second send.
    QCOMPARE(screen.model.inputText(), QString());
    QVERIFY(screen.model.sending());
    QVERIFY(!screen.model.canSend());
    QTRY_VERIFY(!screen.model.sending());
    // Without a realtime connection there is no echo to wait for, so the message has to be in the
    // thread once sending ends.
    QCOMPARE(screen.model.messages()->count(), 1);
    QCOMPARE(lastContent(screen.model.messages()), QStringLiteral("hello there"));
    QCOMPARE(screen.model.messages()->index(0).data(MessageListModel::OwnRole).toBool(), true);
    // What the user just sent is the conversation's last message.
    QCOMPARE(previewOf(screen.model.conversations(), m_bob.id), QStringLiteral("hello there"));

    // Read back as bob to see what the service stored: one message, without the blanks and the
    // line break around the typed text.
    const auto stored = m_service.request("GET", QStringLiteral("/chat/") + m_ann.id, m_bob.token);
    const QJsonArray messages = stored.body.toObject().value("messages").toArray();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).toObject().value("content").toString(), QStringLiteral("hello there"));
}

void TestChatModel::blankInputIsNotSent()
{
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    ChatScreen screen(window, chatLocation(m_bob.id));
    QTRY_VERIFY(screen.model.hasOpenConversation());

    screen.model.editInput(QStringLiteral(" \t  "));
    QVERIFY(!screen.model.canSend());
    // send() is called although canSend() is false, because it must refuse blank text by itself.
    // The input stays exactly as typed.
    screen.model.send();
    QVERIFY(!screen.model.sending());
    QCOMPARE(screen.model.inputText(), QStringLiteral(" \t  "));

    // Without an open friend nothing is sent either.
    ChatScreen closed(window, QStringLiteral("/chat"));
    closed.model.editInput(QStringLiteral("hello"));
    closed.model.send();
    QVERIFY(!closed.model.sending());
    QCOMPARE(closed.model.inputText(), QStringLiteral("hello"));
    // A request sent by mistake would need some time to be stored. After the wait, bob's view of
    // the thread covers both refused sends.
    QTest::qWait(300);
    const auto stored = m_service.request("GET", QStringLiteral("/chat/") + m_ann.id, m_bob.token);
    QCOMPARE(stored.body.toObject().value("messages").toArray().size(), 0);
}

void TestChatModel::failedSendKeepsTheText()
{
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not found|friends"),
                                                          QRegularExpression::CaseInsensitiveOption));
    ChatScreen screen(window, chatLocation(m_stranger.id));
    QTRY_VERIFY(!screen.model.loading());

    // This is the second refusal in the test. The one above belongs to the history request made on
    // opening, this one to the send itself.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Send error: ")));
    screen.model.editInput(QStringLiteral("anyone?"));
    screen.model.send();
    QTRY_VERIFY(!screen.model.sending());
    // Back in the input for another try, with the service's reason.
    QCOMPARE(screen.model.inputText(), QStringLiteral("anyone?"));
    // The notice joins a fixed beginning with the reason given by the service, so the user learns
    // why the message did not go out.
    QCOMPARE(screen.model.sendNotice(), QStringLiteral("Message not sent — You can only do this with friends"));
    QCOMPARE(screen.model.messages()->count(), 0);
}

void TestChatModel::realtimeConversation()
{
    TestContext annWindow(m_service.baseUrl());
    TestContext bobWindow(m_service.baseUrl());
    QVERIFY(annWindow.signInLive(m_ann));
    QVERIFY(bobWindow.signInLive(m_bob));

    ChatScreen annScreen(annWindow, chatLocation(m_bob.id));
    ChatScreen bobScreen(bobWindow, chatLocation(m_ann.id));
    QTRY_VERIFY(annScreen.model.hasOpenConversation());
    QTRY_VERIFY(bobScreen.model.hasOpenConversation());

    // Every edit sends one typing notice; the other side shows the name.
    int notices = 0;
    // Listens on bob's own socket, so it counts notices as they arrive, whatever the screen does
    // with them. Three edits must give three notices, none of them merged or held back.
    bobWindow.realtime()->socket()->on(QStringLiteral("user_typing"), [&notices](const QJsonValue &) { ++notices; });
    for (const char *text : { "h", "hi", "hi!" })
        annScreen.model.editInput(QString::fromLatin1(text));
    QTRY_COMPARE(notices, 3);
    QCOMPARE(bobScreen.model.typingName(), m_ann.username);

    annScreen.model.setInputText(QStringLiteral("  hi bob  "));
    annScreen.model.send();
    QCOMPARE(annScreen.model.inputText(), QString());
    // A live send does not enter the sending state, unlike one over HTTP. The thread gets the
    // message later, when the service echoes it.
    QVERIFY(!annScreen.model.sending());

    QTRY_COMPARE(lastContent(bobScreen.model.messages()), QStringLiteral("hi bob"));
    QCOMPARE(bobScreen.model.messages()
                 ->index(bobScreen.model.messages()->count() - 1)
                 .data(MessageListModel::OwnRole)
                 .toBool(),
             false);
    QCOMPARE(previewOf(bobScreen.model.conversations(), m_ann.id), QStringLiteral("hi bob"));

    QTRY_COMPARE(lastContent(annScreen.model.messages()), QStringLiteral("hi bob"));
    // Gives a second copy time to turn up. Without the wait, the counts below could pass before a
    // duplicate arrived.
    QTest::qWait(300);
    QCOMPARE(occurrences(annScreen.model.messages(), QStringLiteral("hi bob")), 1);
    QCOMPARE(occurrences(bobScreen.model.messages(), QStringLiteral("hi bob")), 1);
    QCOMPARE(annScreen.model.messages()->index(0).data(MessageListModel::OwnRole).toBool(), true);
}

void TestChatModel::foreignEventsStayOutOfOpenThread()
{
    TestContext bobWindow(m_service.baseUrl());
    TestContext catWindow(m_service.baseUrl());
    QVERIFY(bobWindow.signInLive(m_bob));
    QVERIFY(catWindow.signInLive(m_cat));

    // Ann has no window here. Her message is stored by a plain request before bob's screen opens,
    // so it reaches his thread through the history.
    m_service.request("POST", QStringLiteral("/chat/") + m_bob.id, m_ann.token,
                      QJsonObject { { "content", "from ann" } });
    ChatScreen bobScreen(bobWindow, chatLocation(m_ann.id));
    QTRY_COMPARE(bobScreen.model.messages()->count(), 1);
    QTRY_VERIFY(bobScreen.model.hasOpenConversation());
    QCOMPARE(previewOf(bobScreen.model.conversations(), m_ann.id), QStringLiteral("from ann"));

    // cat writes and types while ann's thread is open.
    int typingSeen = 0;
    bobWindow.realtime()->socket()->on(QStringLiteral("user_typing"),
                                       [&typingSeen](const QJsonValue &) { ++typingSeen; });
    // The notice goes out before the message on the same socket. Once the message shows in the
    // list the notice has arrived too, which is why typingSeen is checked without polling.
    catWindow.realtime()->socket()->emitEvent(QStringLiteral("typing"), QJsonObject { { "friendId", m_bob.id } });
    catWindow.realtime()->socket()->emitEvent(QStringLiteral("send_message"),
                                              QJsonObject { { "friendId", m_bob.id }, { "content", "psst from cat" } });
    QTRY_COMPARE(previewOf(bobScreen.model.conversations(), m_cat.id), QStringLiteral("psst from cat"));
    QCOMPARE(typingSeen, 1);
    // The notice did reach bob's window, yet the line stays empty because it was cat who typed
    // while ann's thread is open.
    QCOMPARE(bobScreen.model.typingName(), QString());
    QCOMPARE(bobScreen.model.messages()->count(), 1);
    QCOMPARE(previewOf(bobScreen.model.conversations(), m_ann.id), QStringLiteral("from ann"));

    // Opening cat's thread shows the message from the service's history.
    bobScreen.model.openConversation(m_cat.id);
    QTRY_COMPARE(lastContent(bobScreen.model.messages()), QStringLiteral("psst from cat"));
}

// A friend made while the page is open writes first: the conversation appears with the message.
void TestChatModel::newFriendsMessageJoinsTheList()
{
    TestContext annWindow(m_service.baseUrl());
    QVERIFY(annWindow.signInLive(m_ann));
    ChatScreen screen(annWindow, chatLocation(m_bob.id));
    QTRY_VERIFY(screen.model.hasOpenConversation());
    const ConversationListModel *list = screen.model.conversations();
    // Bob and cat, so the count goes from 2 to 3. The newcomer becomes a friend only after the
    // list was loaded.
    const int before = list->count();

    const TestService::Account newcomer = m_service.registerUser(QStringLiteral("chat_newcomer"));
    m_service.befriend(newcomer, m_ann);
    m_service.request("POST", QStringLiteral("/chat/") + m_ann.id, newcomer.token,
                      QJsonObject { { "content", "hello, new here" } });
    QTRY_COMPARE(list->count(), before + 1);
    QCOMPARE(previewOf(list, newcomer.id), QStringLiteral("hello, new here"));
    // The new entry must not take the user away from the conversation being read.
    QCOMPARE(screen.model.openFriendId(), m_bob.id);
}

void TestChatModel::listFollowsSentAndReceivedMessages()
{
    TestContext annWindow(m_service.baseUrl());
    TestContext catWindow(m_service.baseUrl());
    QVERIFY(annWindow.signInLive(m_ann));
    QVERIFY(catWindow.signInLive(m_cat));
    // Bob's message is stored before cat's, so cat's is the newer one and her entry starts on top.
    // The order checks below build on this.
    m_service.request("POST", QStringLiteral("/chat/") + m_ann.id, m_bob.token,
                      QJsonObject { { "content", "old from bob" } });
    m_service.request("POST", QStringLiteral("/chat/") + m_ann.id, m_cat.token,
                      QJsonObject { { "content", "old from cat" } });

    ChatScreen screen(annWindow, chatLocation(m_bob.id));
    QTRY_VERIFY(screen.model.hasOpenConversation());
    const ConversationListModel *list = screen.model.conversations();
    // Reads the friend ids from top to bottom, so that one comparison checks the whole order.
    const auto order = [list] {
        QStringList ids;
        for (int row = 0; row < list->rowCount(); ++row)
            ids.append(list->index(row).data(ConversationListModel::FriendIdRole).toString());
        return ids;
    };
    QCOMPARE(order(), (QStringList { m_cat.id, m_bob.id }));

    // Sent over the realtime connection: bob's conversation shows it and moves up.
    screen.model.editInput(QStringLiteral("new to bob"));
    screen.model.send();
    QTRY_COMPARE(previewOf(list, m_bob.id), QStringLiteral("new to bob"));
    QCOMPARE(order(), (QStringList { m_bob.id, m_cat.id }));
    QCOMPARE(lastContent(screen.model.messages()), QStringLiteral("new to bob"));

    // Received from cat while bob's thread stays open.
    catWindow.realtime()->socket()->emitEvent(QStringLiteral("send_message"),
                                              QJsonObject { { "friendId", m_ann.id }, { "content", "new from cat" } });
    QTRY_COMPARE(previewOf(list, m_cat.id), QStringLiteral("new from cat"));
    QCOMPARE(order(), (QStringList { m_cat.id, m_bob.id }));
    QCOMPARE(previewOf(list, m_bob.id), QStringLiteral("new to bob"));
    QCOMPARE(lastContent(screen.model.messages()), QStringLiteral("new to bob"));

    // The open entry stays the active one wherever it moved.
    QCOMPARE(list->index(1).data(ConversationListModel::ActiveRole).toBool(), true);
    QCOMPARE(list->index(0).data(ConversationListModel::ActiveRole).toBool(), false);
}

void TestChatModel::ownEchoesFollowTheirFriendAcrossAQuickSwitch()
{
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signInLive(m_ann));
    ChatScreen screen(window, chatLocation(m_bob.id));
    QTRY_VERIFY(screen.model.hasOpenConversation());
    const ConversationListModel *list = screen.model.conversations();

    // Sent to bob, then straight on to cat before bob's echo is back; the same words to both.
    screen.model.editInput(QStringLiteral("see you at 5"));
    screen.model.send();
    // No step from the first send to the last one returns to the event loop, so bob's echo cannot
    // be handled before the switch. As both friends get the same words, matching an echo by its
    // text alone would mix the two threads up.
    screen.model.openConversation(m_cat.id);
    screen.model.editInput(QStringLiteral("see you at 5"));
    screen.model.send();
    screen.model.editInput(QStringLiteral("only for cat"));
    screen.model.send();

    QTRY_COMPARE(previewOf(list, m_cat.id), QStringLiteral("only for cat"));
    QTRY_COMPARE(previewOf(list, m_bob.id), QStringLiteral("see you at 5"));
    // Cat's thread holds ann's and cat's messages only, each once, whenever its history arrived.
    QTRY_COMPARE(occurrences(screen.model.messages(), QStringLiteral("only for cat")), 1);
    // A copy meant for bob that landed here would make this 2.
    QCOMPARE(occurrences(screen.model.messages(), QStringLiteral("see you at 5")), 1);
    for (int row = 0; row < screen.model.messages()->count(); ++row) {
        const ChatMessage &message = screen.model.messages()->at(row);
        // Sender and receiver in that order. Both directions between ann and cat are allowed, and
        // any other pair is a message from a different conversation.
        const QStringList pair { message.senderId, message.receiverId };
        QVERIFY2(pair == QStringList({ m_ann.id, m_cat.id }) || pair == QStringList({ m_cat.id, m_ann.id }),
                 qPrintable(message.content));
    }
}

void TestChatModel::typingLineFollowsNotices()
{
    TestContext annWindow(m_service.baseUrl());
    TestContext bobWindow(m_service.baseUrl());
    QVERIFY(annWindow.signInLive(m_ann));
    QVERIFY(bobWindow.signInLive(m_bob));
    ChatScreen bobScreen(bobWindow, chatLocation(m_ann.id));
    QTRY_VERIFY(bobScreen.model.hasOpenConversation());

    QSignalSpy typingChanges(&bobScreen.model, &ChatModel::typingNameChanged);
    QStringList shownOnArrival;
    // Notes what the line shows as each notice arrives. A gap between two notices would leave an
    // empty string in the list.
    bobWindow.realtime()->socket()->on(QStringLiteral("user_typing"), [&](const QJsonValue &) {
        shownOnArrival.append(bobScreen.model.typingName());
    });
    // Notices well inside the 2 s window keep the line up without a gap.
    for (int i = 0; i < 4; ++i) {
        annWindow.realtime()->socket()->emitEvent(QStringLiteral("typing"), QJsonObject { { "friendId", m_bob.id } });
        // Waits for each notice to arrive before the next pause begins, so every round adds
        // exactly one entry.
        QTRY_COMPARE(shownOnArrival.size(), i + 1);
        QTest::qWait(250);
    }
    QCOMPARE(shownOnArrival, QStringList(4, m_ann.username));
    // The line clears by itself once notices stop. The long timeout leaves room for a slow machine
    // and is not the expected time.
    QTRY_COMPARE_WITH_TIMEOUT(bobScreen.model.typingName(), QString(), 10000);
    // Later notices only prolong the line. If each one signalled a change, the count would be 5
    // and not 2.
    QCOMPARE(typingChanges.count(), 2); // shown once, cleared once
}

void TestChatModel::closedScreenIgnoresLaterEvents()
{
    TestContext annWindow(m_service.baseUrl());
    TestContext bobWindow(m_service.baseUrl());
    QVERIFY(annWindow.signInLive(m_ann));
    QVERIFY(bobWindow.signInLive(m_bob));

    int arrivals = 0;
    // This listener belongs to the window's socket and outlives the screen, so it can show that
    // events still arrive after the screen has closed.
    bobWindow.realtime()->socket()->on(QStringLiteral("user_typing"), [&arrivals](const QJsonValue &) { ++arrivals; });
    // Held by pointer so that the test can destroy the screen while its window stays connected.
    auto screen = std::make_unique<ChatScreen>(bobWindow, chatLocation(m_ann.id));
    QTRY_VERIFY(screen->model.hasOpenConversation());
    annWindow.realtime()->socket()->emitEvent(QStringLiteral("typing"), QJsonObject { { "friendId", m_bob.id } });
    QTRY_COMPARE(screen->model.typingName(), m_ann.username);

    // The screen closes with its typing timer pending; later events and the timer must reach nothing.
    screen.reset();
    annWindow.realtime()->socket()->emitEvent(QStringLiteral("typing"), QJsonObject { { "friendId", m_bob.id } });
    annWindow.realtime()->socket()->emitEvent(QStringLiteral("send_message"),
                                              QJsonObject { { "friendId", m_bob.id }, { "content", "late" } });
    // One notice from before the closing and one from after it.
    QTRY_COMPARE(arrivals, 2);
    // Waits past the full life of the typing timer, so a timer left running would fire within the
    // test. Nothing is compared afterwards; the test passes by getting through this wait.
    QTest::qWait(ChatModel::TypingNoticeMs + 500);
}

void TestChatModel::followsReplacedSocket()
{
    TestContext annWindow(m_service.baseUrl());
    TestContext bobWindow(m_service.baseUrl());
    QVERIFY(annWindow.signInLive(m_ann));
    QVERIFY(bobWindow.signInLive(m_bob));
    ChatScreen bobScreen(bobWindow, chatLocation(m_ann.id));
    QTRY_VERIFY(bobScreen.model.hasOpenConversation());

    // A new token gives a new socket; the screen listens on the new one only.
    bobWindow.realtime()->setToken(QString());
    QVERIFY(bobWindow.connectRealtime());
    annWindow.realtime()->socket()->emitEvent(QStringLiteral("send_message"),
                                              QJsonObject { { "friendId", m_bob.id },
                                                            { "content", "after the switch" } });
    QTRY_COMPARE(lastContent(bobScreen.model.messages()), QStringLiteral("after the switch"));
    // If the screen still listened on the old socket too, or were attached twice, a second copy
    // could follow. The wait gives it time to show.
    QTest::qWait(300);
    QCOMPARE(bobScreen.model.messages()->count(), 1);
}

void TestChatModel::heldBackMessageIsKept_data()
{
    QTest::addColumn<bool>("live"); // over the realtime connection, else over HTTP
    QTest::addColumn<bool>("afterDropped"); // after a message the service dropped without a word

    // The row with a dropped message exists for the live path only: over HTTP the service answers
    // each send, so a refusal is reported and not silent.
    QTest::newRow("over the realtime connection") << true << false;
    QTest::newRow("over HTTP") << false << false;
    QTest::newRow("live, after a message the service dropped") << true << true;
}

// The service holds back messages beyond its allowance: the screen keeps the text and says when
// to try again.
void TestChatModel::heldBackMessageIsKept()
{
    QFETCH(bool, live);
    QFETCH(bool, afterDropped);
    TestContext window(m_service.baseUrl());
    QVERIFY(live ? window.signInLive(m_ann) : window.signIn(m_ann));
    ChatScreen screen(window, chatLocation(m_bob.id));
    QTRY_VERIFY(screen.model.hasOpenConversation());

    if (afterDropped) {
        // Sent while the friendship had ended: the service drops it and says nothing. Its echo
        // never comes, and the held-back message below must not be taken for it.
        QCOMPARE(m_service.request("DELETE", QStringLiteral("/friends/") + m_bob.id, m_ann.token).status, 200);
        screen.model.editInput(QStringLiteral("never delivered"));
        screen.model.send();
        m_service.befriend(m_ann, m_bob);
        screen.model.editInput(QStringLiteral("delivered"));
        screen.model.send();
        // The echo of the second message must be matched to that message, although the first one
        // is still without an answer.
        QTRY_COMPARE(occurrences(screen.model.messages(), QStringLiteral("delivered")), 1);
    }

    // The allowance refills a little every second, so a send may slip through; then it is used up again.
    bool heldBack = false;
    for (int round = 0; round < 3 && !heldBack; ++round) {
        int status = 0;
        // Uses up ann's allowance until the service answers 429, with 200 requests as the bound so
        // that the loop ends in any case. These requests go over HTTP but count against the same
        // allowance as the screen's live messages.
        for (int i = 0; i < 200 && status != 429; ++i)
            status = m_service
                         .request("POST", QStringLiteral("/chat/") + m_bob.id, m_ann.token,
                                  QJsonObject { { "content", "filler" } })
                         .status;
        QCOMPARE(status, 429);
        screen.model.editInput(QStringLiteral("one too many"));
        screen.model.send();
        // The text leaves the input at once, as in a normal send. It returns only when the service
        // reports that it held the message back.
        QCOMPARE(screen.model.inputText(), QString());
        heldBack = QTest::qWaitFor([&] { return !screen.model.sendNotice().isEmpty(); }, 5000);
        if (!heldBack)
            QTRY_VERIFY(occurrences(screen.model.messages(), QStringLiteral("one too many")) > 0);
    }
    QVERIFY(heldBack);
    // The number of seconds depends on how far the allowance has refilled, so a pattern is used:
    // any whole number fits.
    QVERIFY2(QRegularExpression(QStringLiteral("^Too many messages — try again in \\d+ s$"))
                 .match(screen.model.sendNotice())
                 .hasMatch(),
             qPrintable(screen.model.sendNotice()));
    QCOMPARE(screen.model.inputText(), QStringLiteral("one too many"));
    QVERIFY(!screen.model.sending());
    QCOMPARE(occurrences(screen.model.messages(), QStringLiteral("one too many")), 0);
}

void TestChatModel::tooLongMessageStaysInTheInput_data()
{
    QTest::addColumn<bool>("live");
    QTest::newRow("over the realtime connection") << true;
    QTest::newRow("over HTTP") << false;
}

// The service takes at most 5000 characters, and over the realtime link drops a longer message
// without a word: such a text is not sent and stays in the input to be shortened.
void TestChatModel::tooLongMessageStaysInTheInput()
{
    QFETCH(bool, live);
    TestContext window(m_service.baseUrl());
    QVERIFY(live ? window.signInLive(m_ann) : window.signIn(m_ann));
    ChatScreen screen(window, chatLocation(m_bob.id));
    QTRY_VERIFY(screen.model.hasOpenConversation());

    // One character over the limit: 5000 letters and the exclamation mark make 5001.
    const QString tooLong = QString(ChatModel::MaxMessageLength, u'w') + u'!';
    QTest::ignoreMessage(QtWarningMsg, "Send error: Message is too long (at most 5000 characters)");
    screen.model.editInput(tooLong);
    screen.model.send();
    // Checked right after send() with no wait, so the model refuses the text on its own and does
    // not depend on an answer from the service. This holds in both rows, live and over HTTP.
    QCOMPARE(screen.model.inputText(), tooLong);
    QCOMPARE(screen.model.sendNotice(), QStringLiteral("Message is too long — at most 5000 characters"));
    QVERIFY(!screen.model.sending());

    const QString longest = QString(ChatModel::MaxMessageLength - 1, u'w') + u'.';
    // 4999 letters and a full stop make exactly 5000, and the blanks bring the typed text to 5004.
    // It is accepted, so the limit applies to the trimmed text.
    screen.model.editInput(QStringLiteral("  ") + longest + QStringLiteral("  ")); // blanks around are trimmed
    screen.model.send();
    QCOMPARE(screen.model.inputText(), QString());
    QTRY_COMPARE(occurrences(screen.model.messages(), longest), 1);
    QCOMPARE(occurrences(screen.model.messages(), tooLong), 0);
}

// Runs with a QCoreApplication and no GUI. The event loop it provides is needed by the polling
// checks, the timers and the network replies.
QTEST_GUILESS_MAIN(TestChatModel)
#include "tst_chatmodel.moc"
