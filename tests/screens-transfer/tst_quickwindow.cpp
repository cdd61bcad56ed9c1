// The quick-transfer window as a user reaches and uses it: signing in or registering inside it
// leaves it on its own screen, never the main window's frame with its sidebar and overlays; and on
// a desktop without a tray icon the main window's title bar opens it.

#include "TestDesktop.h"
#include "TestService.h"

#include "host/Host.h"
#include "host/HostWindow.h"
#include "host/WindowContext.h"
#include "shell/Navigation.h"
#include "theme/Typography.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QTest>
#include <QUuid>

Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

namespace {

QQuickItem *shownIn(HostWindow *window, const QString &objectName)
{
    return findVisibleItem(window->contentItem(), objectName);
}

/// \a objectName on screen in \a window once its motion has ended; nullptr after the timeout.
QQuickItem *awaitIn(HostWindow *window, const QString &objectName)
{
    if (!QTest::qWaitFor([&] { return shownIn(window, objectName) != nullptr; }, DesktopTimeouts::UiMs))
        return nullptr;
    QTest::qWait(DesktopTimeouts::SettleMs);
    return shownIn(window, objectName);
}

/// Types \a text into the field \a objectName of \a window; true when the field holds it.
bool typeIn(HostWindow *window, const QString &objectName, const QString &text)
{
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    QQuickItem *field = awaitIn(window, objectName);
    if (!field)
        return false;
    field->forceActiveFocus();
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
    return field->property("text").toString() == text;
}

} // namespace

class QuickWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void authInsideQuickWindowStaysThere_data();
    void authInsideQuickWindowStaysThere();
    void titleBarOpensQuickWindowOnlyWithoutTray_data();
    void titleBarOpensQuickWindowOnlyWithoutTray();

private:
    TestService m_service;
    TestService::Account m_ann;
};

void QuickWindowTest::initTestCase()
{
    Typography::installApplicationFonts();
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
}

void QuickWindowTest::authInsideQuickWindowStaysThere_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("fields");

    const QString fresh = QStringLiteral("q") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    QTest::newRow("sign-in") << QStringLiteral("/login")
                             << QStringList { QStringLiteral("emailField"), m_ann.email,
                                              QStringLiteral("passwordField"), m_ann.password };
    QTest::newRow("registration") << QStringLiteral(
        "/register") << QStringList { QStringLiteral("emailField"),        fresh + QStringLiteral("@brisko.test"),
                                      QStringLiteral("usernameField"),     fresh,
                                      QStringLiteral("passwordField"),     QStringLiteral("quick-pass-1"),
                                      QStringLiteral("confirmationField"), QStringLiteral("quick-pass-1") };
}

void QuickWindowTest::authInsideQuickWindowStaysThere()
{
    QFETCH(QString, form);
    QFETCH(QStringList, fields);

    Desktop desktop(m_service.baseUrl());
    QCOMPARE(desktop.host->start(), QString());
    QCOMPARE(desktop.host->openQuickTransfer(), QString());
    HostWindow *quick = desktop.host->quickTransferWindow();
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    Navigation *navigation = quick->context()->navigation();
    QTRY_COMPARE_WITH_TIMEOUT(navigation->path(), QStringLiteral("/login"), DesktopTimeouts::UiMs);
    if (form != navigation->path())
        navigation->push(form);

    // The small window shows the longer form only in part: Return in its last field submits it.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        QVERIFY2(typeIn(quick, fields.at(i), fields.at(i + 1)), qPrintable(fields.at(i)));
    QTest::keyClick(quick, Qt::Key_Return);

    QTRY_COMPARE_WITH_TIMEOUT(navigation->path(), QStringLiteral("/quick-transfer"), DesktopTimeouts::UiMs);
    QVERIFY(awaitIn(quick, QStringLiteral("quickDropZone")));
    // The main window's frame, and with it the offer and progress overlays, is nowhere in it,
    // even when something asks for one of the frame's pages.
    QVERIFY(findItems(quick->contentItem(), QStringLiteral("pageArea")).isEmpty());
    navigation->push(QStringLiteral("/dashboard"));
    QVERIFY(awaitIn(quick, QStringLiteral("quickDropZone")));
    QVERIFY(findItems(quick->contentItem(), QStringLiteral("pageArea")).isEmpty());
}

void QuickWindowTest::titleBarOpensQuickWindowOnlyWithoutTray_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::newRow("no tray") << false;
    QTest::newRow("tray") << true;
}

void QuickWindowTest::titleBarOpensQuickWindowOnlyWithoutTray()
{
    QFETCH(bool, trayAvailable);

    Desktop desktop(m_service.baseUrl());
    // The same desktop, with or without a notification area.
    Host::Options options;
    options.serviceUrl = m_service.baseUrl();
    options.trayAvailable = trayAvailable;
    options.colorScheme = &desktop.colorScheme;
    options.downloadPath = desktop.downloadPath();
    options.iceServers = {};
    options.networkScope = WebRtcRuntime::NetworkScope::LoopbackOnly;
    desktop.host = std::make_unique<Host>(&desktop.storage, std::move(options));
    QCOMPARE(desktop.host->start(), QString());
    QVERIFY(QTest::qWaitForWindowExposed(desktop.window()));
    QVERIFY(desktop.signIn(m_ann));
    QVERIFY(desktop.await(QStringLiteral("minimizeButton")));

    QQuickItem *button = desktop.visible(QStringLiteral("quickTransferButton"));
    QCOMPARE(button != nullptr, !trayAvailable);
    if (trayAvailable)
        return;
    desktop.click(button);
    QVERIFY(desktop.host->quickTransferWindow());
    QVERIFY(QTest::qWaitForWindowExposed(desktop.host->quickTransferWindow()));

    // A notification area that appears later takes over the way there.
    desktop.host->mainWindow()->context()->setTrayAvailable(true);
    QTRY_VERIFY(!desktop.visible(QStringLiteral("quickTransferButton")));
}

QTEST_MAIN(QuickWindowTest)
#include "tst_quickwindow.moc"
