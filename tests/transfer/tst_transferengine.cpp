// End-to-end transfers between two signed-in users in one process, through the real local
// service, on loopback only and without ICE servers.

#include "TestFiles.h"
#include "ScriptedSender.h"
#include "TestService.h"
#include "TransferTestPeer.h"

#include "transfer/DownloadFolder.h"
#include "transfer/PartialFileIndex.h"
#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/PeerConnection.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {

// Upper bound for waits on a transfer, not a delay: the QTRY macros return as soon as their
// condition holds, so a passing test does not pay for it. Raising it costs time only when
// something hangs.
constexpr int TransferTimeoutMs = 60000;

using Type = TransferEvent::Type;
// The expected statuses are wrapped in std::optional so that QCOMPARE sees the same type as
// lastStatus() gives on the other side. An empty optional equals none of the three.
constexpr auto Connecting = std::optional(Transfer::Status::Connecting);
constexpr auto Completed = std::optional(Transfer::Status::Completed);
constexpr auto Failed = std::optional(Transfer::Status::Failed);

// A fresh id per transfer keeps the tests apart although they share the accounts and the service:
// a late message from an earlier test names an id that the current one does not look at.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

using TestFiles::sha256Of;
using TestFiles::writeRandomFile;

// A UDP relay between two loopback peers that the test can cut: each side is told the other's
// address is one of the relay's ports, and what the relay drops never arrives.
class CuttableRelay
{
public:
    // Port 0 lets the system pick a free port for each socket, which rewrite() later reads back
    // through localPort(). The && skips the second bind when the first fails, and the caller must
    // check the result. The lambdas read m_sender and m_receiver when a datagram arrives, so ports
    // learned after bind() are used.
    bool bind()
    {
        const bool bound = m_toSender.bind(QHostAddress::LocalHost, 0) && m_toReceiver.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_toSender, &QUdpSocket::readyRead, [this] { pass(m_toSender, m_toReceiver, m_sender); });
        QObject::connect(&m_toReceiver, &QUdpSocket::readyRead, [this] { pass(m_toReceiver, m_toSender, m_receiver); });
        return bound;
    }

    /// \a candidate of the sender (\a ofSender) or of the receiver as the other side should see it:
    /// pointing at the relay; an empty object for candidates the relay does not carry.
    QJsonObject rewrite(QJsonObject candidate, bool ofSender)
    {
        static const QRegularExpression
            hostUdp(QStringLiteral("^(candidate:\\S+ \\d+ udp \\d+ )127\\.0\\.0\\.1 (\\d+)( typ host.*)$"),
                    QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = hostUdp.match(candidate.value(QStringLiteral("candidate")).toString());
        // A reference, so that the assignment below stores the port in the relay. It also makes
        // the refusal work: once a side's port is known, a further candidate of that side gets an
        // empty object, since one socket can forward to one port only.
        quint16 &real = ofSender ? m_sender : m_receiver;
        if (!match.hasMatch() || real != 0)
            return {};
        real = match.captured(2).toUShort();
        // The sender reaches the receiver through m_toReceiver's port, and the other way round.
        const quint16 relayPort = ofSender ? m_toSender.localPort() : m_toReceiver.localPort();
        // Replaces the one key in the by-value copy, so the candidate's other fields reach the
        // peer unchanged and the caller's object is not touched.
        candidate.insert(QStringLiteral("candidate"), match.captured(1) + QStringLiteral("127.0.0.1 ")
                                                          + QString::number(relayPort) + match.captured(3));
        return candidate;
    }

    // There is no way back from a cut. The sockets stay open and go on being read, so both peers
    // meet plain silence rather than an error or a close.
    void cut() { m_cut = true; }

private:
    // A datagram that reached \a in goes on through \a out to the peer at port \a to.
    void pass(QUdpSocket &in, QUdpSocket &out, quint16 to)
    {
        // The loop must empty the socket even when the datagrams are dropped, because QUdpSocket
        // does not emit readyRead again while one is left unread. Sending through the opposite
        // socket matters too: what comes from the receiver leaves by m_toReceiver, the very
        // address the sender was given for the receiver, so the source fits the candidate.
        while (in.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = in.receiveDatagram();
            // Until rewrite() has seen the target's candidate its port is 0 and early datagrams
            // are lost. That does no harm, as ICE repeats its connectivity checks.
            if (!m_cut && to != 0)
                out.writeDatagram(datagram.data(), QHostAddress::LocalHost, to);
        }
    }

    QUdpSocket m_toSender; // the receiver sends here for the sender
    QUdpSocket m_toReceiver; // the sender sends here for the receiver
    // The peers' real ports, 0 until rewrite() has accepted a candidate of that side.
    quint16 m_sender = 0;
    quint16 m_receiver = 0;
    bool m_cut = false;
};

} // namespace

class TransferEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each test function, and again around each row that
    // its _data() function supplies. State set on an engine, such as a short stall time, therefore
    // never leaks into the next row.
    void init();
    void cleanup();
    void cleanupTestCase();

    void sendsFile_data();
    void sendsFile();
    void declineFailsSender();
    void peerClosingMidTransferFailsBothSides();
    void senderWaitsForTheReceiver_data();
    void senderWaitsForTheReceiver();
    void hostileSender_data();
    void hostileSender();
    void notConnected();
    void offerWaitsForTheLink_data();
    void offerWaitsForTheLink();
    void silentSenderFailsTheReceiver_data();
    void silentSenderFailsTheReceiver();
    void waitingOfferNeverStalls();
    void silentReceiverFailsTheSender();
    void destroyingMidStreamReleasesEverything_data();
    void destroyingMidStreamReleasesEverything();
    void closingMidReceptionKeepsThePart();
    void strayOrLateSignallingIsIgnored();
    void senderCandidatesWaitWithTheOffer();
    void unusableAnswerFailsTheSend();
    void onlyTheNewestFinishedTransfersAreKept();
    void onlyThePeerMovesATransferOn();
    void answerWaitingForTheLinkIsNotBlamedOnThePath();
    void cancelEndsBothSidesAtOnce_data();
    void cancelEndsBothSidesAtOnce();
    void cancelBeforeTheAnswerWithdrawsTheOffer();
    void digestDecidesWhatIsKept_data();
    void digestDecidesWhatIsKept();
    void senderWithoutDigestStillCompletes();
    void resumeContinuesTheKeptPart();
    void wholeFileWithoutANameIsKept();
    void receiverWithoutResumeGetsTheWholeFile();

private:
    // Bob accepts every offer that reaches him.
    void autoAccept();

    // Members are destroyed in reverse order, so the peers go before the runtime and the runtime
    // before the service. Keep the service and the runtime declared above the peers.
    TestService m_service;
    TestService::Account m_alice;
    TestService::Account m_bob;
    /// A friend of both, who is no party to their transfers.
    TestService::Account m_carol;
    std::unique_ptr<WebRtcRuntime> m_runtime;
    std::unique_ptr<TransferTestPeer> m_sender;
    std::unique_ptr<TransferTestPeer> m_receiver;
    // Shared by the whole run and removed at its end. Each test uses file names of its own here,
    // so add a new test with a new name.
    QTemporaryDir m_sourceDir;
};

void TransferEngineTest::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, which is why the service's own
    // error text is put into the message.
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_alice = m_service.registerUser(QStringLiteral("alice"));
    m_bob = m_service.registerUser(QStringLiteral("bob"));
    QVERIFY(!m_alice.token.isEmpty() && !m_bob.token.isEmpty());
    m_service.befriend(m_alice, m_bob);
    // Carol is a friend of both, so her messages are delivered to them as a friend's would be.
    // What holds her back in onlyThePeerMovesATransferOn() must then be the engines' check of who
    // is speaking.
    m_carol = m_service.registerUser(QStringLiteral("carol"));
    m_service.befriend(m_carol, m_alice);
    m_service.befriend(m_carol, m_bob);
    m_runtime = std::make_unique<WebRtcRuntime>(WebRtcRuntime::NetworkScope::LoopbackOnly);
}

