// Going on with transfers that broke off, as the window's stores do it: Resume on a failed send,
// Discard on a failed reception, and the one automatic resume once both sides are back.

#include "TestFiles.h"
#include "TestService.h"
#include "TransferTestPeer.h"

#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/ServiceClient.h"
#include "service/TransfersApi.h"
#include "transfer/LocalFileIndex.h"
#include "transfer/PartialFileIndex.h"
#include "transfer/TransferListModel.h"
#include "transfer/TransferStore.h"
#include "transfer/webrtc/DataChannel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

constexpr int TransferTimeoutMs = 60000;
constexpr qint64 Size = 48 * 1024 * 1024;

using TestFiles::sha256Of;
using TestFiles::writeRandomFile;
using Status = Transfer::Status;

/// One side as a window has it: a transfer store over a test peer's engine, with the local indexes.
struct StoreSide {
    StoreSide(const TestService &service, const TestService::Account &account, WebRtcRuntime *runtime)
        : peer(service, account, runtime)
        , storage(std::make_unique<MemoryKeyringBackend>(), data.filePath(QStringLiteral("settings.ini")))
        , client(service.baseUrl(), &storage)
        , api(&client)
        , sentFiles(data.filePath(QStringLiteral("sent-files.json")))
        , partials(data.filePath(QStringLiteral("partial-files.json")), &peer.downloads)
        , store(peer.engine.get())
    {
        storage.loadSecrets();
        storage.setValue(QStringLiteral("brisko_token"), account.token);
        peer.engine->setPartialFiles(&partials);
        store.setSentFiles(&sentFiles);
        store.setPartialFiles(&partials);
        store.setTransfersApi(&api);
        store.setSocket(peer.socket.get());
    }

    /// Every transfer in the store's list, in order.
    QList<Transfer> shown() const { return store.transfers()->transfers(); }

    TransferTestPeer peer;
    QTemporaryDir data;
    PersistedStorage storage;
    ServiceClient client;
    TransfersApi api;
    LocalFileIndex sentFiles;
    PartialFileIndex partials;
    TransferStore store;
};

} // namespace

class TransferResumeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void resumeOnTheFailedCard();
    void changedSourceRefusesToResume();
    void discardRemovesTheKeptPart();
    void damagedPartFailsAndIsDiscarded();
    void resumesByItselfOnceBothAreBack_data();
    void resumesByItselfOnceBothAreBack();

private:
    /// Sends a large file from Alice to Bob and drops their connection at about 40 %: both sides
    /// fail as when the network goes. Returns the transfer id.
    QString sendAndDrop(const QString &source);

    TestService m_service;
    TestService::Account m_alice;
    TestService::Account m_bob;
    std::unique_ptr<WebRtcRuntime> m_runtime;
    std::unique_ptr<StoreSide> m_sender;
    std::unique_ptr<StoreSide> m_receiver;
    QTemporaryDir m_sourceDir;
};

void TransferResumeTest::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_alice = m_service.registerUser(QStringLiteral("alice"));
    m_bob = m_service.registerUser(QStringLiteral("bob"));
    m_service.befriend(m_alice, m_bob);
    m_runtime = std::make_unique<WebRtcRuntime>(WebRtcRuntime::NetworkScope::LoopbackOnly);
}

void TransferResumeTest::init()
{
    m_sender = std::make_unique<StoreSide>(m_service, m_alice, m_runtime.get());
    m_receiver = std::make_unique<StoreSide>(m_service, m_bob, m_runtime.get());
    QVERIFY(m_sender->peer.connect());
    QVERIFY(m_receiver->peer.connect());
    // Bob takes every new offer; resumes he takes by himself.
    TransferStore *store = &m_receiver->store;
    QObject::connect(m_receiver->peer.engine.get(), &TransferEngine::offerReceived, store,
                     [store](const IncomingOffer &offer) { store->acceptOffer(offer, {}); });
}

void TransferResumeTest::cleanup()
{
    m_sender.reset();
    m_receiver.reset();
}

void TransferResumeTest::cleanupTestCase()
{
    m_runtime.reset();
}

