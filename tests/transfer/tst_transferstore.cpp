// The transfer store's list rules and its binding to the realtime connection.

#include "TestService.h"
#include "TransferTestPeer.h"

#include "transfer/IncomingOfferListModel.h"
#include "transfer/TransferListModel.h"
#include "transfer/TransferStore.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

TransferEvent makeEvent(TransferEvent::Type type, const QString &id, Transfer::Status status, qint64 bytes = 0)
{
    TransferEvent e;
    e.type = type;
    e.transfer.id = id;
    e.transfer.fileName = id + QStringLiteral(".bin");
    e.transfer.fileSize = 100;
    e.transfer.status = status;
    e.transfer.bytesTransferred = bytes;
    e.transfer.progress = bytes / 100.0;
    return e;
}

template <typename Enum> Enum fromKey(const QString &key)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<Enum>().keyToValue(key.toLatin1().constData(), &ok);
    if (!ok)
        qFatal("No such key: %s", qPrintable(key));
    return Enum(value);
}

QStringList ids(const TransferListModel *model)
{
    QStringList result;
    for (const Transfer &transfer : model->transfers())
        result << transfer.id + QLatin1Char(':')
                      + QLatin1String(QMetaEnum::fromType<Transfer::Status>().valueToKey(int(transfer.status)));
    return result;
}

} // namespace

class TransferStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void transferEvents_data();
    void transferEvents();
    void progressChangesOnlyItsRow();
    void duplicateOffersListedAndAnsweredTogether();
    void onlyTheSenderWithdrawsAnOffer();
    void acceptWithoutConnectionRemovesOfferAndStartsNothing();
    void answeredOfferTakesNoSecondAnswer_data();
    void answeredOfferTakesNoSecondAnswer();
    void rebindingMovesSubscriptions();
    void malformedOffersAreDeclinedAndNeverListed_data();
    void malformedOffersAreDeclinedAndNeverListed();

private:
    /// Has Alice offer Bob a small file as \a transferId, with \a changes over a well-formed
    /// offer and without the keys in \a removed.
    void emitOffer(const QString &transferId, const QJsonObject &changes = {}, const QStringList &removed = {});
    /// Opens Alice's connection with an offer that \a store lists and drops, then has Alice collect the
    /// statuses she hears as "id:status" in \a heard until the handler returned is removed; none when
    /// the offer did not arrive.
    std::optional<SocketIoClient::HandlerId> hearStatuses(TransferStore &store, QStringList &heard);

    TestService m_service;
    TestService::Account m_alice;
    TestService::Account m_bob;
    TestService::Account m_carol;
    std::unique_ptr<WebRtcRuntime> m_runtime;
    std::unique_ptr<SocketIoClient> m_aliceSocket;
    QJsonObject m_offer;
};

std::optional<SocketIoClient::HandlerId> TransferStoreTest::hearStatuses(TransferStore &store, QStringList &heard)
{
    emitOffer(QStringLiteral("warm-up"));
    if (!QTest::qWaitFor([&store] { return store.incomingOffers()->rowCount() == 1; }))
        return std::nullopt;
    store.incomingOffers()->removeTransferId(QStringLiteral("warm-up"));
    return m_aliceSocket->on(QStringLiteral("transfer_status"), [&heard](const QJsonValue &payload) {
        const QJsonObject status = payload.toObject();
        heard << IncomingOffer::idText(status.value(QStringLiteral("transferId"))) + QLatin1Char(':')
                     + status.value(QStringLiteral("status")).toString();
    });
}

void TransferStoreTest::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_alice = m_service.registerUser(QStringLiteral("alice"));
    m_bob = m_service.registerUser(QStringLiteral("bob"));
    m_service.befriend(m_alice, m_bob);
    m_carol = m_service.registerUser(QStringLiteral("carol"));
    m_service.befriend(m_carol, m_bob);
    m_runtime = std::make_unique<WebRtcRuntime>(WebRtcRuntime::NetworkScope::LoopbackOnly);
    m_offer = TransferTestPeer::realOffer(m_runtime.get());
    QVERIFY(!m_offer.isEmpty());
}

void TransferStoreTest::cleanupTestCase()
{
    m_aliceSocket.reset();
    m_runtime.reset();
}