void TransferEngineTest::init()
{
    m_sender = std::make_unique<TransferTestPeer>(m_service, m_alice, m_runtime.get());
    m_receiver = std::make_unique<TransferTestPeer>(m_service, m_bob, m_runtime.get());
    // Both links are up before the engines are attached, so a test starts with a working
    // connection. offerWaitsForTheLink() swaps the sender's socket to get the opposite case.
    QVERIFY(m_sender->connect());
    QVERIFY(m_receiver->connect());
    m_sender->engine->attach(m_sender->socket.get());
    m_receiver->engine->attach(m_receiver->socket.get());
}

void TransferEngineTest::cleanup()
{
    // Runs after a failed test as well, so a transfer left hanging by one test is torn down before
    // init() builds the next pair.
    m_sender.reset();
    m_receiver.reset();
}

void TransferEngineTest::cleanupTestCase()
{
    // Every peer connection goes before the stack that made it.
    m_runtime.reset();
}

// Call it before the send starts, or the offer may pass unanswered. The acceptance happens inside
// the signal, so the offer does not wait. The connection ends with the engine, which makes the
// captured raw pointer good for as long as the lambda can run.
void TransferEngineTest::autoAccept()
{
    TransferEngine *engine = m_receiver->engine.get();
    QObject::connect(engine, &TransferEngine::offerReceived,
                     [engine](const IncomingOffer &offer) { engine->acceptOffer(offer); });
}

void TransferEngineTest::sendsFile_data()
{
    // The counts follow from chunks of 65536 bytes: the receiver reports one progress per chunk,
    // the sender one more for the opening of the channel. 65537 bytes make two chunks, the second
    // of one byte, hence 3 and 2; 655360 bytes make exactly ten, hence 11 and 10. An empty file
    // has no chunk, which leaves 1 and 0.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("senderProgress"); // including the one when the channel opens
    QTest::addColumn<int>("receiverProgress");

    QTest::newRow("empty") << qint64(0) << 1 << 0;
    QTest::newRow("1 byte") << qint64(1) << 2 << 1;
    QTest::newRow("one full chunk") << qint64(65536) << 2 << 1;
    QTest::newRow("one chunk and a byte") << qint64(65537) << 3 << 2;
    QTest::newRow("ten full chunks") << qint64(655360) << 11 << 10;
    // A count of -1 tells sendsFile() not to compare the number of progress events for this size;
    // the contents and the final records are checked as in the other rows.
    QTest::newRow("a few MiB") << qint64(5 * 1024 * 1024 + 12345) << -1 << -1;
}

void TransferEngineTest::sendsFile()
{
    QFETCH(qint64, size);
    QFETCH(int, senderProgress);
    QFETCH(int, receiverProgress);

    const QString name = QStringLiteral("payload-%1.bin").arg(size);
    const QString source = writeRandomFile(m_sourceDir.filePath(name), size);
    QVERIFY(!source.isEmpty());
    autoAccept();

    const QString id = newId();
    // The callback reports success with an empty string. Starting from a non-empty text proves
    // that it was called at all, since an empty start value would satisfy the wait below at once.
    QString sendError = QStringLiteral("pending");
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source,
                               [&sendError](const QString &error) { sendError = error; });
    QTRY_COMPARE(sendError, QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Completed, TransferTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Completed, TransferTimeoutMs);

    // Comparing the whole list also shows that no partial file or second copy stayed beside the
    // finished one.
    QCOMPARE(m_receiver->downloadedNames(), QStringList { name });
    QCOMPARE(sha256Of(m_receiver->downloadDir.filePath(name)), sha256Of(source));

    // Both records must agree on the outcome. For the empty file this also pins progress at 1.0,
    // where dividing the bytes moved by the size would give no usable number.
    for (TransferTestPeer *peer : { m_sender.get(), m_receiver.get() }) {
        const Transfer transfer = *peer->engine->transfer(id);
        QCOMPARE(transfer.fileName, name);
        QCOMPARE(transfer.fileSize, size);
        QCOMPARE(transfer.progress, 1.0);
        QCOMPARE(transfer.bytesTransferred, size);
        QCOMPARE(peer->count(Type::Started, id), 1);
        QCOMPARE(peer->count(Type::Completed, id), 1);
        QCOMPARE(peer->count(Type::Failed, id), 0);
    }
    QCOMPARE(m_sender->engine->transfer(id)->direction, Transfer::Direction::Send);
    QCOMPARE(m_receiver->engine->transfer(id)->peerName, m_alice.username);
    // Both sides took the digest of the bytes they moved, and the receiver checked it against the sender's.
    const QString digest = QString::fromLatin1(sha256Of(source).toHex());
    QCOMPARE(m_sender->engine->transfer(id)->sha256, digest);
    QCOMPARE(m_receiver->engine->transfer(id)->sha256, digest);
    QVERIFY(m_receiver->engine->transfer(id)->verified);
    if (senderProgress >= 0)
        QCOMPARE(m_sender->count(Type::Progress, id), senderProgress);
    if (receiverProgress >= 0)
        QCOMPARE(m_receiver->count(Type::Progress, id), receiverProgress);

    // Both sides let go of the connection after the cleanup delay; the records stay.
    QTRY_VERIFY_WITH_TIMEOUT(!m_sender->engine->holdsResources(id), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_receiver->engine->holdsResources(id), 10000);
    // Only the connection is given up. The record must still be there so that the finished
    // transfer can be shown.
    QVERIFY(m_sender->engine->transfer(id).has_value());
}

void TransferEngineTest::declineFailsSender()
{
    TransferEngine *engine = m_receiver->engine.get();
    QObject::connect(engine, &TransferEngine::offerReceived,
                     [engine](const IncomingOffer &offer) { engine->declineOffer(offer); });
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("declined.bin")), 1000);
    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);

    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Failed, 10000);
    QCOMPARE(m_sender->count(Type::Failed, id), 1);
    // Checked without waiting: a failed send releases its connection together with the status
    // change, unlike a completed one, which keeps it for the cleanup delay.
    QVERIFY(!m_sender->engine->holdsResources(id));
    // Declining records nothing on the receiving side.
    QVERIFY(!m_receiver->engine->transfer(id).has_value());
    // Shows that the offer did arrive, so the missing record above comes from declining and not
    // from an offer that was lost.
    QCOMPARE(m_receiver->offerCount(id), 1);
}

void TransferEngineTest::peerClosingMidTransferFailsBothSides()
{
    autoAccept();
    // 64 MiB is far more than the 2 MiB at which the handler below acts, so plenty of the file is
    // still unsent when the connection closes.
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("big.bin")), 64 << 20);
    const QString id = newId();
    bool closed = false;
    TransferEngine *senderEngine = m_sender->engine.get();
    QObject::connect(m_receiver->engine.get(), &TransferEngine::transferEvent, [&](const TransferEvent &event) {
        // The closed flag lets just the first progress event past 2 MiB (2097152 bytes) act.
        // Further events may still arrive while the connection goes down.
        if (closed || event.type != Type::Progress || event.transfer.bytesTransferred < (2 << 20))
            return;
        closed = true;
        // The sending window goes away: its peer connection closes under the running transfer.
        for (PeerConnection *peer : senderEngine->findChildren<PeerConnection *>())
            peer->close();
    });
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);

    QTRY_VERIFY_WITH_TIMEOUT(closed, TransferTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Failed, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Failed, 20000);
    // The partial file may disappear a little after the status changes, as the engine does its
    // file work on an I/O thread. Hence a wait and not a plain comparison.
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->downloadedNames(), QStringList {}, 10000);
    QVERIFY(!m_receiver->engine->holdsResources(id));
}

