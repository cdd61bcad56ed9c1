// Two desktops in one process, each a real host with its main window on the real pages: one user
// signs in and sends a file from Send Files, the other accepts it from the offer card, both
// progress cards end "Complete" and the file lands unchanged in the receiver's download folder.
// Then the tray's offer notice: only while the receiver's main window is out of sight.
// Loopback only, no ICE servers.

#include "common/QuickItemSearch.h"
#include "TestFiles.h"
#include "TestService.h"

#include "host/Host.h"
#include "host/HostWindow.h"
#include "host/TrayIcon.h"
#include "host/WindowContext.h"
#include "service/ColorSchemeSource.h"
#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "theme/Typography.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/TransferStore.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

namespace {

constexpr int UiTimeoutMs = 20000;
constexpr int TransferTimeoutMs = 60000;
// Cards and pages move in; a click during the motion may land beside its target.
constexpr int SettleMs = 700;

using TestFiles::sha256Of;

/// One user's desktop: storage of its own, a host with the real pages, and a download folder.
struct Desktop
{
    explicit Desktop(const QString &serviceUrl)
    {
        storage.loadSecrets();
        Host::Options options;
        options.serviceUrl = serviceUrl;
        options.trayAvailable = true;
        options.colorScheme = &colorScheme;
        options.downloadPath = downloadPath();
        options.iceServers = {};
        options.networkScope = WebRtcRuntime::NetworkScope::LoopbackOnly;
        host = std::make_unique<Host>(&storage, std::move(options));
    }

    ~Desktop()
    {
        // The windows' transfers must end before the stores they report to.
        host.reset();
    }

    QString downloadPath() const { return dir.filePath(QStringLiteral("Downloads")); }
    HostWindow *window() const { return host->mainWindow(); }
    WindowContext *context() const { return window()->context(); }
    QQuickItem *visible(const QString &objectName) const
    {
        return findVisibleItem(window()->contentItem(), objectName);
    }

    /// Waits for \a objectName to be on screen and its motion to end; nullptr after the timeout.
    QQuickItem *await(const QString &objectName) const
    {
        if (!QTest::qWaitFor([&] { return visible(objectName) != nullptr; }, UiTimeoutMs))
            return nullptr;
        QTest::qWait(SettleMs);
        return visible(objectName);
    }

    void click(QQuickItem *item) const
    {
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at);
    }

    /// Gives the window the keyboard and types \a text into the field \a objectName.
    bool type(const QString &objectName, const QString &text) const
    {
        window()->requestActivate();
        if (!QTest::qWaitForWindowActive(window()))
            return false;
        QQuickItem *field = await(objectName);
        if (!field)
            return false;
        field->forceActiveFocus();
        for (const QChar character : text)
            QTest::keyClick(window(), character.toLatin1());
        return field->property("text").toString() == text;
    }

    /// The status lines of the progress cards on screen.
    QStringList progressLines() const
    {
        QStringList lines;
        for (QQuickItem *line : findItems(window()->contentItem(), QStringLiteral("statusLine")))
            lines << line->property("text").toString();
        return lines;
    }

    QTemporaryDir dir;
    PersistedStorage storage { std::make_unique<MemoryKeyringBackend>(), dir.filePath(QStringLiteral("brisko.ini")) };
    FixedColorSchemeSource colorScheme { QStringLiteral("dark") };
    std::unique_ptr<Host> host;
};

} // namespace

class TwoWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void fileGoesFromSendFilesToTheOtherWindow();
    void trayAnnouncesOffersOnlyOutOfSight_data();
    void trayAnnouncesOffersOnlyOutOfSight();

private:
    /// Signs \a account in on \a desktop through the sign-in screen; true once Send Files shows.
    bool signInThroughScreen(Desktop &desktop, const TestService::Account &account);
    QString makeFile(const QString &name, qint64 size);

    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_ben;
    QTemporaryDir m_files;
    std::unique_ptr<Desktop> m_sender;
    std::unique_ptr<Desktop> m_receiver;
};

void TwoWindowsTest::initTestCase()
{
    Typography::installApplicationFonts();
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
    m_ben = m_service.registerUser(QStringLiteral("ben"));
    m_service.befriend(m_ann, m_ben);

    m_sender = std::make_unique<Desktop>(m_service.baseUrl());
    m_receiver = std::make_unique<Desktop>(m_service.baseUrl());
    QCOMPARE(m_sender->host->start(), QString());
    QCOMPARE(m_receiver->host->start(), QString());
    QVERIFY(QTest::qWaitForWindowExposed(m_sender->window()));
    QVERIFY(QTest::qWaitForWindowExposed(m_receiver->window()));
}

void TwoWindowsTest::cleanupTestCase()
{
    m_sender.reset();
    m_receiver.reset();
}

bool TwoWindowsTest::signInThroughScreen(Desktop &desktop, const TestService::Account &account)
{
    if (!desktop.type(QStringLiteral("emailField"), account.email)
        || !desktop.type(QStringLiteral("passwordField"), account.password))
        return false;
    QQuickItem *submit = desktop.await(QStringLiteral("submitButton"));
    if (!submit)
        return false;
    desktop.click(submit);
    return QTest::qWaitFor([&] { return desktop.context()->navigation()->path() == QLatin1String("/dashboard"); },
                           UiTimeoutMs)
        && QTest::qWaitFor([&] { return desktop.context()->realtime()->connected(); }, UiTimeoutMs);
}

