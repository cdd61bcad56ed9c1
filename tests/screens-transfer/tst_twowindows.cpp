// Two desktops in one process, each a real host with its main window on the real pages: one user
// signs in and sends a file from Send Files, the other accepts it from the offer card, both
// progress cards end "Complete" and the file lands unchanged in the receiver's download folder.
// Then the tray's offer notice: only while the receiver's main window is out of sight.
// Loopback only, no ICE servers.

#include "TestDesktop.h"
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
#include "transfer/TransferListModel.h"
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

constexpr int UiTimeoutMs = DesktopTimeouts::UiMs;
constexpr int TransferTimeoutMs = 60000;

using TestFiles::sha256Of;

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
    void progressCardsLeaveTheChatComposerClear();
    void trayAnnouncesArrivalsOnlyOutOfSight_data();
    void trayAnnouncesArrivalsOnlyOutOfSight();

private:
    QString makeFile(const QString &name, qint64 size);
    /// Signs ann and ben in where they are not; true once both are.
    bool bothSignedIn();
    /// Shows \a window "shown", "minimized" or "hidden" (to the tray); true once it is.
    static bool putInState(HostWindow *window, const QString &state);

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

QString TwoWindowsTest::makeFile(const QString &name, qint64 size)
{
    return TestFiles::writeRandomFile(m_files.filePath(name), size);
}

bool TwoWindowsTest::bothSignedIn()
{
    return (m_sender->context()->realtime()->connected() || m_sender->signIn(m_ann))
           && (m_receiver->context()->realtime()->connected() || m_receiver->signIn(m_ben));
}

bool TwoWindowsTest::putInState(HostWindow *window, const QString &state)
{
    if (state == QLatin1String("minimized"))
        window->showMinimized();
    else if (state == QLatin1String("hidden"))
        window->close(); // the main window hides on close
    else
        window->showNormal();
    return QTest::qWaitFor([&] { return window->isVisible() == (state != QLatin1String("hidden")); });
}

void TwoWindowsTest::fileGoesFromSendFilesToTheOtherWindow()
{
    const QString source = makeFile(QStringLiteral("holiday photos.bin"), 3 * 1024 * 1024 + 123);
    QVERIFY(!source.isEmpty());
    QSignalSpy notices(m_receiver->host->tray(), &TrayIcon::noticeShown);

    QVERIFY(m_sender->signIn(m_ann));
    QVERIFY(m_receiver->signIn(m_ben));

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

    // "Files sent!" floats on the notice layer, under the title bar: where the two meet, the close
    // button is drawn over the notice and takes the click.
    QQuickItem *notice = m_sender->await(QStringLiteral("sentNotice"));
    QVERIFY(notice);
    QQuickItem *close = m_sender->visible(QStringLiteral("closeButton"));
    QVERIFY(close);
    const QRectF noticeRect = notice->mapRectToScene(notice->childrenRect());
    const QRectF closeRect = close->mapRectToScene(QRectF(0, 0, close->width(), close->height()));
    QVERIFY2(noticeRect.intersects(closeRect), "the notice no longer reaches under the close button");
    const QImage frame = m_sender->window()->grabWindow();
    const qreal scale = frame.devicePixelRatio();
    const QPointF shared((closeRect.left() + std::min(noticeRect.right(), closeRect.right())) / 2,
                         closeRect.bottom() - 2);
    const QPointF noticeOnly(noticeRect.center().x(), noticeRect.bottom() - 3);
    QVERIFY(frame.pixelColor((shared * scale).toPoint()) != frame.pixelColor((noticeOnly * scale).toPoint()));
    m_sender->click(close);
    QTRY_VERIFY(!m_sender->window()->isVisible()); // the main window hides on close
    m_sender->window()->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(m_sender->window()));

    // The receiver's overlay shows the offer; accepting it starts the transfer in both windows.
    QQuickItem *accept = m_receiver->await(QStringLiteral("acceptButton"));
    QVERIFY(accept);
    m_receiver->click(accept);
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->progressLines(), QStringList { QStringLiteral("Complete") }, TransferTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->progressLines(), QStringList { QStringLiteral("Complete") },
                              TransferTimeoutMs);
    // The accepted card is gone once its leaving motion has run.
    QTRY_VERIFY(!m_receiver->visible(QStringLiteral("acceptButton")));

    const QString received = QDir(m_receiver->downloadPath()).filePath(QStringLiteral("holiday photos.bin"));
    QVERIFY2(QFile::exists(received), qPrintable(QDir(m_receiver->downloadPath()).entryList().join(u',')));
    QCOMPARE(sha256Of(received), sha256Of(source));
    // The receiver's window was on screen the whole time: no tray notice.
    QCOMPARE(notices.size(), 0);

    // The received file opens from its card, and shows in its folder; a sent file offers neither.
    QVERIFY(!m_sender->visible(QStringLiteral("openButton")));
    QQuickItem *open = m_receiver->await(QStringLiteral("openButton"));
    QVERIFY(open);
    m_receiver->click(open);
    QTRY_COMPARE(m_receiver->opened, QList<QUrl> { QUrl::fromLocalFile(received) });
    m_receiver->click(m_receiver->visible(QStringLiteral("showInFolderButton")));
    QTRY_COMPARE(m_receiver->selected, QStringList { received });

    // So does its row in the transfer history, which the service knows of.
    m_receiver->context()->navigation()->push(QStringLiteral("/transfers"));
    QQuickItem *rowOpen = m_receiver->await(QStringLiteral("historyOpenButton"));
    QVERIFY(rowOpen);
    m_receiver->click(rowOpen);
    QTRY_COMPARE(m_receiver->opened.size(), 2);
    QCOMPARE(m_receiver->opened.last(), QUrl::fromLocalFile(received));
    m_sender->context()->navigation()->push(QStringLiteral("/transfers"));
    QVERIFY(m_sender->await(QStringLiteral("historyRow")));
    QVERIFY(!m_sender->visible(QStringLiteral("historyOpenButton")));

    // A file moved away since has no actions any more.
    QVERIFY(QFile::rename(received, m_files.filePath(QStringLiteral("moved.bin"))));
    m_receiver->context()->navigation()->push(QStringLiteral("/dashboard"));
    m_receiver->context()->navigation()->push(QStringLiteral("/transfers"));
    QVERIFY(m_receiver->await(QStringLiteral("historyRow")));
    QVERIFY(!m_receiver->visible(QStringLiteral("historyOpenButton")));
    m_receiver->context()->navigation()->push(QStringLiteral("/dashboard"));
    m_sender->context()->navigation()->push(QStringLiteral("/dashboard"));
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
    QVERIFY(bothSignedIn());
    HostWindow *window = m_receiver->window();
    QVERIFY(putInState(window, windowState));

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

