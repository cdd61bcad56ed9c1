#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

#include "host/FramePacer.h"
#include "host/Host.h"
#include "host/HostWindow.h"
#include "host/TrayIcon.h"
#include "host/WindowContext.h"
#include "service/ColorSchemeSource.h"
#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "transfer/DownloadFolder.h"
#include "transfer/Transfer.h"
#include "transfer/TransferListModel.h"
#include "transfer/TransferStore.h"

Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

namespace {

// One process's worth of host: its own storage, a fixed colour scheme, and a service address
// on the loopback interface where nothing listens.
struct HostFixture {
    QTemporaryDir dir;
    PersistedStorage storage { std::make_unique<MemoryKeyringBackend>(), dir.filePath(QStringLiteral("brisko.ini")) };
    FixedColorSchemeSource colorScheme { QStringLiteral("dark") };
    std::unique_ptr<Host> host;

    explicit HostFixture(bool trayAvailable = true,
                         const QUrl &rootQml = QUrl(QStringLiteral("qrc:/test/HostTestPage.qml")),
                         std::function<bool()> trayProbe = {})
    {
        storage.loadSecrets();
        Host::Options options;
        options.serviceUrl = QStringLiteral("http://127.0.0.1:9");
        options.rootQml = rootQml;
        options.trayAvailable = trayAvailable;
        options.trayProbe = std::move(trayProbe);
        options.trayProbeIntervalMs = 10;
        options.colorScheme = &colorScheme;
        options.dataFolder = dir.path();
        host = std::make_unique<Host>(&storage, std::move(options));
    }

    QAction *action(const QString &id) const { return host->tray()->action(id); }
};

QString labelShownBy(HostWindow *window)
{
    return window->rootObject()->property("windowLabel").toString();
}

QPoint screenCenter()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

// Runs the application's event loop until something ends it; returns the exit code asked for.
int runUntilExit(const std::function<void()> &trigger)
{
    QTimer::singleShot(0, qApp, trigger);
    // Only a guard against hanging when nothing ends the loop; 99 then fails the comparison.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    return QCoreApplication::exec();
}

} // namespace

class TestHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startShowsTheMainWindow();
    void closeHidesTheMainWindowAndKeepsItsPage_data();
    void closeHidesTheMainWindowAndKeepsItsPage();
    void openKeepsTheWindowsSize_data();
    void openKeepsTheWindowsSize();
    void trayMenuHasTheFourEntries();
    void trayActivationShowsMainOnlyOnLeftClick_data();
    void trayActivationShowsMainOnlyOnLeftClick();
    void quickTransferOpensOnceAndComesForward();
    void closingQuickTransferDestroysItsContext();
    void trayLogoutReachesEveryWindowOnce();
    void windowChainFollowsTheSessionToken();
    void trayLogoutSignsOutEveryWindow();
    void exitEndsWithCodeZero();
    void withoutTrayClosingMainEndsTheProgram();
    void aTrayThatAppearsLaterTakesOver();
    void pageLoadFailureStopsStartUp();
    void noticesOnlyWhileOutOfSight_data();
    void noticesOnlyWhileOutOfSight();
    void arrivalNoticeTexts_data();
    void arrivalNoticeTexts();
    void downloadFolderChoiceIsKept();
    void framesSlowOnlyWhileATransferMoves();
};

void TestHost::noticesOnlyWhileOutOfSight_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<Qt::WindowStates>("states");
    QTest::addColumn<bool>("outOfSight");

    QTest::newRow("on screen") << true << Qt::WindowStates(Qt::WindowNoState) << false;
    QTest::newRow("maximized") << true << Qt::WindowStates(Qt::WindowMaximized) << false;
    QTest::newRow("full screen") << true << Qt::WindowStates(Qt::WindowFullScreen) << false;
    QTest::newRow("on screen, another window active") << true << Qt::WindowStates(Qt::WindowNoState) << false;
    QTest::newRow("minimized") << true << Qt::WindowStates(Qt::WindowMinimized) << true;
    QTest::newRow("minimized from maximized") << true << (Qt::WindowMinimized | Qt::WindowMaximized) << true;
    QTest::newRow("hidden to the tray") << false << Qt::WindowStates(Qt::WindowNoState) << true;
    QTest::newRow("hidden while minimized") << false << Qt::WindowStates(Qt::WindowMinimized) << true;
}

