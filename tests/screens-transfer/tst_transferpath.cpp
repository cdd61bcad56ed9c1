// The whole transfer path between two windows of two users in one process: each signs in through
// the sign-in model, the sender picks a friend and a file on the Send Files model and sends it,
// the receiver's store shows the offer, the receiver accepts it, and the file arrives unchanged.
// Loopback only, no ICE servers.

#include "TestFiles.h"
#include "TestService.h"
#include "TestContext.h"

#include "screens/send/SendFilesPageModel.h"
#include "screens/auth/SignInModel.h"
#include "shell/Navigation.h"
#include "transfer/DownloadFolder.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferListModel.h"
#include "transfer/TransferStore.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int TransferTimeoutMs = 60000;

using TestFiles::sha256Of;

/// One window as the host builds it, opened at the sign-in screen, with the live side over \a runtime.
struct Window {
    Window(const TestService &service, WebRtcRuntime *runtime)
        : context(service.baseUrl(), { .startPath = QStringLiteral("/login"), .webrtc = runtime })
    {
    }

    /// Signs in through the sign-in screen's model, as a user would.
    bool signIn(const TestService::Account &account)
    {
        SignInModel model;
        model.setContext(&context);
        model.setEmail(account.email);
        model.setPassword(account.password);
        model.submit();
        return QTest::qWaitFor([&] { return context.navigation()->path() == QLatin1String("/dashboard"); }, 20000)
               && QTest::qWaitFor([&] { return context.realtime()->connected(); }, 20000);
    }

    TransferStore &store() const { return *context.transferStore(); }

    std::optional<Transfer> transfer(const QString &id) const
    {
        for (const Transfer &transfer : store().transfers()->transfers()) {
            if (transfer.id == id)
                return transfer;
        }
        return std::nullopt;
    }

    TestContext context;
};

} // namespace

class TransferPathTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sendAcceptReceive();

private:
    TestService m_service;
    std::unique_ptr<WebRtcRuntime> m_runtime;
};

void TransferPathTest::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_runtime = std::make_unique<WebRtcRuntime>(WebRtcRuntime::NetworkScope::LoopbackOnly);
}

void TransferPathTest::cleanupTestCase()
{
    m_runtime.reset();
}

void TransferPathTest::sendAcceptReceive()
{
    const TestService::Account ann = m_service.registerUser(QStringLiteral("ann"));
    const TestService::Account ben = m_service.registerUser(QStringLiteral("ben"));
    m_service.befriend(ann, ben);

    QTemporaryDir sources;
    const QString name = QStringLiteral("holiday photos.bin");
    const qint64 size = 300 * 1024 + 17;
    const QString source = TestFiles::writeRandomFile(sources.filePath(name), size);
    QVERIFY(!source.isEmpty());

    {
        Window sender(m_service, m_runtime.get());
        Window receiver(m_service, m_runtime.get());
        QVERIFY(sender.signIn(ann));
        QVERIFY(receiver.signIn(ben));

        SendFilesPageModel screen;
        screen.setContext(&sender.context);
        screen.start();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loading(), 20000);
        QCOMPARE(screen.friends().size(), 1);
        screen.selectFriend(0);
        screen.addFiles({ QUrl::fromLocalFile(source) });
        QSignalSpy sent(&screen, &SendToFriendModel::sent);
        screen.send();
        QVERIFY(sent.wait(20000));

        QTRY_COMPARE_WITH_TIMEOUT(receiver.store().incomingOffers()->rowCount(), 1, 20000);
        const QVariantMap offer = receiver.store().incomingOffers()->get(0);
        QCOMPARE(offer.value("fromUsername").toString(), ann.username);
        QCOMPARE(offer.value("fileName").toString(), name);
        QCOMPARE(offer.value("fileSize").toLongLong(), size);
        const QString id = offer.value("transferId").toString();
        // The offer's id is the service's record of the send.
        QCOMPARE(screen.recentTransfers().first().toMap().value("id").toString(), id);

        receiver.store().acceptOffer(id);
        QCOMPARE(receiver.store().incomingOffers()->rowCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.transfer(id).value_or(Transfer {}).status, Transfer::Status::Completed,
                                  TransferTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(sender.transfer(id).value_or(Transfer {}).status, Transfer::Status::Completed,
                                  TransferTimeoutMs);
        QCOMPARE(sender.transfer(id)->direction, Transfer::Direction::Send);
        QCOMPARE(receiver.transfer(id)->direction, Transfer::Direction::Receive);

        const QStringList received = QDir(receiver.context.downloadPath()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(received, QStringList { name });
        QCOMPARE(sha256Of(QDir(receiver.context.downloadPath()).filePath(name)), sha256Of(source));
    }
}

QTEST_GUILESS_MAIN(TransferPathTest)
#include "tst_transferpath.moc"
