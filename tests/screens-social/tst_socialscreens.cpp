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

private:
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
    QQmlEngine engine;
    QQuickWindow quickWindow;
    quickWindow.resize(1000, 800);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brisko/%1.qml").arg(screen)));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        { { QStringLiteral("app"), QVariant::fromValue<AppContext *>(&window) } }));
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *item = qobject_cast<QQuickItem *>(object.get());
    QVERIFY(item);
    item->setParentItem(quickWindow.contentItem());
    item->setWidth(900);
    item->setHeight(700);
    quickWindow.show();
    QTest::qWait(1500); // loads, entry motions and the first frames
}

QTEST_MAIN(TestSocialScreens)
#include "tst_socialscreens.moc"