void TestHost::noticesOnlyWhileOutOfSight()
{
    QFETCH(bool, visible);
    QFETCH(Qt::WindowStates, states);
    QFETCH(bool, outOfSight);
    QCOMPARE(Host::outOfSight(visible, states), outOfSight);
}

void TestHost::arrivalNoticeTexts_data()
{
    QTest::addColumn<Transfer::Status>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("arrived") << Transfer::Status::Completed << QString() << "File Received"
                             << "plans.pdf from ben has arrived";
    QTest::newRow("damaged") << Transfer::Status::Failed << "The file arrived damaged"
                             << "Transfer Failed"
                             << "plans.pdf from ben could not be received: The file arrived damaged";
    QTest::newRow("cancelled by the sender") << Transfer::Status::Failed << "Cancelled by ben"
                                             << "Transfer Failed"
                                             << "plans.pdf from ben could not be received: Cancelled by ben";
}

void TestHost::arrivalNoticeTexts()
{
    QFETCH(Transfer::Status, status);
    QFETCH(QString, error);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Transfer transfer;
    transfer.fileName = QStringLiteral("plans.pdf");
    transfer.peerName = QStringLiteral("ben");
    transfer.direction = Transfer::Direction::Receive;
    transfer.status = status;
    transfer.error = error;
    const auto notice = Host::arrivalNotice(transfer);
    QCOMPARE(notice.first, title);
    QCOMPARE(notice.second, text);
}

void TestHost::downloadFolderChoiceIsKept()
{
    QTemporaryDir chosen;
    {
        HostFixture f;
        QCOMPARE(f.host->start(), QString());
        DownloadFolder *downloads = f.host->mainWindow()->context()->downloads();
        QVERIFY(downloads);
        downloads->setPath(chosen.path());
        QCOMPARE(f.storage.value(Host::downloadFolderKey), chosen.path());

        // The next run starts with the folder chosen.
        Host::Options options;
        options.serviceUrl = QStringLiteral("http://127.0.0.1:9");
        options.rootQml = QUrl(QStringLiteral("qrc:/test/HostTestPage.qml"));
        options.colorScheme = &f.colorScheme;
        options.dataFolder = f.dir.path();
        f.host.reset();
        Host next(&f.storage, options);
        QCOMPARE(next.start(), QString());
        QCOMPARE(next.mainWindow()->context()->downloads()->path(), chosen.path());
    }
}

void TestHost::initTestCase()
{
    // As in the program: windows closing must not end the event loop on their own.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The renderer of a machine without a GPU, where the main window paces its frames to transfers.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void TestHost::startShowsTheMainWindow()
{
    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    HostWindow *main = f.host->mainWindow();
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main));

    QCOMPARE(main->label(), QStringLiteral("main"));
    QCOMPARE(main->title(), QStringLiteral("Brisko"));
    QVERIFY(main->flags() & Qt::FramelessWindowHint);
    QCOMPARE(main->size(), QSize(1200, 800));
    QCOMPARE(main->minimumSize(), QSize(900, 600));
    QVERIFY(main->isVisible());
    QCOMPARE(main->geometry().center(), screenCenter());
    QVERIFY(!main->icon().isNull());
    QCOMPARE(labelShownBy(main), QStringLiteral("main"));
    QCOMPARE(main->rootObject()->property("resizable").toBool(), true);
    QVERIFY(!f.host->quickTransferWindow());
}

void TestHost::closeHidesTheMainWindowAndKeepsItsPage_data()
{
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("window manager") << "window";
    QTest::newRow("title bar button") << "windowOps";
}

