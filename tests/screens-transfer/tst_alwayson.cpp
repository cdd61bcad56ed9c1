// A signed-in window rides out a service outage longer than its quick reconnection attempts:
// it keeps trying at its slow pace and receives offers again once the service is back, without
// anyone touching it; word that the network is back or the machine woke up makes it try at once.
// The service keeps its data in a file so that it can stop and come back with the same accounts.

#include "TestDesktop.h"
#include "TestFiles.h"
#include "TestService.h"
#include "TransferTestPeer.h"

#include "theme/Typography.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/NetworkWatcher.h"
#include "transfer/TransferStore.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

class AlwaysOnTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowReceivesOffersAfterALongOutage();
    void networkNoticesTryAtOnce_data();
    void networkNoticesTryAtOnce();

private:
    /// Stops the service and waits until \a desktop's window counts as offline.
    bool outage(Desktop &desktop);

    QTemporaryDir m_data;
    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_ben;
    QTemporaryDir m_files;
};

void AlwaysOnTest::initTestCase()
{
    Typography::installApplicationFonts();
    QVERIFY2(m_service.startWithData(m_data.filePath(QStringLiteral("service.db"))), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
    m_ben = m_service.registerUser(QStringLiteral("ben"));
    m_service.befriend(m_ann, m_ben);
}

void AlwaysOnTest::cleanup()
{
    if (!m_service.isRunning())
        QVERIFY(m_service.restart());
}

bool AlwaysOnTest::outage(Desktop &desktop)
{
    m_service.stop();
    return QTest::qWaitFor([&] { return desktop.context()->realtime()->linkState() == QLatin1String("offline"); },
                           DesktopTimeouts::UiMs);
}

void AlwaysOnTest::windowReceivesOffersAfterALongOutage()
{
    // Two quick attempts, then one every second: the outage outlasts the quick ones.
    SocketIoClient::Options realtime;
    realtime.reconnectionAttempts = 2;
    realtime.reconnectionDelayMs = 100;
    realtime.reconnectionDelayMaxMs = 200;
    realtime.patientRetryMs = 1000;
    Desktop ben(m_service.baseUrl(), {}, realtime);
    QCOMPARE(ben.host->start(), QString());
    QVERIFY(QTest::qWaitForWindowExposed(ben.window()));
    QVERIFY(ben.signIn(m_ben));

    QVERIFY(outage(ben));
    QTest::qWait(2 * realtime.patientRetryMs);
    QVERIFY(!ben.context()->realtime()->connected());
    QVERIFY(m_service.restart());
    QTRY_VERIFY_WITH_TIMEOUT(ben.context()->realtime()->connected(), DesktopTimeouts::UiMs);

    // ann offers a file; it reaches ben's window with nobody touching it.
    WebRtcRuntime runtime(WebRtcRuntime::NetworkScope::LoopbackOnly);
    TransferTestPeer ann(m_service, m_ann, &runtime);
    QVERIFY(ann.connect());
    ann.engine->attach(ann.socket.get());
    const QString file = TestFiles::writeRandomFile(m_files.filePath(QStringLiteral("after.bin")), 1000);
    ann.engine->sendFile(QUuid::createUuid().toString(QUuid::WithoutBraces), m_ben.id, m_ben.username, file);
    IncomingOfferListModel *offers = ben.context()->transferStore()->incomingOffers();
    QTRY_COMPARE_WITH_TIMEOUT(offers->rowCount(), 1, DesktopTimeouts::UiMs);
    QCOMPARE(offers->offers().first().fileName, QStringLiteral("after.bin"));
    QCOMPARE(offers->offers().first().fromUsername, m_ann.username);
    ann.engine->attach(nullptr);
}

void AlwaysOnTest::networkNoticesTryAtOnce_data()
{
    QTest::addColumn<QString>("notice");
    QTest::newRow("network back") << QStringLiteral("network");
    QTest::newRow("resumed from suspend") << QStringLiteral("resume");
}

void AlwaysOnTest::networkNoticesTryAtOnce()
{
    QFETCH(QString, notice);
    // Every scheduled attempt is far away: only the notice can bring the window back in time.
    SocketIoClient::Options realtime;
    realtime.reconnectionAttempts = 1;
    realtime.reconnectionDelayMs = 100;
    realtime.reconnectionDelayMaxMs = 100;
    realtime.patientRetryMs = 600000;
    Desktop ann(m_service.baseUrl(), {}, realtime);
    QCOMPARE(ann.host->start(), QString());
    QVERIFY(QTest::qWaitForWindowExposed(ann.window()));
    QVERIFY(ann.signIn(m_ann));

    QVERIFY(outage(ann));
    QVERIFY(m_service.restart());
    QTest::qWait(1500);
    QVERIFY(!ann.context()->realtime()->connected());

    NetworkWatcher *watcher = ann.host->networkWatcher();
    if (notice == QLatin1String("network"))
        watcher->reportNetworkBack();
    else
        watcher->reportResumed();
    QTRY_VERIFY_WITH_TIMEOUT(ann.context()->realtime()->connected(), 5000);
    QCOMPARE(ann.context()->realtime()->linkState(), QStringLiteral("connected"));
}

QTEST_MAIN(AlwaysOnTest)
#include "tst_alwayson.moc"