void TransferEngineTest::senderWaitsForTheReceiver_data()
{
    QTest::addColumn<bool>("confirms"); // otherwise the receiver hangs up without a word

    QTest::newRow("receiver confirms") << true;
    QTest::newRow("receiver hangs up") << false;
}

// A receiver driven directly through the adapter that takes the whole file but stays silent:
// the sender must not close the connection under it when the cleanup delay ends, since part of
// the file may still be on its way.
void TransferEngineTest::senderWaitsForTheReceiver()
{
    QFETCH(bool, confirms);

    m_receiver->engine->attach(nullptr);
    SocketIoClient *socket = m_receiver->socket.get();
    const QString aliceId = m_alice.id;
    qint64 received = 0;
    bool ended = false;
    std::unique_ptr<PeerConnection> peer(m_runtime->createPeerConnection({}, nullptr));
    QVERIFY(peer);
    PeerConnection *raw = peer.get();
    QObject::connect(raw, &PeerConnection::dataChannelReceived, [&](DataChannel *channel) {
        QObject::connect(channel, &DataChannel::messageReceived, [&](const QByteArray &data) {
            received += data.size();
            ended = ended || data.isEmpty();
        });
    });
    socket->on(QStringLiteral("file_offer"), [=](const QJsonValue &payload) {
        const QJsonObject offer = payload.toObject();
        const QString id = IncomingOffer::idText(offer.value(QStringLiteral("transferId")));
        QObject::connect(raw, &PeerConnection::iceCandidate, [=](const QJsonObject &candidate) {
            socket->emitEvent(QStringLiteral("ice_candidate"), QJsonObject { { "targetUserId", aliceId },
                                                                             { "transferId", id },
                                                                             { "candidate", candidate } });
        });
        raw->answerOffer(offer.value(QStringLiteral("offer")).toObject(), [=](const QJsonObject &answer,
                                                                              const QString &) {
            socket->emitEvent(QStringLiteral("file_answer"),
                              QJsonObject { { "targetUserId", aliceId }, { "transferId", id }, { "answer", answer } });
        });
    });
    socket->on(QStringLiteral("ice_candidate"), [raw](const QJsonValue &payload) {
        raw->addIceCandidate(payload.toObject().value(QStringLiteral("candidate")).toObject());
    });

    const qint64 size = 300000;
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("quiet.bin")), size);
    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_VERIFY_WITH_TIMEOUT(ended, TransferTimeoutMs);
    QCOMPARE(received, size);
    QCOMPARE(m_sender->lastStatus(id), Completed);

    QTest::qWait(2 * TransferTuning::CleanupDelayMs + 500);
    QVERIFY(m_sender->engine->holdsResources(id));

    if (confirms) {
        socket->emitEvent(QStringLiteral("transfer_status"),
                          QJsonObject { { "targetUserId", aliceId }, { "transferId", id }, { "status", "completed" } });
    } else {
        peer.reset();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_sender->engine->holdsResources(id), 3 * TransferTuning::CleanupDelayMs);
    QCOMPARE(m_sender->lastStatus(id), Completed);
    QCOMPARE(m_sender->count(Type::Failed, id), 0);
}

// A sender driven directly through the adapter, saying one thing in its offer and doing another.
void TransferEngineTest::hostileSender_data()
{
    QTest::addColumn<QString>("offeredName");
    QTest::addColumn<qint64>("offeredSize");
    QTest::addColumn<qint64>("sentSize");
    QTest::addColumn<Transfer::Status>("status");
    QTest::addColumn<QString>("savedName");

    // An empty savedName means that no file may be left. The name rows keep just the last path
    // component and put an underscore before CON, a device name on Windows that cannot be used for
    // a file. In the size rows 70000 bytes arrive as messages of 65536 and 4464 for an offer of
    // 10, and the end marker comes after 10 of 100000 bytes. Both must fail, for the receiver
    // holds the sender to the offered size.
    QTest::newRow("path in name") << "../../x" << qint64(10) << qint64(10) << Transfer::Status::Completed << "x";
    QTest::newRow("reserved name") << "CON.txt" << qint64(10) << qint64(10) << Transfer::Status::Completed
                                   << "_CON.txt";
    QTest::newRow("more than offered") << "big.bin" << qint64(10) << qint64(70000) << Transfer::Status::Failed << "";
    QTest::newRow("less than offered") << "small.bin" << qint64(100000) << qint64(10) << Transfer::Status::Failed << "";
}

void TransferEngineTest::hostileSender()
{
    QFETCH(QString, offeredName);
    QFETCH(qint64, offeredSize);
    QFETCH(qint64, sentSize);
    QFETCH(Transfer::Status, status);
    QFETCH(QString, savedName);

    autoAccept();
    const QString id = newId();
    // Uses the sender's socket for signalling, so to the receiver the offer comes from Alice like
    // any other; the sending engine starts nothing itself.
    ScriptedSender sender(m_runtime.get(), m_sender->socket.get(), m_bob.id);
    QVERIFY(sender.channel());
    sender.offer(id, offeredName, offeredSize, [sentSize](DataChannel *channel) {
        QByteArray data(sentSize, 'z');
        // Cuts the data as the engine does, into messages of at most 65536 bytes, and ends with
        // the empty message. The size is the one sent and not the one offered, which is the point
        // of the mismatch rows.
        for (qint64 offset = 0; offset < sentSize; offset += 65536)
            channel->send(data.mid(offset, 65536));
        channel->send(QByteArray());
    });

    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), std::optional(status), TransferTimeoutMs);
    const QStringList expected = savedName.isEmpty() ? QStringList {} : QStringList { savedName };
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->downloadedNames(), expected, 10000);
    // Nothing was written beside the download folder either.
    QDir parent(m_receiver->downloadDir.path());
    parent.cdUp();
    QVERIFY(!parent.exists(QStringLiteral("x")));
    if (!savedName.isEmpty()) {
        QFile saved(m_receiver->downloadDir.filePath(savedName));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Guards against a file that has the right name but was cut or altered while its name was
        // being replaced.
        QCOMPARE(saved.readAll(), QByteArray(sentSize, 'z'));
    }
}

void TransferEngineTest::notConnected()
{
    // This peer is neither connected nor attached to a socket. That differs from
    // offerWaitsForTheLink(), where a socket is attached but not yet up and the send is held back
    // for a while.
    TransferTestPeer lonely(m_service, m_alice, m_runtime.get());
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("lonely.bin")), 10);

    QString error;
    lonely.engine->sendFile(newId(), m_bob.id, m_bob.username, source, [&error](const QString &e) { error = e; });
    // Compared directly, so the error has to be reported before sendFile() returns.
    QCOMPARE(error, QStringLiteral("Not connected"));

    IncomingOffer offer;
    offer.transferId = newId();
    offer.fromUserId = m_bob.id;
    offer.offer = QJsonObject { { "type", "offer" }, { "sdp", "v=0" } };
    // Cleared so that the second check cannot pass on the text left by the first call.
    error.clear();
    lonely.engine->acceptOffer(offer, [&error](const QString &e) { error = e; });
    QCOMPARE(error, QStringLiteral("Not connected"));

    lonely.engine->declineOffer(offer);
    // Neither the refused send nor the refused answer may leave a trace: no event was raised and
    // no record was made.
    QVERIFY(lonely.events.isEmpty());
    QVERIFY(!lonely.engine->transfer(offer.transferId).has_value());
}

void TransferEngineTest::offerWaitsForTheLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("link returns within the wait") << "returns";
    QTest::newRow("link stays down") << "stays down";
    // Signed out, say, and another account's link in its place.
    QTest::newRow("link replaced by another") << "replaced";
}