QString TwoWindowsTest::makeFile(const QString &name, qint64 size)
{
    return TestFiles::writeRandomFile(m_files.filePath(name), size);
}

void TwoWindowsTest::fileGoesFromSendFilesToTheOtherWindow()
{
    const QString source = makeFile(QStringLiteral("holiday photos.bin"), 3 * 1024 * 1024 + 123);
    QVERIFY(!source.isEmpty());
    QSignalSpy notices(m_receiver->host->tray(), &TrayIcon::noticeShown);

    QVERIFY(signInThroughScreen(*m_sender, m_ann));
    QVERIFY(signInThroughScreen(*m_receiver, m_ben));

    // Send Files: pick the friend, drop the file on the card, send.
    QQuickItem *friendCard = m_sender->await(QStringLiteral("friendCard"));
    QVERIFY(friendCard);
    m_sender->click(friendCard);
    QQuickItem *dropArea = m_sender->await(QStringLiteral("sendDropArea"));
    QVERIFY(dropArea);
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(source) });
    const QPoint at = dropArea->mapToScene(QPointF(dropArea->width() / 2, dropArea->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_sender->window(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_sender->window(), &drop);
    QQuickItem *sendButton = m_sender->await(QStringLiteral("sendButton"));
    QVERIFY(sendButton);
    QTRY_VERIFY_WITH_TIMEOUT(sendButton->isEnabled(), UiTimeoutMs);
    m_sender->click(sendButton);

    // The receiver's overlay shows the offer; accepting it starts the transfer in both windows.
    QQuickItem *accept = m_receiver->await(QStringLiteral("acceptButton"));
    QVERIFY(accept);
    m_receiver->click(accept);
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->progressLines(), QStringList { QStringLiteral("Complete") }, TransferTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->progressLines(), QStringList { QStringLiteral("Complete") }, TransferTimeoutMs);
    QVERIFY(!m_receiver->visible(QStringLiteral("acceptButton")));

    const QString received = QDir(m_receiver->downloadPath()).filePath(QStringLiteral("holiday photos.bin"));
    QVERIFY2(QFile::exists(received), qPrintable(QDir(m_receiver->downloadPath()).entryList().join(u',')));
    QCOMPARE(sha256Of(received), sha256Of(source));
    // The receiver's window was on screen the whole time: no tray notice.
    QCOMPARE(notices.size(), 0);
}

void TwoWindowsTest::trayAnnouncesOffersOnlyOutOfSight_data()
{
    QTest::addColumn<QString>("windowState");
    QTest::addColumn<bool>("announced");
    QTest::newRow("on screen") << QStringLiteral("shown") << false;
    QTest::newRow("minimized") << QStringLiteral("minimized") << true;
    QTest::newRow("hidden to the tray") << QStringLiteral("hidden") << true;
}

void TwoWindowsTest::trayAnnouncesOffersOnlyOutOfSight()
{
    QFETCH(QString, windowState);
    QFETCH(bool, announced);
    if (!m_sender->context()->realtime()->connected())
        QVERIFY(signInThroughScreen(*m_sender, m_ann));
    if (!m_receiver->context()->realtime()->connected())
        QVERIFY(signInThroughScreen(*m_receiver, m_ben));

    HostWindow *window = m_receiver->window();
    if (windowState == QLatin1String("minimized"))
        window->showMinimized();
    else if (windowState == QLatin1String("hidden"))
        window->close(); // the main window hides on close
    else
        window->showNormal();
    QTRY_COMPARE(window->isVisible(), windowState != QLatin1String("hidden"));

    const QString source = makeFile(QStringLiteral("notes %1.txt").arg(windowState), 2048);
    IncomingOfferListModel *offers = m_receiver->context()->transferStore()->incomingOffers();
    const int offersBefore = offers->rowCount();
    QSignalSpy notices(m_receiver->host->tray(), &TrayIcon::noticeShown);
    m_sender->context()->transferStore()->sendFile(QUuid::createUuid().toString(QUuid::WithoutBraces), m_ben.id,
                                                   m_ben.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(offers->rowCount(), offersBefore + 1, UiTimeoutMs);

    if (!announced) {
        QCOMPARE(notices.size(), 0);
    } else {
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(1).toString(),
                 QStringLiteral("ann wants to send you notes %1.txt (2 KB)").arg(windowState));
        // Clicking the notice brings the window back with the offer card on it.
        emit m_receiver->host->tray()->icon()->messageClicked();
        QTRY_VERIFY(window->isVisible() && !(window->windowStates() & Qt::WindowMinimized));
    }
    QVERIFY(m_receiver->await(QStringLiteral("declineButton")));

    const IncomingOffer offer = offers->offers().last();
    m_receiver->context()->transferStore()->declineOffer(offer);
    QTRY_COMPARE(offers->rowCount(), offersBefore);
}

QTEST_MAIN(TwoWindowsTest)
#include "tst_twowindows.moc"