void TestHost::closeHidesTheMainWindowAndKeepsItsPage()
{
    QFETCH(QString, closeBy);

    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    HostWindow *main = f.host->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QPointer<WindowContext> context = main->context();
    QPointer<QQuickItem> page = main->rootObject();

    if (closeBy == u"window")
        QVERIFY(!main->close());
    else
        context->windowOps()->close();

    QVERIFY(!main->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(f.host->mainWindow(), main);
    QVERIFY(context);
    QVERIFY(page);

    f.action(QStringLiteral("open"))->trigger();
    QVERIFY(main->isVisible());
    QCOMPARE(main->context(), context.data());
    QCOMPARE(main->rootObject(), page.data());
}

void TestHost::openKeepsTheWindowsSize_data()
{
    QTest::addColumn<Qt::WindowStates>("states");
    QTest::addColumn<bool>("closed");

    QTest::newRow("maximized, on screen") << Qt::WindowStates(Qt::WindowMaximized) << false;
    QTest::newRow("maximized, closed to the tray") << Qt::WindowStates(Qt::WindowMaximized) << true;
    QTest::newRow("minimized from maximized") << (Qt::WindowMinimized | Qt::WindowMaximized) << false;
    QTest::newRow("minimized") << Qt::WindowStates(Qt::WindowMinimized) << false;
    QTest::newRow("normal, closed to the tray") << Qt::WindowStates(Qt::WindowNoState) << true;
}

// "Open Brisko" brings the window back as the user left it: maximized stays maximized.
void TestHost::openKeepsTheWindowsSize()
{
    QFETCH(Qt::WindowStates, states);
    QFETCH(bool, closed);

    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    HostWindow *main = f.host->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->setWindowStates(states);
    if (closed)
        QVERIFY(!main->close());
    QTRY_COMPARE(main->windowStates(), states);

    f.action(QStringLiteral("open"))->trigger();
    QTRY_VERIFY(main->isVisible());
    QTRY_COMPARE(main->windowStates(), states & ~Qt::WindowMinimized);
}

void TestHost::trayMenuHasTheFourEntries()
{
    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    TrayIcon *tray = f.host->tray();
    QVERIFY(tray);
    QCOMPARE(tray->icon()->toolTip(), QStringLiteral("Brisko"));
    QVERIFY(!tray->icon()->icon().isNull());
    QCOMPARE(tray->icon()->contextMenu(), tray->menu());

    QStringList entries;
    for (QAction *action : tray->menu()->actions()) {
        QVERIFY(action->isEnabled());
        QVERIFY(action->shortcut().isEmpty());
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + u'=' + action->text());
    }
    QCOMPARE(entries,
             (QStringList { "open=Open Brisko", "quick_transfer=Quick Transfer", "-", "logout=Logout", "quit=Exit" }));
}

void TestHost::trayActivationShowsMainOnlyOnLeftClick_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("menuOpened"); // by the app; the platform opens it on a right click

    QTest::newRow("left click") << QSystemTrayIcon::Trigger << true << true;
    QTest::newRow("right click (menu)") << QSystemTrayIcon::Context << false << false;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << false << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false << false;
}

void TestHost::trayActivationShowsMainOnlyOnLeftClick()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, shown);
    QFETCH(bool, menuOpened);

    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    f.host->mainWindow()->close();
    QVERIFY(!f.host->mainWindow()->isVisible());

    emit f.host->tray()->icon()->activated(reason);
    QCOMPARE(f.host->mainWindow()->isVisible(), shown);
    QCOMPARE(f.host->tray()->menu()->isVisible(), menuOpened);
    f.host->tray()->menu()->hide();
}

void TestHost::quickTransferOpensOnceAndComesForward()
{
    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    // The main window being hidden has no bearing on the quick-transfer window.
    f.host->mainWindow()->close();

    f.action(QStringLiteral("quick_transfer"))->trigger();
    HostWindow *quick = f.host->quickTransferWindow();
    QVERIFY(quick);
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    QCOMPARE(quick->label(), QStringLiteral("quick-transfer"));
    QCOMPARE(quick->title(), QStringLiteral("Quick Transfer"));
    QVERIFY(quick->flags() & Qt::FramelessWindowHint);
    QCOMPARE(quick->size(), QSize(400, 520));
    QCOMPARE(quick->minimumSize(), QSize(400, 520));
    QCOMPARE(quick->maximumSize(), QSize(400, 520));
    QCOMPARE(quick->geometry().center(), screenCenter());
    QCOMPARE(labelShownBy(quick), QStringLiteral("quick-transfer"));
    QCOMPARE(quick->context()->navigation()->path(), QStringLiteral("/quick-transfer"));
    QCOMPARE(quick->rootObject()->property("resizable").toBool(), false);
    QVERIFY(!f.host->mainWindow()->isVisible());

    // A second request, from the tray or from a page, brings the same window forward.
    quick->hide();
    f.action(QStringLiteral("quick_transfer"))->trigger();
    QCOMPARE(f.host->quickTransferWindow(), quick);
    QVERIFY(quick->isVisible());

    quick->hide();
    QCOMPARE(f.host->mainWindow()->context()->openQuickTransfer(), QString());
    QCOMPARE(quick->context()->openQuickTransfer(), QString());
    QCOMPARE(f.host->quickTransferWindow(), quick);
    QVERIFY(quick->isVisible());
}