void TransferEngineTest::offerWaitsForTheLink()
{
    QFETCH(QString, link);
    constexpr int WaitMs = 1500;
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("held.bin")), 200000);
    QVERIFY(!source.isEmpty());
    autoAccept();
    // What reaches the receiver, in order.
    QStringList arrived;
    for (const QString &event : { QStringLiteral("file_offer"), QStringLiteral("ice_candidate") })
        m_receiver->socket->on(event, [&arrived, event](const QJsonValue &) { arrived.append(event); });

    // The sender's link is not up yet when the send starts.
    SocketIoClient late(QUrl(m_service.baseUrl()), m_alice.token);
    m_sender->engine->attach(&late);
    m_sender->engine->setOfferWaitMs(WaitMs);
    const QString id = newId();
    QString sendError = QStringLiteral("pending");
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source,
                               [&sendError](const QString &error) { sendError = error; });
    QTest::qWait(WaitMs / 3);
    QCOMPARE(sendError, QStringLiteral("pending"));
    QCOMPARE(m_sender->lastStatus(id), Connecting);

    if (link == QLatin1String("returns")) {
        late.open();
        QTRY_COMPARE(sendError, QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Completed, TransferTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Completed, TransferTimeoutMs);
        // The offer went first, then the candidates found while it waited.
        QVERIFY(arrived.size() >= 2);
        QCOMPARE(arrived.first(), QStringLiteral("file_offer"));
        QCOMPARE(arrived.count(QStringLiteral("file_offer")), 1);
        QCOMPARE(sha256Of(m_receiver->downloadDir.filePath(QStringLiteral("held.bin"))), sha256Of(source));
    } else if (link == QLatin1String("replaced")) {
        // The offer was meant for the link that went: it ends now and never goes out on the next.
        SocketIoClient next(QUrl(m_service.baseUrl()), m_alice.token);
        m_sender->engine->attach(&next);
        QCOMPARE(sendError, QStringLiteral("Not connected"));
        QCOMPARE(m_sender->lastStatus(id), Failed);
        next.open();
        QTRY_VERIFY(next.isConnected());
        QTest::qWait(1000);
        QCOMPARE(arrived, QStringList());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(sendError, QStringLiteral("Not connected"), WaitMs * 3);
        QCOMPARE(m_sender->lastStatus(id), Failed);
        QCOMPARE(m_sender->engine->transfer(id)->error, QStringLiteral("Not connected"));
        QVERIFY(!m_sender->engine->holdsResources(id));
        // A link that comes back later must not deliver an offer its sender gave up on.
        late.open();
        QTRY_VERIFY(late.isConnected());
        QTest::qWait(1000);
        QCOMPARE(arrived, QStringList());
        QVERIFY(m_receiver->downloadedNames().isEmpty());
    }
    m_sender->engine->attach(nullptr);
}

void TransferEngineTest::silentSenderFailsTheReceiver_data()
{
    QTest::addColumn<int>("chunks"); // sent before the sender falls silent, its connection kept open

    QTest::newRow("silent after one chunk") << 1;
    QTest::newRow("silent from the start") << 0;
}

// A sender driven directly through the adapter that opens the channel, sends a little and then
// nothing, without ever closing: the receiver gives up and removes its partial file.
void TransferEngineTest::silentSenderFailsTheReceiver()
{
    QFETCH(int, chunks);
    constexpr int StallMs = 1000;
    // Set before the offer arrives, so the short stall time covers the transfer from its
    // beginning. The row without any chunk relies on this.
    m_receiver->engine->setStallMs(StallMs);
    autoAccept();
    const QString id = newId();
    ScriptedSender sender(m_runtime.get(), m_sender->socket.get(), m_bob.id);
    QVERIFY(sender.channel());
    // Offers 10 MiB (10485760 bytes) but sends at most one chunk and no end marker, so the
    // receiver cannot take the file for finished and can only wait.
    sender.offer(id, QStringLiteral("endless.bin"), 10 << 20, [chunks](DataChannel *channel) {
        for (int i = 0; i < chunks; ++i)
            channel->send(QByteArray(65536, 'q'));
    });

    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Failed, TransferTimeoutMs);
    QCOMPARE(m_receiver->engine->transfer(id)->error, QStringLiteral("The peer stopped sending"));
    // The record keeps what really arrived, 0 or 65536 bytes, and is not reset by the failure.
    QCOMPARE(m_receiver->engine->transfer(id)->bytesTransferred, qint64(chunks) * 65536);
    QCOMPARE(m_receiver->count(Type::Failed, id), 1);
    QVERIFY(!m_receiver->engine->holdsResources(id));
    // The partial file goes with the transfer, and the receiver hangs up on the silent sender.
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->downloadedNames(), QStringList {}, 10000);
    // Seen from the sender's end: its channel closes although it never closed anything itself, so
    // the receiver must have hung up.
    QTRY_COMPARE_WITH_TIMEOUT(sender.channel()->state(), DataChannel::State::Closed, 10000);
}

// An offer the receiver has not accepted yet has no running channel: however long the user takes,
// the sender does not count it as stalled.
void TransferEngineTest::waitingOfferNeverStalls()
{
    // The wait below is five times this, 1000 ms, so a stall clock that ran from the offer on
    // would have fired by then.
    constexpr int StallMs = 200;
    m_sender->engine->setStallMs(StallMs);
    bool offered = false;
    // Nobody accepts in this test; the flag just marks the moment from which the offer is waiting
    // at the receiver.
    m_receiver->socket->on(QStringLiteral("file_offer"), [&offered](const QJsonValue &) { offered = true; });
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("waiting.bin")), 1000);
    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_VERIFY(offered);
    QTest::qWait(StallMs * 5);
    QCOMPARE(m_sender->lastStatus(id), Connecting);
    QCOMPARE(m_sender->count(Type::Failed, id), 0);
}

// A receiver driven directly through the adapter, behind a relay that is cut in mid-transfer: it
// neither reads nor hangs up, and the sender's buffer stops draining.
void TransferEngineTest::silentReceiverFailsTheSender()
{
    constexpr int StallMs = 1500;
    // Patient while the relay carries the first megabytes, which a busy machine may pause for a
    // moment; the short stall time applies once the relay is cut.
    m_sender->engine->setStallMs(TransferTimeoutMs);
    m_receiver->engine->attach(nullptr);
    // Declared before the peer connection, and captured by reference below because its sockets
    // cannot be copied.
    CuttableRelay relay;
    QVERIFY(relay.bind());
    SocketIoClient *socket = m_receiver->socket.get();
    const QString aliceId = m_alice.id;
    qint64 received = 0;
    std::unique_ptr<PeerConnection> peer(m_runtime->createPeerConnection({}, nullptr));
    QVERIFY(peer);
    PeerConnection *raw = peer.get();
    QObject::connect(raw, &PeerConnection::dataChannelReceived, [&](DataChannel *channel) {
        QObject::connect(channel, &DataChannel::messageReceived,
                         [&](const QByteArray &data) { received += data.size(); });
    });
    socket->on(QStringLiteral("file_offer"), [=, &relay](const QJsonValue &payload) {
        const QJsonObject offer = payload.toObject();
        const QString id = IncomingOffer::idText(offer.value(QStringLiteral("transferId")));
        QObject::connect(raw, &PeerConnection::iceCandidate, [=, &relay](const QJsonObject &candidate) {
            // Both directions go through the relay: this one rewrites the receiver's candidates
            // for the sender, the handler further down the sender's for the receiver. If a real
            // address slipped through, the two could connect directly and cutting the relay would
            // change nothing. Candidates that come back empty are therefore not passed on.
            const QJsonObject relayed = relay.rewrite(candidate, false);
            if (!relayed.isEmpty())
                socket->emitEvent(QStringLiteral("ice_candidate"), QJsonObject { { "targetUserId", aliceId },
                                                                                 { "transferId", id },
                                                                                 { "candidate", relayed } });
        });
        raw->answerOffer(offer.value(QStringLiteral("offer")).toObject(), [=](const QJsonObject &answer,
                                                                              const QString &) {
            socket->emitEvent(QStringLiteral("file_answer"),
                              QJsonObject { { "targetUserId", aliceId }, { "transferId", id }, { "answer", answer } });
        });
    });
    socket->on(QStringLiteral("ice_candidate"), [raw, &relay](const QJsonValue &payload) {
        const QJsonObject relayed =
            relay.rewrite(payload.toObject().value(QStringLiteral("candidate")).toObject(), true);
        if (!relayed.isEmpty())
            raw->addIceCandidate(relayed);
    });

    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("unread.bin")), 64 << 20);
    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    // Waiting for 2 MiB at the receiver proves that the relay carried the file before it was cut,
    // so the failure that follows is a stall and not a connection that never worked.
    QTRY_VERIFY_WITH_TIMEOUT(received >= (2 << 20), TransferTimeoutMs);
    relay.cut();
    m_sender->engine->setStallMs(StallMs);

    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Failed, TransferTimeoutMs);
    // The text tells the stall apart from a lost connection, which would also end in Failed. The
    // sender has to notice by itself that its buffer no longer drains.
    QCOMPARE(m_sender->engine->transfer(id)->error, QStringLiteral("The peer stopped receiving"));
    QCOMPARE(m_sender->count(Type::Failed, id), 1);
    QVERIFY(!m_sender->engine->holdsResources(id));
    // Confirms that the sender failed with part of the file undelivered.
    QVERIFY(received < (64 << 20));
}