void TwoWindowsTest::trayAnnouncesArrivalsOnlyOutOfSight_data()
{
    QTest::addColumn<QString>("windowState");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("announced");
    QTest::newRow("on screen") << QStringLiteral("shown") << false << false;
    QTest::newRow("minimized") << QStringLiteral("minimized") << false << true;
    QTest::newRow("hidden to the tray") << QStringLiteral("hidden") << false << true;
    QTest::newRow("hidden, cancelled by the sender") << QStringLiteral("hidden") << true << true;
}

void TwoWindowsTest::trayAnnouncesArrivalsOnlyOutOfSight()
{
    QFETCH(QString, windowState);
    QFETCH(bool, cancelled);
    QFETCH(bool, announced);
    QVERIFY(bothSignedIn());
    HostWindow *window = m_receiver->window();
    QVERIFY(putInState(window, windowState));

    const QString name = QStringLiteral("arrival %1 %2.bin").arg(windowState).arg(cancelled);
    const QString source = makeFile(name, cancelled ? 64 * 1024 * 1024 : 4096);
    TransferStore *receiverStore = m_receiver->context()->transferStore();
    IncomingOfferListModel *offers = receiverStore->incomingOffers();
    const int offersBefore = offers->rowCount();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_sender->context()->transferStore()->sendFile(id, m_ben.id, m_ben.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(offers->rowCount(), offersBefore + 1, UiTimeoutMs);

    QSignalSpy notices(m_receiver->host->tray(), &TrayIcon::noticeShown);
    QSignalSpy ended(receiverStore, &TransferStore::transferEnded);
    receiverStore->acceptOffer(offers->offers().last(), {});
    if (cancelled)
        m_sender->context()->transferStore()->cancelTransfer(id);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, TransferTimeoutMs);

    if (!announced) {
        QCOMPARE(notices.size(), 0);
    } else {
        QCOMPARE(notices.size(), 1);
        const QString expected = cancelled
                                     ? QStringLiteral("%1 from ann could not be received: Cancelled by ann").arg(name)
                                     : QStringLiteral("%1 from ann has arrived").arg(name);
        QCOMPARE(notices.first().at(1).toString(), expected);
        // Clicking the notice brings the window back on the transfer history.
        emit m_receiver->host->tray()->icon()->messageClicked();
        QTRY_VERIFY(window->isVisible() && !(window->windowStates() & Qt::WindowMinimized));
        QCOMPARE(m_receiver->context()->navigation()->path(), QStringLiteral("/transfers"));
        m_receiver->context()->navigation()->push(QStringLiteral("/dashboard"));
    }
    receiverStore->dismissTransfer(id);
    m_sender->context()->transferStore()->dismissTransfer(id);
}

void TwoWindowsTest::progressCardsLeaveTheChatComposerClear()
{
    if (!m_sender->context()->realtime()->connected())
        QVERIFY(m_sender->signIn(m_ann));
    m_sender->window()->showNormal();
    m_sender->context()->navigation()->push(QStringLiteral("/chat?friend=") + m_ben.id);
    QQuickItem *composer = m_sender->await(QStringLiteral("composer"));
    QVERIFY(composer);

    // Finished cards stay until dismissed; three of them reach well into the composer's row.
    TransferStore *store = m_sender->context()->transferStore();
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        Transfer finished;
        finished.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        finished.fileName = QStringLiteral("finished %1.bin").arg(i);
        finished.fileSize = 1000;
        finished.bytesTransferred = 1000;
        finished.progress = 1;
        finished.direction = Transfer::Direction::Send;
        finished.status = Transfer::Status::Completed;
        store->transfers()->upsert(finished);
        ids.append(finished.id);
    }
    QQuickItem *list = m_sender->await(QStringLiteral("progressList"));
    QVERIFY(list);
    const auto bottomOf = [](QQuickItem *item) { return item->mapToScene(QPointF(0, item->height())).y(); };
    const auto topOf = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); };
    QTRY_VERIFY2(bottomOf(list) <= topOf(composer),
                 qPrintable(QStringLiteral("cards end at %1, the composer starts at %2")
                                .arg(bottomOf(list))
                                .arg(topOf(composer))));
    QVERIFY(list->height() > 0);

    // Elsewhere the stack sits at the window's bottom edge again.
    m_sender->context()->navigation()->push(QStringLiteral("/transfers"));
    QTRY_COMPARE(bottomOf(list), m_sender->window()->height() - 16.0);

    for (const QString &id : ids)
        store->dismissTransfer(id);
}

QTEST_MAIN(TwoWindowsTest)
#include "tst_twowindows.moc"