void TestHost::closingQuickTransferDestroysItsContext()
{
    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    QCOMPARE(f.host->openQuickTransfer(), QString());
    QPointer<HostWindow> quick = f.host->quickTransferWindow();
    QPointer<WindowContext> context = quick->context();
    QPointer<RealtimeConnection> realtime = context->realtime();
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    quick->setPosition(0, 0);

    context->windowOps()->close();
    QVERIFY(!f.host->quickTransferWindow());
    QTRY_VERIFY(quick.isNull());
    QVERIFY(context.isNull());
    QVERIFY(realtime.isNull());
    QVERIFY(f.host->mainWindow()->context());

    QCOMPARE(f.host->openQuickTransfer(), QString());
    HostWindow *fresh = f.host->quickTransferWindow();
    QVERIFY(fresh);
    QVERIFY(fresh->context());
    QCOMPARE(fresh->size(), QSize(400, 520));
    QCOMPARE(fresh->geometry().center(), screenCenter());
    QCOMPARE(labelShownBy(fresh), QStringLiteral("quick-transfer"));
}

void TestHost::trayLogoutReachesEveryWindowOnce()
{
    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    QCOMPARE(f.host->openQuickTransfer(), QString());
    HostWindow *main = f.host->mainWindow();
    main->close();
    QSignalSpy mainLogout(main->context(), &WindowContext::trayLogout);
    QSignalSpy quickLogout(f.host->quickTransferWindow()->context(), &WindowContext::trayLogout);

    f.action(QStringLiteral("logout"))->trigger();
    QCOMPARE(mainLogout.size(), 1);
    QCOMPARE(quickLogout.size(), 1);
    QVERIFY(main->isVisible());

    // A closed quick-transfer window no longer hears it.
    f.host->quickTransferWindow()->close();
    QCoreApplication::processEvents();
    f.action(QStringLiteral("logout"))->trigger();
    QCOMPARE(mainLogout.size(), 2);
    QCOMPARE(quickLogout.size(), 1);
}

void TestHost::windowChainFollowsTheSessionToken()
{
    HostFixture f;
    // A saved sign-in; the service cannot be reached, so the window keeps it unconfirmed.
    f.storage.setValue(QStringLiteral("brisko_token"), QStringLiteral("saved-token"));
    f.storage.setValue(QStringLiteral("brisko_user"), QStringLiteral(R"({"id":"u1","username":"ann"})"));
    QCOMPARE(f.host->start(), QString());
    QCOMPARE(f.host->openQuickTransfer(), QString());

    for (HostWindow *window : { f.host->mainWindow(), f.host->quickTransferWindow() }) {
        WindowContext *context = window->context();
        QCOMPARE(context->session()->token(), QStringLiteral("saved-token"));
        // Each window has a connection of its own, and its transfers are bound to it.
        QVERIFY(context->realtime()->socket());
        QCOMPARE(context->transferStore()->socket(), context->realtime()->socket());
        QCOMPARE(context->transferEngine()->socket(), context->realtime()->socket());
    }
    QVERIFY(f.host->mainWindow()->context()->realtime()->socket()
            != f.host->quickTransferWindow()->context()->realtime()->socket());

    WindowContext *main = f.host->mainWindow()->context();
    main->session()->logout();
    QTRY_VERIFY(main->session()->token().isEmpty());
    QVERIFY(!main->realtime()->socket());
    QVERIFY(!main->transferStore()->socket());
    QVERIFY(!main->transferEngine()->socket());
}

void TestHost::trayLogoutSignsOutEveryWindow()
{
    HostFixture f;
    f.storage.setValue(QStringLiteral("brisko_token"), QStringLiteral("saved-token"));
    f.storage.setValue(QStringLiteral("brisko_user"), QStringLiteral(R"({"id":"u1","username":"ann"})"));
    QCOMPARE(f.host->start(), QString());
    QCOMPARE(f.host->openQuickTransfer(), QString());
    WindowContext *main = f.host->mainWindow()->context();
    WindowContext *quick = f.host->quickTransferWindow()->context();
    QVERIFY(main->session()->signedIn());
    QVERIFY(quick->session()->signedIn());

    f.action(QStringLiteral("logout"))->trigger();
    QTRY_VERIFY(!main->session()->signedIn() && !quick->session()->signedIn());
    QVERIFY(main->session()->token().isEmpty());
    QVERIFY(quick->session()->token().isEmpty());
    QVERIFY(!main->realtime()->socket());
    QVERIFY(!quick->realtime()->socket());
}