void TransferStoreTest::transferEvents_data()
{
    // Each step is "Type id Status" (the enums' keys), "dismiss id" or "offer id"; the expected
    // list is "id:Status" in order.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("started appends") << QStringList { "Started a Connecting", "Started b Connecting" }
                                     << QStringList { "a:Connecting", "b:Connecting" };
    QTest::newRow("progress replaces in place")
        << QStringList { "Started a Connecting", "Started b Connecting", "Progress a Transferring" }
        << QStringList { "a:Transferring", "b:Connecting" };
    QTest::newRow("progress of unknown id appends")
        << QStringList { "Progress a Transferring" } << QStringList { "a:Transferring" };
    QTest::newRow("completed replaces") << QStringList { "Started a Connecting", "Completed a Completed" }
                                        << QStringList { "a:Completed" };
    QTest::newRow("completed for unknown id adds nothing")
        << QStringList { "Started a Connecting", "Completed b Completed" } << QStringList { "a:Connecting" };
    QTest::newRow("failed for unknown id adds nothing") << QStringList { "Failed b Failed" } << QStringList {};
    QTest::newRow("progress after dismiss adds again at the end")
        << QStringList { "Started a Connecting", "Started b Connecting", "dismiss a", "Progress a Transferring" }
        << QStringList { "b:Connecting", "a:Transferring" };
    QTest::newRow("completed after dismiss adds nothing")
        << QStringList { "Started a Connecting", "dismiss a", "Completed a Completed" } << QStringList {};
    QTest::newRow("an offer is no transfer") << QStringList { "offer a" } << QStringList {};
}

void TransferStoreTest::transferEvents()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    DownloadFolder downloads;
    TransferEngine engine(m_runtime.get(), &downloads, {});
    TransferStore store(&engine);
    QAbstractItemModelTester tester(store.transfers());
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(' '));
        if (parts.first() == QLatin1String("dismiss")) {
            store.dismissTransfer(parts.at(1));
        } else if (parts.first() == QLatin1String("offer")) {
            IncomingOffer offer;
            offer.transferId = parts.at(1);
            emit engine.offerReceived(offer);
            QCOMPARE(store.incomingOffers()->rowCount(), 1);
        } else {
            emit engine.transferEvent(makeEvent(fromKey<TransferEvent::Type>(parts.at(0)), parts.at(1),
                                                fromKey<Transfer::Status>(parts.at(2))));
        }
    }
    QCOMPARE(ids(store.transfers()), expected);
}