QString TransferResumeTest::sendAndDrop(const QString &source)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    TransferEngine *receiving = m_receiver->peer.engine.get();
    bool dropped = false;
    const auto connection =
        QObject::connect(receiving, &TransferEngine::transferEvent, [&](const TransferEvent &event) {
            if (dropped || event.transfer.id != id || event.transfer.bytesTransferred < Size * 4 / 10)
                return;
            dropped = true;
            // The channel goes as it does when the network goes: each side sees it closed.
            for (DataChannel *channel : receiving->findChildren<DataChannel *>())
                channel->close();
        });
    m_sender->store.sendFile(id, m_bob.id, m_bob.username, source, {});
    const bool failed = QTest::qWaitFor(
        [&] {
            return m_sender->peer.lastStatus(id) == Status::Failed && m_receiver->peer.lastStatus(id) == Status::Failed;
        },
        TransferTimeoutMs);
    QObject::disconnect(connection);
    return dropped && failed ? id : QString();
}

void TransferResumeTest::resumeOnTheFailedCard()
{
    m_sender->store.setAutoResume(false);
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("card.bin")), Size);
    const QString first = sendAndDrop(source);
    QVERIFY(!first.isEmpty());
    QVERIFY(m_sender->peer.engine->transfer(first)->interrupted);
    QTRY_VERIFY(m_receiver->store.canDiscard(first));
    const qint64 held = m_receiver->partials.usable(first)->bytesHeld;
    QVERIFY(m_sender->store.canResume(first));

    m_sender->store.resumeTransfer(first);
    // One card on each side goes on where the broken-off one stopped.
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->shown().size(), 1, TransferTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_sender->shown().constFirst().id != first, TransferTimeoutMs);
    const QString second = m_sender->shown().constFirst().id;
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->peer.lastStatus(second), Status::Completed, TransferTimeoutMs);
    QCOMPARE(m_receiver->shown().size(), 1);
    QCOMPARE(m_receiver->shown().constFirst().id, second);
    const Transfer received = *m_receiver->peer.engine->transfer(second);
    QCOMPARE(received.resumedFrom, held);
    QVERIFY(double(Size - held) < 0.7 * Size);
    QVERIFY(received.verified);
    QCOMPARE(sha256Of(m_receiver->peer.downloadDir.filePath(QStringLiteral("card.bin"))), sha256Of(source));
    QCOMPARE(m_receiver->peer.downloadedNames(), QStringList { QStringLiteral("card.bin") });
    QVERIFY(!m_receiver->store.canDiscard(first));
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->peer.lastStatus(second), Status::Completed, TransferTimeoutMs);
    // A completed send has nothing left to resume.
    QVERIFY(!m_sender->store.canResume(second));
    QVERIFY(!m_sender->store.canResume(first));
}

void TransferResumeTest::changedSourceRefusesToResume()
{
    m_sender->store.setAutoResume(false);
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("edited.bin")), Size);
    const QString first = sendAndDrop(source);
    QVERIFY(!first.isEmpty());
    QTRY_VERIFY(m_receiver->store.canDiscard(first));

    // Same size, new bytes and a new time: the part no longer belongs to this file.
    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.write("edited") == 6);
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(!m_sender->store.canResume(first));

    QSignalSpy refused(&m_sender->store, &TransferStore::operationFailed);
    m_sender->store.resumeTransfer(first);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().at(0).toString(), first);
    QVERIFY(refused.first().at(1).toString().contains(QLatin1String("Send it again")));
    // The card stays as it was; the window's notice says why nothing happened.
    QVERIFY2(m_sender->store.noticeText().startsWith(QLatin1String("Could not resume ")),
             qPrintable(m_sender->store.noticeText()));
    QVERIFY(m_sender->store.noticeText().contains(QLatin1String("Send it again")));
    QCOMPARE(m_sender->shown().size(), 1);
    QCOMPARE(m_sender->shown().constFirst().id, first);
    QVERIFY(m_receiver->store.canDiscard(first));
}

void TransferResumeTest::discardRemovesTheKeptPart()
{
    m_sender->store.setAutoResume(false);
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("unwanted.bin")), Size);
    const QString first = sendAndDrop(source);
    QVERIFY(!first.isEmpty());
    QTRY_VERIFY(m_receiver->store.canDiscard(first));
    QCOMPARE(m_receiver->peer.downloadedNames().size(), 1);
    QSignalSpy changed(&m_receiver->store, &TransferStore::localFilesChanged);

    m_receiver->store.discardPart(first);
    QVERIFY(!m_receiver->store.canDiscard(first));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(m_receiver->peer.downloadedNames(), QStringList {});
    QVERIFY(!m_receiver->partials.entry(first).has_value());
}

