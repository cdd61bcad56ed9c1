#include "TestService.h"
#include "TestContext.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(BriskoPlugin)

class TestSocialScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screenLoadsCleanly_data();
    void screenLoadsCleanly();
    void threadOpensAtItsEnd();
    void fullBioRefusesTyping();

private:
    // Builds the screen in its own window, signed in as \a window's user.
    std::unique_ptr<QObject> show(const QString &screen, TestContext &window);

    QQmlEngine m_engine;
    QQuickWindow m_window;
    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_bob;
};

void TestSocialScreens::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("screens_ann"));
    m_bob = m_service.registerUser(QStringLiteral("screens_bob"));
    m_service.befriend(m_ann, m_bob);
    m_service.request("POST", QStringLiteral("/chat/") + m_bob.id, m_ann.token, QJsonObject { { "content", "hello" } });
    m_service.request("POST", QStringLiteral("/transfers/initiate"), m_ann.token,
                      QJsonObject { { "receiverId", m_bob.id }, { "fileName", "a.txt" }, { "fileSize", 10 } });
}

void TestSocialScreens::screenLoadsCleanly_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("location");

    QTest::newRow("history") << QStringLiteral("TransferHistoryScreen") << QStringLiteral("/transfers");
    QTest::newRow("chat, nothing open") << QStringLiteral("ChatScreen") << QStringLiteral("/chat");
    QTest::newRow("chat, thread open") << QStringLiteral("ChatScreen") << QStringLiteral("/chat?friend=%1");
    QTest::newRow("friends") << QStringLiteral("FriendsScreen") << QStringLiteral("/friends");
    QTest::newRow("profile") << QStringLiteral("ProfileScreen") << QStringLiteral("/profile");
    QTest::newRow("settings") << QStringLiteral("SettingsScreen") << QStringLiteral("/settings");
}

void TestSocialScreens::screenLoadsCleanly()
{
    QFETCH(QString, screen);
    QFETCH(QString, location);

    TestContext window(m_service.baseUrl(),
                       { .startPath = location.contains(u'%') ? location.arg(m_bob.id) : location });
    QVERIFY(window.signIn(m_ann));

    // Any warning (a failed binding, a missing property, a logged service failure) fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
    const std::unique_ptr<QObject> object = show(screen, window);
    QVERIFY(object);
    QTest::qWait(1500); // loads, entry motions and the first frames
}

// A conversation opens on its newest message, however tall the messages above it are.
void TestSocialScreens::threadOpensAtItsEnd()
{
    for (int i = 0; i < 12; ++i) {
        const QString line = QStringLiteral("Message %1, long enough to wrap over several lines. ").arg(i);
        m_service.request("POST", QStringLiteral("/chat/") + m_bob.id, m_ann.token,
                          QJsonObject { { "content", line.repeated(6) } });
    }
    TestContext window(m_service.baseUrl(), { .startPath = QStringLiteral("/chat?friend=%1").arg(m_bob.id) });
    QVERIFY(window.signIn(m_ann));
    const std::unique_ptr<QObject> object = show(QStringLiteral("ChatScreen"), window);
    QVERIFY(object);
    auto *thread = object->findChild<QQuickItem *>(QStringLiteral("chatThread"));
    QVERIFY(thread);

    const auto overflow = [thread] { return thread->property("contentHeight").toReal() - thread->height(); };
    QTRY_VERIFY(overflow() > thread->height());
    QTest::qWait(1500); // the messages' entry motions and the scroll
    QVERIFY2(qAbs(thread->property("contentY").toReal() - overflow()) < 1,
             qPrintable(
                 QStringLiteral("scrolled to %1 of %2").arg(thread->property("contentY").toReal()).arg(overflow())));
}

// Typing into a full "About Me" changes nothing, wherever the cursor is, however often.
void TestSocialScreens::fullBioRefusesTyping()
{
    TestContext window(m_service.baseUrl(), { .startPath = QStringLiteral("/profile") });
    QVERIFY(window.signIn(m_ann));
    const std::unique_ptr<QObject> object = show(QStringLiteral("ProfileScreen"), window);
    QVERIFY(object);
    auto *field = object->findChild<QQuickItem *>(QStringLiteral("bioField"));
    QVERIFY(field);
    QVERIFY(QTest::qWaitForWindowActive(&m_window));
    field->forceActiveFocus();

    const QString full = QString(499, u'a') + u'Z';
    field->setProperty("text", full);
    for (const int at : { 250, 0, 0, 500 }) {
        field->setProperty("cursorPosition", at);
        QTest::keyClick(&m_window, Qt::Key_X);
        QCOMPARE(field->property("text").toString(), full);
        QCOMPARE(field->property("cursorPosition").toInt(), at);
    }
    QTest::keyClick(&m_window, Qt::Key_Backspace);
    QTest::keyClick(&m_window, Qt::Key_X);
    QCOMPARE(field->property("text").toString(), QString(499, u'a') + u'x');
}

std::unique_ptr<QObject> TestSocialScreens::show(const QString &screen, TestContext &window)
{
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Brisko/%1.qml").arg(screen)));
    if (!component.isReady()) {
        qCritical().noquote() << component.errorString();
        return {};
    }
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        { { QStringLiteral("app"), QVariant::fromValue<AppContext *>(&window) } }));
    auto *item = qobject_cast<QQuickItem *>(object.get());
    if (!item) {
        qCritical().noquote() << component.errorString();
        return {};
    }
    m_window.resize(1000, 800);
    item->setParentItem(m_window.contentItem());
    item->setWidth(900);
    item->setHeight(700);
    m_window.show();
    return object;
}

QTEST_MAIN(TestSocialScreens)
#include "tst_socialscreens.moc"