void TransferEngineTest::destroyingMidStreamReleasesEverything_data()
{
    QTest::addColumn<bool>("senderSide"); // otherwise the receiver's engine goes
    QTest::addColumn<bool>("fromItsEvent"); // destroyed inside its own progress notification

    QTest::newRow("receiver's engine deleted") << false << false;
    QTest::newRow("receiver's engine destroyed from its event") << false << true;
    QTest::newRow("sender's engine deleted") << true << false;
    QTest::newRow("sender's engine destroyed from its event") << true << true;
}

// Whichever side goes away mid-stream closes its connection, so the other side fails at once, and
// leaves no partial file behind.
void TransferEngineTest::destroyingMidStreamReleasesEverything()
{
    QFETCH(bool, senderSide);
    QFETCH(bool, fromItsEvent);
    autoAccept();
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("cut.bin")), 64 << 20);
    const QString id = newId();
    // Points to the test peers and not to their engines, because one of the engines is deleted or
    // destroyed further down while the peer stays.
    TransferTestPeer *going = senderSide ? m_sender.get() : m_receiver.get();
    TransferTestPeer *staying = senderSide ? m_receiver.get() : m_sender.get();
    bool midStream = false;
    QObject::connect(going->engine.get(), &TransferEngine::transferEvent, [&](const TransferEvent &event) {
        if (midStream || event.type != Type::Progress || event.transfer.bytesTransferred < (2 << 20))
            return;
        midStream = true;
        // destroy() releases what the engine holds but leaves the object in place. Deleting the
        // engine here would free it while it is still emitting the signal that led to this lambda,
        // so the rows that delete do it later, outside the signal.
        if (fromItsEvent)
            going->engine->destroy();
    });
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_VERIFY_WITH_TIMEOUT(midStream, TransferTimeoutMs);

    if (fromItsEvent) {
        // After destroy() the object can still be asked, and has to answer as an empty engine: no
        // record, no connection, no socket.
        QVERIFY(!going->engine->transfer(id).has_value());
        QVERIFY(!going->engine->holdsResources(id));
        QCOMPARE(going->engine->socket(), nullptr);
    } else {
        // The transfer runs on until the wait above notices the flag, as QTRY polls at intervals.
        // The 64 MiB file gives it room to be still in mid-stream here.
        going->engine.reset();
        // The I/O thread has ended with the engine, and the partial file with it.
        if (!senderSide)
            QCOMPARE(m_receiver->downloadedNames(), QStringList {});
    }
    // The time allowed is for noticing a closed connection. The default stall time was left alone,
    // as the remaining side should learn of the end from the connection itself.
    QTRY_COMPARE_WITH_TIMEOUT(staying->lastStatus(id), Failed, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->downloadedNames(), QStringList {}, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!staying->engine->holdsResources(id), 10000);
}

// The app closing mid-reception leaves the part for the next start, as a crash would: the sender
// can go on from there.
void TransferEngineTest::closingMidReceptionKeepsThePart()
{
    QTemporaryDir data;
    const QString indexPath = data.filePath(QStringLiteral("partial-files.json"));
    PartialFileIndex partials(indexPath, &m_receiver->downloads);
    m_receiver->engine->setPartialFiles(&partials);
    autoAccept();
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("closing.bin")), 64 << 20);
    const QString id = newId();
    bool midStream = false;
    QObject::connect(m_receiver->engine.get(), &TransferEngine::transferEvent, [&](const TransferEvent &event) {
        midStream = midStream || (event.type == Type::Progress && event.transfer.bytesTransferred >= (2 << 20));
    });
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_VERIFY_WITH_TIMEOUT(midStream, TransferTimeoutMs);

    m_receiver->engine.reset(); // the app's engine goes with the app, its I/O thread with it
    partials.flush();
    PartialFileIndex nextStart(indexPath, &m_receiver->downloads);
    QCOMPARE(nextStart.recoverAbandoned(QDateTime::currentDateTimeUtc()), 1);
    const std::optional<PartialFileIndex::Entry> part = nextStart.usable(id);
    QVERIFY(part);
    QVERIFY2(part->bytesHeld > 0 && part->bytesHeld < (64 << 20), qPrintable(QString::number(part->bytesHeld)));
    QCOMPARE(QFileInfo(part->path).size(), part->bytesHeld);
    QCOMPARE(sha256Of(part->path), sha256Of(source, part->bytesHeld));
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Failed, 20000);
}

// The sender's candidates come while its offer waits for the user, and wait with it: a receiver
// that learned the sender's addresses only from the sender's checks could not reach a sender behind
// a router that refuses what it did not ask for. This sender ignores the receiver's candidates, so
// only the receiver's checks to the sender's own addresses can connect them.
void TransferEngineTest::senderCandidatesWaitWithTheOffer()
{
    const QString id = newId();
    ScriptedSender sender(m_runtime.get(), m_sender->socket.get(), m_bob.id, ScriptedSender::Candidates::Ignored);
    QVERIFY(sender.channel());
    sender.offer(id, QStringLiteral("early.txt"), 5, [](DataChannel *channel) {
        channel->send(QByteArrayLiteral("early"));
        channel->send(QByteArray());
    });
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->offers.size(), 1, TransferTimeoutMs);
    // Without a candidate on its way before the offer is accepted, the test would not show that
    // early candidates are kept.
    QTRY_VERIFY(sender.candidatesSent() > 0);
    QTest::qWait(500); // the candidates follow the offer through the service
    // Accepted by hand and not through autoAccept(), as the delay between offer and acceptance is
    // the situation under test.
    m_receiver->engine->acceptOffer(m_receiver->offers.constFirst());

    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Completed, TransferTimeoutMs);
    QFile saved(m_receiver->downloadDir.filePath(QStringLiteral("early.txt")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArrayLiteral("early"));
}

// An answer the stack cannot apply leaves nothing to wait for: the send fails instead of showing
// "connecting" for ever.
void TransferEngineTest::unusableAnswerFailsTheSend()
{
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("answered.bin")), 1000);
    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->offers.size(), 1, TransferTimeoutMs);

    m_receiver->socket->emitEvent(QStringLiteral("file_answer"),
                                  QJsonObject { { "targetUserId", m_alice.id },
                                                { "transferId", id },
                                                { "answer", QJsonObject { { "type", "answer" },
                                                                          { "sdp", "v=0\r\nnonsense\r\n" } } } });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the receiver's answer cannot be used")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("failed: Connection failed$")));
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Failed, TransferTimeoutMs);
    QCOMPARE(m_sender->engine->transfer(id)->error, QStringLiteral("Connection failed"));
    QTRY_VERIFY(!m_sender->engine->holdsResources(id));
}