void TransferStoreTest::progressChangesOnlyItsRow()
{
    DownloadFolder downloads;
    TransferEngine engine(m_runtime.get(), &downloads, {});
    TransferStore store(&engine);
    for (const char *id : { "a", "b", "c" })
        store.handleEvent(
            makeEvent(TransferEvent::Type::Started, QString::fromLatin1(id), Transfer::Status::Connecting));

    QSignalSpy changed(store.transfers(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(store.transfers(), &QAbstractItemModel::rowsInserted);
    store.handleEvent(
        makeEvent(TransferEvent::Type::Progress, QStringLiteral("b"), Transfer::Status::Transferring, 40));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
    const QModelIndex row = store.transfers()->index(1);
    QCOMPARE(row.data(TransferListModel::BytesTransferredRole).toLongLong(), 40);
    QCOMPARE(store.transfers()->get(1).value(QStringLiteral("status")).value<Transfer::Status>(),
             Transfer::Status::Transferring);
    QCOMPARE(row.data(TransferListModel::StatusRole).value<Transfer::Status>(), Transfer::Status::Transferring);
}

void TransferStoreTest::emitOffer(const QString &transferId, const QJsonObject &changes, const QStringList &removed)
{
    // Alice's raw connection; the service relays the offer to every connection of Bob.
    if (!m_aliceSocket) {
        m_aliceSocket = std::make_unique<SocketIoClient>(QUrl(m_service.baseUrl()), m_alice.token);
        QSignalSpy up(m_aliceSocket.get(), &SocketIoClient::connected);
        m_aliceSocket->open();
        QVERIFY(up.wait(10000));
    }
    QJsonObject payload { { "targetUserId", m_bob.id },
                          { "transferId", transferId },
                          { "offer", m_offer },
                          { "fileName", "a.txt" },
                          { "fileSize", 3 },
                          { "fileType", "text/plain" } };
    for (auto it = changes.begin(); it != changes.end(); ++it)
        payload.insert(it.key(), it.value());
    for (const QString &key : removed)
        payload.remove(key);
    m_aliceSocket->emitEvent(QStringLiteral("file_offer"), payload);
}

void TransferStoreTest::malformedOffersAreDeclinedAndNeverListed_data()
{
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<bool>("declined"); // whether the offer names whom to decline

    QString sdp = m_offer.value(QStringLiteral("sdp")).toString();
    QString noFingerprint = sdp;
    noFingerprint.remove(QRegularExpression(QStringLiteral("a=fingerprint:[^\r\n]*\r\n")));
    QVERIFY(noFingerprint != sdp);

    QTest::newRow("no offer") << QJsonObject {} << QStringList { "offer" } << true;
    QTest::newRow("offer not an object") << QJsonObject { { "offer", "v=0" } } << QStringList {} << true;
    QTest::newRow("unreadable SDP") << QJsonObject { { "offer",
                                                       QJsonObject { { "type", "offer" }, { "sdp", "v=0\x1b[2J" } } } }
                                    << QStringList {} << true;
    QTest::newRow("answer, not an offer")
        << QJsonObject { { "offer", QJsonObject { { "type", "answer" }, { "sdp", sdp } } } } << QStringList {} << true;
    QTest::newRow("SDP without fingerprint")
        << QJsonObject { { "offer", QJsonObject { { "type", "offer" }, { "sdp", noFingerprint } } } } << QStringList {}
        << true;
    QTest::newRow("no transfer id") << QJsonObject {} << QStringList { "transferId" } << false;
    QTest::newRow("empty transfer id") << QJsonObject { { "transferId", "" } } << QStringList {} << false;
    QTest::newRow("negative size") << QJsonObject { { "fileSize", -1 } } << QStringList {} << true;
    QTest::newRow("absurd size") << QJsonObject { { "fileSize", 1e300 } } << QStringList {} << true;
    QTest::newRow("fractional size") << QJsonObject { { "fileSize", 2.5 } } << QStringList {} << true;
    QTest::newRow("size as text") << QJsonObject { { "fileSize", "3" } } << QStringList {} << true;
    QTest::newRow("no size") << QJsonObject {} << QStringList { "fileSize" } << true;
    QTest::newRow("name not a text") << QJsonObject { { "fileName", 42 } } << QStringList {} << true;
    QTest::newRow("empty name") << QJsonObject { { "fileName", "" } } << QStringList {} << true;
    QTest::newRow("type not a text") << QJsonObject { { "fileType", QJsonArray { 1 } } } << QStringList {} << true;
}

void TransferStoreTest::malformedOffersAreDeclinedAndNeverListed()
{
    QFETCH(QJsonObject, changes);
    QFETCH(QStringList, removed);
    QFETCH(bool, declined);

    TransferTestPeer bob(m_service, m_bob, m_runtime.get());
    QVERIFY(bob.connect());
    TransferStore store(bob.engine.get());
    store.setSocket(bob.socket.get());
    QStringList statuses;
    const std::optional<SocketIoClient::HandlerId> handler = hearStatuses(store, statuses);
    QVERIFY(handler);
    const auto unhook = qScopeGuard([this, handler] { m_aliceSocket->off(*handler); });

    emitOffer(QStringLiteral("junk"), changes, removed);
    // A good offer after it: once that is listed, the junk has been looked at too.
    emitOffer(QStringLiteral("good"));
    QTRY_COMPARE(store.incomingOffers()->rowCount(), 1);
    QCOMPARE(store.incomingOffers()->offers().first().transferId, QStringLiteral("good"));
    QCOMPARE(bob.offerCount(QStringLiteral("junk")), 0);
    QVERIFY(!bob.engine->holdsResources(QStringLiteral("junk")));
    if (declined)
        QTRY_COMPARE(statuses, QStringList { QStringLiteral("junk:declined") });
    else
        QVERIFY(statuses.isEmpty());
}

void TransferStoreTest::duplicateOffersListedAndAnsweredTogether()
{
    TransferTestPeer bob(m_service, m_bob, m_runtime.get());
    QVERIFY(bob.connect());
    TransferStore store(bob.engine.get());
    store.setSocket(bob.socket.get());

    emitOffer(QStringLiteral("dup"));
    emitOffer(QStringLiteral("other"));
    emitOffer(QStringLiteral("dup"));
    QTRY_COMPARE(store.incomingOffers()->rowCount(), 3);
    const IncomingOffer first = store.incomingOffers()->offers().first();
    QCOMPARE(first.fromUserId, m_alice.id);
    QCOMPARE(first.fromUsername, m_alice.username);
    QCOMPARE(first.fileSize, 3);

    store.declineOffer(store.incomingOffers()->offers().first().transferId);
    QCOMPARE(store.incomingOffers()->rowCount(), 1);
    QCOMPARE(store.incomingOffers()->offers().first().transferId, QStringLiteral("other"));

    // Handed the list's own entry, which its removal frees (the sanitizer build sees any later read).
    store.acceptOffer(store.incomingOffers()->offers().first(), {});
    QCOMPARE(store.incomingOffers()->rowCount(), 0);
    QTRY_COMPARE(store.transfers()->rowCount(), 1);
    QCOMPARE(store.transfers()->get(0).value(QStringLiteral("id")).toString(), QStringLiteral("other"));
}

// A sender that gives up before the answer takes its offer card back; nobody else can.
void TransferStoreTest::onlyTheSenderWithdrawsAnOffer()
{
    TransferTestPeer bob(m_service, m_bob, m_runtime.get());
    QVERIFY(bob.connect());
    TransferStore store(bob.engine.get());
    store.setSocket(bob.socket.get());
    emitOffer(QStringLiteral("withdrawn"));
    QTRY_COMPARE(store.incomingOffers()->rowCount(), 1);

    TransferTestPeer carol(m_service, m_carol, m_runtime.get());
    QVERIFY(carol.connect());
    carol.socket->emitEvent(QStringLiteral("transfer_status"), QJsonObject { { "targetUserId", m_bob.id },
                                                                             { "transferId", "withdrawn" },
                                                                             { "status", "failed" } });
    // An offer of Carol's after her word: once it is listed, the word has been handled.
    carol.socket->emitEvent(QStringLiteral("file_offer"), QJsonObject { { "targetUserId", m_bob.id },
                                                                        { "transferId", "marker" },
                                                                        { "offer", m_offer },
                                                                        { "fileName", "m.txt" },
                                                                        { "fileSize", 1 },
                                                                        { "fileType", "" } });
    QTRY_COMPARE(store.incomingOffers()->rowCount(), 2);
    QCOMPARE(store.incomingOffers()->offers().first().transferId, QStringLiteral("withdrawn"));

    m_aliceSocket->emitEvent(QStringLiteral("transfer_status"), QJsonObject { { "targetUserId", m_bob.id },
                                                                              { "transferId", "withdrawn" },
                                                                              { "status", "failed" },
                                                                              { "reason", "cancelled" } });
    QTRY_COMPARE(store.incomingOffers()->rowCount(), 1);
    QCOMPARE(store.incomingOffers()->offers().first().transferId, QStringLiteral("marker"));
}

void TransferStoreTest::acceptWithoutConnectionRemovesOfferAndStartsNothing()
{
    TransferTestPeer bob(m_service, m_bob, m_runtime.get());
    QVERIFY(bob.connect());
    TransferStore store(bob.engine.get());
    store.setSocket(bob.socket.get());
    emitOffer(QStringLiteral("lost"));
    QTRY_COMPARE(store.incomingOffers()->rowCount(), 1);

    store.setSocket(nullptr);
    QCOMPARE(store.incomingOffers()->rowCount(), 1);
    QSignalSpy failed(&store, &TransferStore::operationFailed);
    store.acceptOffer(store.incomingOffers()->offers().first().transferId);
    QCOMPARE(store.incomingOffers()->rowCount(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(1).toString(), QStringLiteral("Not connected"));
    QCOMPARE(store.transfers()->rowCount(), 0);
    // Neither card is left to say it: the window's notice does.
    QVERIFY2(store.noticeText().startsWith(QLatin1String("Could not accept ")), qPrintable(store.noticeText()));
    QVERIFY(store.noticeText().endsWith(QLatin1String(": Not connected")));

    QString error;
    store.sendFile(QStringLiteral("x"), m_alice.id, m_alice.username, QStringLiteral("/dev/null"),
                   [&error](const QString &e) { error = e; });
    QCOMPARE(error, QStringLiteral("Not connected"));
}

void TransferStoreTest::answeredOfferTakesNoSecondAnswer_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("transfers");
    QTest::addColumn<QStringList>("statuses"); // what Alice hears, up to the marker

    QTest::newRow("accepted twice") << QStringList { "accept", "accept" } << 1 << QStringList {};
    QTest::newRow("declined after accepting") << QStringList { "accept", "decline" } << 1 << QStringList {};
    QTest::newRow("accepted after declining")
        << QStringList { "decline", "accept" } << 0 << QStringList { "twice:declined" };
    QTest::newRow("declined twice") << QStringList { "decline", "decline" } << 0 << QStringList { "twice:declined" };
    QTest::newRow("a card that is no longer listed")
        << QStringList { "accept gone", "decline gone" } << 0 << QStringList {};
}

// A card clicked twice, or clicked while it leaves, names an offer already answered: only the first
// answer counts, and a card with no offer behind it does nothing.
void TransferStoreTest::answeredOfferTakesNoSecondAnswer()
{
    QFETCH(QStringList, answers);
    QFETCH(int, transfers);
    QFETCH(QStringList, statuses);

    TransferTestPeer bob(m_service, m_bob, m_runtime.get());
    QVERIFY(bob.connect());
    TransferStore store(bob.engine.get());
    store.setSocket(bob.socket.get());
    QStringList heard;
    const std::optional<SocketIoClient::HandlerId> handler = hearStatuses(store, heard);
    QVERIFY(handler);
    const auto unhook = qScopeGuard([this, handler] { m_aliceSocket->off(*handler); });

    // An id of its own per case: the transfers of the cases before may still be heard of.
    static int cases = 0;
    const QString id = QStringLiteral("twice-%1").arg(++cases);
    emitOffer(id);
    QTRY_COMPARE(store.incomingOffers()->rowCount(), 1);
    const QString card = store.incomingOffers()->offers().first().transferId;
    QSignalSpy failed(&store, &TransferStore::operationFailed);
    for (const QString &answer : answers) {
        // A card of a row that has gone names no offer.
        const QString shown = answer.endsWith(u"gone") ? QString() : card;
        if (answer.startsWith(u"accept"))
            store.acceptOffer(shown);
        else
            store.declineOffer(shown);
    }
    QCOMPARE(store.incomingOffers()->rowCount(), answers.first().endsWith(u"gone") ? 1 : 0);
    QTRY_COMPARE(store.transfers()->rowCount(), transfers);
    QCOMPARE(failed.count(), 0);

    // Alice hears Bob's words in order: once the marker's decline arrives, any other has too.
    emitOffer(QStringLiteral("marker"));
    QTRY_VERIFY(store.incomingOffers()->find(QStringLiteral("marker")));
    store.declineOffer(*store.incomingOffers()->find(QStringLiteral("marker")));
    QTRY_VERIFY(heard.contains(QStringLiteral("marker:declined")));
    heard.removeAll(QStringLiteral("marker:declined"));
    heard.removeIf([&id](const QString &status) { return !status.startsWith(id + u':'); });
    heard.replaceInStrings(id + u':', QStringLiteral("twice:"));
    if (transfers == 1) // the accepted transfer goes on to connect; only a decline must not be heard
        QVERIFY(!heard.contains(QStringLiteral("twice:declined")));
    else
        QCOMPARE(heard, statuses);
    for (const IncomingOffer &offer : store.incomingOffers()->offers())
        store.declineOffer(offer);
    store.cancelTransfer(id);
}

void TransferStoreTest::rebindingMovesSubscriptions()
{
    TransferTestPeer bob(m_service, m_bob, m_runtime.get());
    SocketIoClient second(QUrl(m_service.baseUrl()), m_bob.token);
    QVERIFY(bob.connect());
    QSignalSpy up(&second, &SocketIoClient::connected);
    second.open();
    QVERIFY(up.wait(10000));

    TransferStore store(bob.engine.get());

    store.setSocket(bob.socket.get());
    QCOMPARE(bob.engine->socket(), bob.socket.get());
    emitOffer(QStringLiteral("one"));
    QTRY_COMPARE(store.incomingOffers()->rowCount(), 1);

    // Signing in again: a new connection; both lists stay.
    store.handleEvent(makeEvent(TransferEvent::Type::Started, QStringLiteral("kept"), Transfer::Status::Connecting));
    store.setSocket(&second);
    QCOMPARE(bob.engine->socket(), &second);
    emitOffer(QStringLiteral("two"));
    QTRY_COMPARE(store.incomingOffers()->rowCount(), 2);
    // Let any copy delivered to the old connection arrive too.
    QTest::qWait(300);
    QCOMPARE(store.incomingOffers()->rowCount(), 2);
    QCOMPARE(store.transfers()->rowCount(), 1);

    // The engine reported each offer once, from the current connection only.
    QCOMPARE(bob.offers.size(), 2);

    store.setSocket(nullptr);
    QCOMPARE(bob.engine->socket(), nullptr);
    emitOffer(QStringLiteral("three"));
    QTest::qWait(300);
    QCOMPARE(store.incomingOffers()->rowCount(), 2);
}

QTEST_GUILESS_MAIN(TransferStoreTest)
#include "tst_transferstore.moc"