void TransferResumeTest::damagedPartFailsAndIsDiscarded()
{
    m_sender->store.setAutoResume(false);
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("flipped.bin")), Size);
    const QString first = sendAndDrop(source);
    QVERIFY(!first.isEmpty());
    QTRY_VERIFY(m_receiver->store.canDiscard(first));

    // One byte of the kept part changes on disk; its size does not.
    const QString partPath = m_receiver->partials.usable(first)->path;
    QFile part(partPath);
    QVERIFY(part.open(QIODevice::ReadWrite));
    QVERIFY(part.seek(1000));
    const char byte = part.read(1).at(0);
    QVERIFY(part.seek(1000));
    QVERIFY(part.write(QByteArray(1, char(byte ^ 0x01))) == 1);
    part.close();

    // The digest of the whole file tells: nothing is saved, and the part is gone.
    m_sender->store.resumeTransfer(first);
    QTRY_VERIFY_WITH_TIMEOUT(m_sender->shown().size() == 1 && m_sender->shown().constFirst().id != first,
                             TransferTimeoutMs);
    const QString second = m_sender->shown().constFirst().id;
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->peer.lastStatus(second), Status::Failed, TransferTimeoutMs);
    QCOMPARE(m_receiver->peer.engine->transfer(second)->error, QStringLiteral("The file arrived damaged"));
    QVERIFY(m_receiver->peer.engine->transfer(second)->resumedFrom > 0);
    QTRY_COMPARE(m_receiver->peer.downloadedNames(), QStringList {});
    QVERIFY(!m_receiver->store.canDiscard(second));
    QVERIFY(!m_receiver->partials.entry(first).has_value());
    QVERIFY(!m_receiver->partials.entry(second).has_value());
}

void TransferResumeTest::resumesByItselfOnceBothAreBack_data()
{
    QTest::addColumn<bool>("autoResume");
    QTest::addColumn<bool>("receiverAway"); // the receiver's link is down when its part is kept
    QTest::addColumn<bool>("resumes");

    QTest::newRow("both stay online") << true << false << true;
    QTest::newRow("receiver's link comes back") << true << true << true;
    QTest::newRow("turned off in settings") << false << false << false;
}

void TransferResumeTest::resumesByItselfOnceBothAreBack()
{
    QFETCH(bool, autoResume);
    QFETCH(bool, receiverAway);
    QFETCH(bool, resumes);

    m_sender->store.setAutoResume(autoResume);
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("auto.bin")), Size);
    if (receiverAway) {
        // Cut as the channel is: the word that the part is kept goes nowhere.
        QObject::connect(m_receiver->peer.engine.get(), &TransferEngine::transferEvent, m_receiver->peer.socket.get(),
                         [this](const TransferEvent &event) {
                             if (event.type == TransferEvent::Type::Progress
                                 && event.transfer.bytesTransferred >= Size * 3 / 10)
                                 m_receiver->peer.socket->close();
                         });
    }
    const QString first = sendAndDrop(source);
    QVERIFY(!first.isEmpty());
    QTRY_VERIFY(m_receiver->partials.usable(first).has_value());
    if (receiverAway) {
        QVERIFY(!m_receiver->peer.socket->isConnected());
        QCOMPARE(m_sender->shown().size(), 1);
        // Back with a new connection, as the realtime link makes one.
        std::unique_ptr<SocketIoClient> gone = std::move(m_receiver->peer.socket);
        m_receiver->peer.socket = std::make_unique<SocketIoClient>(QUrl(m_service.baseUrl()), m_bob.token);
        m_receiver->store.setSocket(m_receiver->peer.socket.get());
        gone.reset();
        QVERIFY(m_receiver->peer.connect());
    }

    if (!resumes) {
        // The receiver's word arrives and changes nothing.
        QTest::qWait(2000);
        QCOMPARE(m_sender->shown().size(), 1);
        QCOMPARE(m_sender->shown().constFirst().id, first);
        QVERIFY(m_sender->store.canResume(first));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_sender->shown().size() == 1 && m_sender->shown().constFirst().id != first,
                             TransferTimeoutMs);
    const QString second = m_sender->shown().constFirst().id;
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->peer.lastStatus(second), Status::Completed, TransferTimeoutMs);
    const Transfer received = *m_receiver->peer.engine->transfer(second);
    QVERIFY(received.resumedFrom > 0);
    QVERIFY(received.verified);
    QCOMPARE(sha256Of(m_receiver->peer.downloadDir.filePath(QStringLiteral("auto.bin"))), sha256Of(source));
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->peer.lastStatus(second), Status::Completed, TransferTimeoutMs);
}

QTEST_GUILESS_MAIN(TransferResumeTest)
#include "tst_transferresume.moc"