// Signalling that names a finished transfer or one never seen changes nothing: a finished record
// stays as it ended, and no connection is made or touched.
void TransferEngineTest::strayOrLateSignallingIsIgnored()
{
    autoAccept();
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("done.bin")), 1000);
    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Completed, TransferTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Completed, TransferTimeoutMs);
    // Counts events of any type for the transfer, so even a repeated "completed" or a late
    // progress would show as a difference from the numbers taken below.
    const auto eventsOf = [&id](const TransferTestPeer *peer) {
        return std::count_if(peer->events.cbegin(), peer->events.cend(),
                             [&id](const TransferEvent &event) { return event.transfer.id == id; });
    };
    const auto senderEvents = eventsOf(m_sender.get());
    const auto receiverEvents = eventsOf(m_receiver.get());
    // A real session description, so that the messages built from it are not turned down merely
    // for being unreadable.
    const QJsonObject offer = TransferTestPeer::realOffer(m_runtime.get());
    QVERIFY(!offer.isEmpty());

    // Each side hears every kind of message for the finished id and for an unknown one.
    const QString unknown = newId();
    for (TransferTestPeer *from : { m_sender.get(), m_receiver.get() }) {
        // Each side writes as the transfer's true partner, so the messages cannot be refused for
        // their sender. They have to be ignored because the transfer is over or unknown.
        const QString to = from == m_sender.get() ? m_bob.id : m_alice.id;
        for (const QString &target : { id, unknown }) {
            from->socket->emitEvent(QStringLiteral("file_answer"), QJsonObject { { "targetUserId", to },
                                                                                 { "transferId", target },
                                                                                 { "answer", offer } });
            from->socket->emitEvent(QStringLiteral("ice_candidate"),
                                    QJsonObject { { "targetUserId", to },
                                                  { "transferId", target },
                                                  { "candidate", QJsonObject { { "candidate", "junk" } } } });
            // "completed" repeats what the record already says, "declined" and "failed" contradict
            // it, and "nonsense" is no status at all. None may change the record or raise an
            // event.
            for (const char *status : { "declined", "failed", "completed", "nonsense" })
                from->socket->emitEvent(QStringLiteral("transfer_status"), QJsonObject { { "targetUserId", to },
                                                                                         { "transferId", target },
                                                                                         { "status", status } });
        }
        // An offer after them: once it is reported, the messages before it have been handled.
        from->socket->emitEvent(QStringLiteral("file_offer"), QJsonObject { { "targetUserId", to },
                                                                            { "transferId", "marker" },
                                                                            { "offer", offer },
                                                                            { "fileName", "m.txt" },
                                                                            { "fileSize", 1 },
                                                                            { "fileType", "" } });
    }
    // The marker stands in for a fixed wait: it takes the same way as the messages before it, so
    // its arrival shows that they were handled and that the comparisons below do not run too
    // early.
    QTRY_COMPARE(m_receiver->offerCount(QStringLiteral("marker")), 1);
    QTRY_COMPARE(m_sender->offerCount(QStringLiteral("marker")), 1);

    for (TransferTestPeer *peer : { m_sender.get(), m_receiver.get() }) {
        QCOMPARE(peer->lastStatus(id), Completed);
        QVERIFY(peer->engine->transfer(id)->error.isEmpty());
        QVERIFY(!peer->engine->transfer(unknown).has_value());
        QVERIFY(!peer->engine->holdsResources(unknown));
    }
    QCOMPARE(eventsOf(m_sender.get()), senderEvents);
    QCOMPARE(eventsOf(m_receiver.get()), receiverEvents);
    QCOMPARE(m_receiver->downloadedNames(), QStringList { QStringLiteral("done.bin") });
}

// A window that stays open for weeks must not keep every transfer it ever made.
void TransferEngineTest::onlyTheNewestFinishedTransfersAreKept()
{
    autoAccept();
    for (TransferTestPeer *peer : { m_sender.get(), m_receiver.get() })
        peer->engine->setFinishedKept(2);
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("kept-%1.bin").arg(i)), 1000);
        const QString id = newId();
        ids.append(id);
        m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
        QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Completed, TransferTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Completed, TransferTimeoutMs);
        // Waiting for the release makes each transfer wholly finished before the next begins, so
        // the order of finishing is the order of the ids, and ids[0] is surely the oldest.
        QTRY_VERIFY_WITH_TIMEOUT(!m_sender->engine->holdsResources(id), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_receiver->engine->holdsResources(id), 10000);
    }
    for (TransferTestPeer *peer : { m_sender.get(), m_receiver.get() }) {
        QTRY_VERIFY(!peer->engine->transfer(ids[0]).has_value());
        QCOMPARE(peer->engine->transfer(ids[1])->status, Transfer::Status::Completed);
        QCOMPARE(peer->engine->transfer(ids[2])->status, Transfer::Status::Completed);
    }
    // Forgetting a record must not touch the file that the transfer saved.
    QCOMPARE(m_receiver->downloadedNames().size(), 3);
}

// Anyone who learns a transfer's id could otherwise answer its offer in the receiver's place and
// have the file streamed to them, or end it for both sides.
void TransferEngineTest::onlyThePeerMovesATransferOn()
{
    TransferTestPeer carol(m_service, m_carol, m_runtime.get());
    QVERIFY(carol.connect());
    const QJsonObject description = TransferTestPeer::realOffer(m_runtime.get());
    QVERIFY(!description.isEmpty());
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("private.bin")), 200000);
    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->offerCount(id), 1, TransferTimeoutMs);

    // Carol speaks for the receiver to the sender, and for the sender to the receiver.
    for (const QString &target : { m_alice.id, m_bob.id }) {
        carol.socket->emitEvent(QStringLiteral("file_answer"), QJsonObject { { "targetUserId", target },
                                                                             { "transferId", id },
                                                                             { "answer", description } });
        carol.socket->emitEvent(QStringLiteral("ice_candidate"),
                                QJsonObject { { "targetUserId", target },
                                              { "transferId", id },
                                              { "candidate", QJsonObject { { "candidate", "junk" } } } });
        for (const char *status : { "declined", "failed", "completed" })
            carol.socket->emitEvent(QStringLiteral("transfer_status"), QJsonObject { { "targetUserId", target },
                                                                                     { "transferId", id },
                                                                                     { "status", status } });
        carol.socket->emitEvent(QStringLiteral("file_offer"), QJsonObject { { "targetUserId", target },
                                                                            { "transferId", "marker" },
                                                                            { "offer", description },
                                                                            { "fileName", "m.txt" },
                                                                            { "fileSize", 1 },
                                                                            { "fileType", "" } });
    }
    // And offers a file of her own under the id of Alice's, which would take its place.
    carol.socket->emitEvent(QStringLiteral("file_offer"), QJsonObject { { "targetUserId", m_bob.id },
                                                                        { "transferId", id },
                                                                        { "offer", description },
                                                                        { "fileName", "other.bin" },
                                                                        { "fileSize", 1 },
                                                                        { "fileType", "" } });
    QTRY_COMPARE(m_sender->offerCount(QStringLiteral("marker")), 1);
    QTRY_COMPARE(m_receiver->offerCount(QStringLiteral("marker")), 1);
    QCOMPARE(m_receiver->offerCount(id), 1);
    QCOMPARE(m_sender->lastStatus(id), Connecting);
    QCOMPARE(m_sender->count(TransferEvent::Type::Failed, id), 0);

    // The real receiver still gets the file, whole.
    m_receiver->engine->acceptOffer(m_receiver->offers.constFirst());
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Completed, TransferTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Completed, TransferTimeoutMs);
    QCOMPARE(sha256Of(m_receiver->downloadDir.filePath(QStringLiteral("private.bin"))), sha256Of(source));
}