void TestHost::exitEndsWithCodeZero()
{
    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    QCOMPARE(f.host->openQuickTransfer(), QString());
    QCOMPARE(runUntilExit([&f] { f.action(QStringLiteral("quit"))->trigger(); }), 0);
}

void TestHost::withoutTrayClosingMainEndsTheProgram()
{
    HostFixture f(false);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No notification area is available"));
    QCOMPARE(f.host->start(), QString());
    QVERIFY(!f.host->tray());
    QVERIFY(f.host->mainWindow()->isVisible());

    QCOMPARE(runUntilExit([&f] { f.host->mainWindow()->context()->windowOps()->close(); }), 0);
}

void TestHost::aTrayThatAppearsLaterTakesOver()
{
    // As at log-in, when the app starts before the panel that holds the notification area.
    bool panelUp = false;
    HostFixture f(false, QUrl(QStringLiteral("qrc:/test/HostTestPage.qml")), [&panelUp] { return panelUp; });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No notification area is available"));
    QCOMPARE(f.host->start(), QString());
    QCOMPARE(f.host->openQuickTransfer(), QString());
    HostWindow *main = f.host->mainWindow();
    QSignalSpy mainChanged(main->context(), &AppContext::trayAvailableChanged);
    QSignalSpy quickChanged(f.host->quickTransferWindow()->context(), &AppContext::trayAvailableChanged);
    QTest::qWait(50);
    QVERIFY(!f.host->tray());
    QCOMPARE(main->closeRule(), HostWindow::CloseRule::Close);

    panelUp = true;
    QTRY_VERIFY(f.host->tray());
    QCOMPARE(main->closeRule(), HostWindow::CloseRule::Hide);
    QVERIFY(main->context()->trayAvailable());
    QVERIFY(f.host->quickTransferWindow()->context()->trayAvailable());
    QCOMPARE(mainChanged.size(), 1);
    QCOMPARE(quickChanged.size(), 1);

    // Closing the main window now only hides it: the program goes on until something else ends it.
    QCOMPARE(runUntilExit([main] {
                 main->context()->windowOps()->close();
                 QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(7); });
             }),
             7);
    QVERIFY(!main->isVisible());
    // And the tray brings it back.
    f.action(QStringLiteral("open"))->trigger();
    QTRY_VERIFY(main->isVisible());
}

void TestHost::pageLoadFailureStopsStartUp()
{
    HostFixture f(true, QUrl(QStringLiteral("qrc:/test/Missing.qml")));
    const QString error = f.host->start();
    QVERIFY2(error.contains(QStringLiteral("main window")), qPrintable(error));
    QVERIFY(!f.host->mainWindow());
    QVERIFY(!f.host->tray());
}

void TestHost::framesSlowOnlyWhileATransferMoves()
{
    HostFixture f;
    QCOMPARE(f.host->start(), QString());
    HostWindow *main = f.host->mainWindow();
    const auto *pacer = main->findChild<FramePacer *>();
    QVERIFY(pacer);
    QCOMPARE(pacer->minimumIntervalMs(), 0);

    TransferListModel *transfers = main->context()->transferStore()->transfers();
    Transfer transfer;
    transfer.id = QStringLiteral("t1");
    // Each step: the transfer's status, or none once it is dismissed, and whether frames slow down.
    const QList<std::pair<std::optional<Transfer::Status>, bool>> steps {
        { Transfer::Status::Connecting, false },
        { Transfer::Status::Transferring, true },
        { Transfer::Status::Completed, false },
        { Transfer::Status::Transferring, true },
        { std::nullopt, false },
    };
    for (const auto &[status, paced] : steps) {
        if (status) {
            transfer.status = *status;
            transfers->upsert(transfer);
        } else {
            transfers->removeId(transfer.id);
        }
        QCOMPARE(pacer->minimumIntervalMs() > 0, paced);
    }
}

QTEST_MAIN(TestHost)
#include "tst_host.moc"