// An offer accepted while the receiver's link to the service is down: its answer waits in the link's
// queue, and the transfer must not fail for want of a path it has not even tried yet.
void TransferEngineTest::answerWaitingForTheLinkIsNotBlamedOnThePath()
{
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("answered-offline.bin")), 200000);
    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->offerCount(id), 1, TransferTimeoutMs);

    SocketIoClient late(QUrl(m_service.baseUrl()), m_bob.token);
    m_receiver->engine->attach(&late);
    m_receiver->engine->setConnectWaitMs(3000);
    m_receiver->engine->acceptOffer(m_receiver->offers.constFirst());
    QTest::qWait(4000);
    QCOMPARE(m_receiver->lastStatus(id), Connecting);

    // The link is back: the answer goes out, and the file crosses.
    late.open();
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Completed, TransferTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Completed, TransferTimeoutMs);
    QCOMPARE(sha256Of(m_receiver->downloadDir.filePath(QStringLiteral("answered-offline.bin"))), sha256Of(source));
}

void TransferEngineTest::cancelEndsBothSidesAtOnce_data()
{
    QTest::addColumn<bool>("senderCancels");
    QTest::newRow("the sender cancels") << true;
    QTest::newRow("the receiver cancels") << false;
}

// Either side cancels mid-stream: it reads "Cancelled", the other side ends well before any stall
// time-out with the canceller's name, no file is left, and the service's record says failed.
void TransferEngineTest::cancelEndsBothSidesAtOnce()
{
    QFETCH(bool, senderCancels);

    autoAccept();
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("cancel.bin")), 64 << 20);
    const QString id =
        m_service
            .request("POST", QStringLiteral("/transfers/initiate"), m_alice.token,
                     QJsonObject { { "receiverId", m_bob.id }, { "fileName", "cancel.bin" }, { "fileSize", 64 << 20 } })
            .body.toObject()
            .value("transfer")
            .toObject()
            .value("id")
            .toString();
    QVERIFY(!id.isEmpty());
    // Long enough that only the cancel word can end the other side within the wait below.
    for (TransferTestPeer *peer : { m_sender.get(), m_receiver.get() })
        peer->engine->setStallMs(60000);
    TransferTestPeer *canceller = senderCancels ? m_sender.get() : m_receiver.get();
    TransferTestPeer *other = senderCancels ? m_receiver.get() : m_sender.get();
    bool cancelled = false;
    QObject::connect(m_receiver->engine.get(), &TransferEngine::transferEvent, [&](const TransferEvent &event) {
        if (cancelled || event.type != Type::Progress || event.transfer.bytesTransferred < (2 << 20))
            return;
        cancelled = true;
        canceller->engine->cancel(id);
    });
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);

    QTRY_VERIFY_WITH_TIMEOUT(cancelled, TransferTimeoutMs);
    const auto here = canceller->engine->transfer(id);
    QCOMPARE(here->status, Transfer::Status::Failed);
    QCOMPARE(here->error, QStringLiteral("Cancelled"));
    QVERIFY(here->cancelled);
    QVERIFY(!canceller->engine->holdsResources(id));

    QTRY_COMPARE_WITH_TIMEOUT(other->lastStatus(id), Failed, 5000);
    const auto there = other->engine->transfer(id);
    QCOMPARE(there->error, QStringLiteral("Cancelled by %1").arg(canceller->account.username));
    QVERIFY(there->cancelled);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->downloadedNames(), QStringList {}, 10000);
    QVERIFY(!other->engine->holdsResources(id));
    const QJsonArray records = m_service.request("GET", QStringLiteral("/transfers"), m_alice.token)
                                   .body.toObject()
                                   .value("transfers")
                                   .toArray();
    const auto record = std::find_if(records.cbegin(), records.cend(),
                                     [&id](const QJsonValue &entry) { return entry.toObject().value("id") == id; });
    QVERIFY(record != records.cend());
    QCOMPARE(record->toObject().value("status").toString(), QStringLiteral("failed"));
}

// A sender that cancels while its offer is still unanswered takes the offer back from the receiver.
void TransferEngineTest::cancelBeforeTheAnswerWithdrawsTheOffer()
{
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("unanswered.bin")), 1000);
    const QString id = newId();
    // Must exist before the cancel, since a spy records only what is emitted after it was made.
    QSignalSpy withdrawn(m_receiver->engine.get(), &TransferEngine::offerWithdrawn);
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->offerCount(id), 1, TransferTimeoutMs);

    m_sender->engine->cancel(id);
    QCOMPARE(m_sender->engine->transfer(id)->error, QStringLiteral("Cancelled"));
    // The withdrawal comes back through the service and is delivered by the event loop that wait()
    // runs, so it cannot be missed between cancel() and this line.
    QVERIFY(withdrawn.wait(5000));
    QCOMPARE(withdrawn.constFirst().at(0).toString(), id);
    QCOMPARE(withdrawn.constFirst().at(1).toString(), m_alice.id);
    // An offer that was never accepted has no transfer on the receiving side, and its withdrawal
    // must not create one.
    QVERIFY(!m_receiver->engine->transfer(id).has_value());
}

void TransferEngineTest::digestDecidesWhatIsKept_data()
{
    QTest::addColumn<QJsonValue>("digest"); // in the sender's "completed"; undefined: no such field
    QTest::addColumn<bool>("sendsStatus");
    QTest::addColumn<Transfer::Status>("status");
    QTest::addColumn<bool>("verified");

    // Has to be the same bytes as in digestDecidesWhatIsKept(), or the true digest would no longer
    // be true.
    const QByteArray data(200000, 'q');
    const QString truth = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    // Well formed but taken from other bytes, so it fails by its value and not by its form. The
    // malformed row shows the difference: a text that cannot be a digest counts as none, and the
    // file is kept unverified.
    const QString lie = QString::fromLatin1(QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex());
    QTest::newRow("true digest") << QJsonValue(truth) << true << Transfer::Status::Completed << true;
    QTest::newRow("true digest, upper case")
        << QJsonValue(truth.toUpper()) << true << Transfer::Status::Completed << true;
    QTest::newRow("lying digest") << QJsonValue(lie) << true << Transfer::Status::Failed << false;
    QTest::newRow("no digest") << QJsonValue(QJsonValue::Undefined) << true << Transfer::Status::Completed << false;
    // The receiver must also finish when the sender says nothing after the last byte, relying on
    // the offered size and the end marker.
    QTest::newRow("no digest, no word at all")
        << QJsonValue(QJsonValue::Undefined) << false << Transfer::Status::Completed << false;
    QTest::newRow("malformed digest") << QJsonValue(QStringLiteral("abc")) << true << Transfer::Status::Completed
                                      << false;
}

void TransferEngineTest::digestDecidesWhatIsKept()
{
    QFETCH(QJsonValue, digest);
    QFETCH(bool, sendsStatus);
    QFETCH(Transfer::Status, status);
    QFETCH(bool, verified);

    autoAccept();
    const QString id = newId();
    const QByteArray data(200000, 'q');
    SocketIoClient *socket = m_sender->socket.get();
    const QString bobId = m_bob.id;
    ScriptedSender sender(m_runtime.get(), socket, bobId);
    QVERIFY(sender.channel());
    sender.offer(id, QStringLiteral("checked.bin"), data.size(), [=](DataChannel *channel) {
        for (qint64 offset = 0; offset < data.size(); offset += 65536)
            channel->send(data.mid(offset, 65536));
        channel->send(QByteArray());
        if (!sendsStatus)
            return;
        QJsonObject completed { { "targetUserId", bobId }, { "transferId", id }, { "status", "completed" } };
        if (!digest.isUndefined())
            completed.insert(QStringLiteral("sha256"), digest);
        socket->emitEvent(QStringLiteral("transfer_status"), completed);
    });

    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), std::optional(status), TransferTimeoutMs);
    const Transfer received = *m_receiver->engine->transfer(id);
    QCOMPARE(received.verified, verified);
    if (status == Transfer::Status::Failed) {
        QCOMPARE(received.error, QStringLiteral("The file arrived damaged"));
        // Neither under its name nor as a hidden partial file.
        QTRY_VERIFY_WITH_TIMEOUT(
            QDir(m_receiver->downloadDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(),
            10000);
    } else {
        QCOMPARE(m_receiver->downloadedNames(), QStringList { QStringLiteral("checked.bin") });
        QCOMPARE(received.sha256.toLatin1(), QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    }
}

void TransferEngineTest::senderWithoutDigestStillCompletes()
{
    // A sender that speaks only the base protocol: its "completed" carries no digest.
    m_sender->engine->setSendsDigests(false);
    autoAccept();
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("plain.bin")), 300000);
    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);

    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Completed, TransferTimeoutMs);
    QCOMPARE(m_receiver->downloadedNames(), QStringList { QStringLiteral("plain.bin") });
    QCOMPARE(sha256Of(m_receiver->downloadDir.filePath(QStringLiteral("plain.bin"))), sha256Of(source));
    const Transfer received = *m_receiver->engine->transfer(id);
    // Without the sender's digest the file is kept, since there is nothing that contradicts it,
    // but it must not be shown as verified. The receiver's own digest is recorded all the same.
    QVERIFY(!received.verified);
    QCOMPARE(received.sha256.toLatin1(), sha256Of(source).toHex());
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Completed, TransferTimeoutMs);
}

void TransferEngineTest::resumeContinuesTheKeptPart()
{
    QTemporaryDir data;
    PartialFileIndex partials(data.filePath(QStringLiteral("partial-files.json")), &m_receiver->downloads);
    m_receiver->engine->setPartialFiles(&partials);
    autoAccept();
    constexpr qint64 Size = 64 * 1024 * 1024;
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("large.bin")), Size);
    QVERIFY(!source.isEmpty());

    // The sender goes away at about 40 %, without a word.
    const QString first = newId();
    bool killed = false;
    QObject::connect(m_receiver->engine.get(), &TransferEngine::transferEvent, [&](const TransferEvent &event) {
        if (!killed && event.transfer.id == first && event.transfer.bytesTransferred >= Size * 4 / 10) {
            killed = true;
            m_sender->engine->destroy();
        }
    });
    m_sender->engine->sendFile(first, m_bob.id, m_bob.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(first), Failed, TransferTimeoutMs);
    QTRY_VERIFY(partials.usable(first).has_value());
    const PartialFileIndex::Entry part = *partials.usable(first);
    QVERIFY2(part.bytesHeld >= Size * 3 / 10 && part.bytesHeld < Size, qPrintable(QString::number(part.bytesHeld)));
    QCOMPARE(part.senderId, m_alice.id);
    // Only the kept part is in the folder, under a name of its own.
    QCOMPARE(m_receiver->downloadedNames(), QStringList { QFileInfo(part.path).fileName() });
    QVERIFY(part.path.endsWith(QLatin1String(".resume")));

    // A new sender resumes: the receiver takes it without asking and only the rest crosses.
    TransferTestPeer sender(m_service, m_alice, m_runtime.get());
    QVERIFY(sender.connect());
    sender.engine->attach(sender.socket.get());
    QSignalSpy resumed(m_receiver->engine.get(), &TransferEngine::resumeAccepted);
    const QString second = newId();
    sender.engine->resumeFile(second, first, m_bob.id, m_bob.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(second), Completed, TransferTimeoutMs);
    QCOMPARE(resumed.size(), 1);
    QCOMPARE(resumed.first().at(1).toLongLong(), part.bytesHeld);
    QCOMPARE(m_receiver->offerCount(second), 0);
    const Transfer received = *m_receiver->engine->transfer(second);
    QCOMPARE(received.resumedFrom, part.bytesHeld);
    QVERIFY(double(Size - received.resumedFrom) < 0.7 * Size);
    QTRY_COMPARE_WITH_TIMEOUT(sender.lastStatus(second), Completed, TransferTimeoutMs);
    QCOMPARE(sender.engine->transfer(second)->resumedFrom, part.bytesHeld);

    // The whole file, verified against the sender's digest of the whole file; nothing else is left.
    QVERIFY(received.verified);
    QCOMPARE(m_receiver->downloadedNames(), QStringList { QStringLiteral("large.bin") });
    QCOMPARE(sha256Of(m_receiver->downloadDir.filePath(QStringLiteral("large.bin"))), sha256Of(source));
    QCOMPARE(QDir(m_receiver->downloadDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(!partials.entry(first).has_value());
}

void TransferEngineTest::wholeFileWithoutANameIsKept()
{
    QTemporaryDir data;
    PartialFileIndex partials(data.filePath(QStringLiteral("partial-files.json")), &m_receiver->downloads);
    m_receiver->engine->setPartialFiles(&partials);
    autoAccept();
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("taken.bin")), 300000);
    // Every name the file could be given is taken already.
    const QDir folder(m_receiver->downloadDir.path());
    for (int attempt = 0; attempt < 10000; ++attempt) {
        QFile taken(folder.filePath(DownloadFolder::numberedName(QStringLiteral("taken.bin"), attempt)));
        QVERIFY(taken.open(QIODevice::WriteOnly));
    }

    const QString id = newId();
    m_sender->engine->sendFile(id, m_bob.id, m_bob.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Failed, TransferTimeoutMs);

    // Received whole and checked, it stays where the message says, out of the sweeps' way.
    const QString error = m_receiver->engine->transfer(id)->error;
    static const QRegularExpression message(QStringLiteral(
        "^Could not save the file: No free file name for taken\\.bin\\. The whole file is kept as (.+)$"));
    const QRegularExpressionMatch match = message.match(error);
    QVERIFY2(match.hasMatch(), qPrintable(error));
    const QString kept = QDir::fromNativeSeparators(match.captured(1));
    QCOMPARE(QFileInfo(kept).dir().canonicalPath(), folder.canonicalPath());
    QVERIFY(!QFileInfo(kept).fileName().startsWith(QLatin1Char('.')));
    // Still there once the reception has let go of it.
    QTest::qWait(200);
    QCOMPARE(sha256Of(kept), sha256Of(source));
    QVERIFY(!partials.entry(id).has_value());
    QCOMPARE(DownloadFolder::sweepStalePartialFiles(folder.path(), QDateTime::currentDateTime().addDays(30)), 0);
    QVERIFY(QFile::exists(kept));
}

void TransferEngineTest::receiverWithoutResumeGetsTheWholeFile()
{
    // A receiver of the base protocol (no part kept, no field known) sees a new offer and answers it.
    autoAccept();
    const QString source = writeRandomFile(m_sourceDir.filePath(QStringLiteral("again.bin")), 300000);
    const QString id = newId();
    // The earlier id is a new random one and the receiver has no index attached, so there is no
    // part to continue. The sender must then fall back to sending from the first byte.
    m_sender->engine->resumeFile(id, newId(), m_bob.id, m_bob.username, source);
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->lastStatus(id), Completed, TransferTimeoutMs);
    // The opposite of the resumed case: the offer goes to the user like any new one, and both
    // sides record 0 as the starting point.
    QCOMPARE(m_receiver->offerCount(id), 1);
    QCOMPARE(m_receiver->engine->transfer(id)->resumedFrom, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_sender->lastStatus(id), Completed, TransferTimeoutMs);
    QCOMPARE(m_sender->engine->transfer(id)->resumedFrom, 0);
    QCOMPARE(sha256Of(m_receiver->downloadDir.filePath(QStringLiteral("again.bin"))), sha256Of(source));
}

// Provides main() with a QCoreApplication, which gives the sockets and timers their event loop
// without needing a display. The moc include after it is needed because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TransferEngineTest)
#include "tst_transferengine.moc"
