// Send Files and quick-transfer view-models: loading, friend choice, the file list, drag depth,
// the per-file send with its failure and UUID fallback, the notices; plus the progress card texts.
// Transfers are handed to a store whose engine has no realtime connection: each hand-over then
// comes back at once as operationFailed(transferId, "Not connected"), which shows the ids and
// their order without a peer (and, since no offer left, no success notice). The notice itself is
// checked with a live link.

#include "RecordingServer.h"
#include "TestService.h"
#include "TestContext.h"

#include "screens/send/ChosenFileListModel.h"
#include "screens/send/FileDragTracker.h"
#include "screens/transfers/ProgressText.h"
#include "screens/quick/QuickTransferModel.h"
#include "screens/send/SendFilesPageModel.h"
#include "service/TransfersApi.h"
#include "transfer/DownloadFolder.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferListModel.h"
#include "transfer/TransferStore.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {

/// A transfer store whose engine is not attached to any realtime connection.
struct DetachedStore {
    DetachedStore()
        : engine(nullptr, &downloads, {})
        , store(&engine)
    {
    }

    /// The transfer ids handed over so far, in order.
    QStringList handedOver() const
    {
        QStringList ids;
        for (const QList<QVariant> &call : spy)
            ids.append(call.at(0).toString());
        return ids;
    }

    DownloadFolder downloads;
    TransferEngine engine;
    TransferStore store;
    QSignalSpy spy { &store, &TransferStore::operationFailed };
};

/// Makes \a store the transfer store of \a window, recording sends on the window's service as the
/// window's own store does.
void useStore(TestContext &window, TransferStore *store)
{
    if (!store->transfersApi())
        store->setTransfersApi(new TransfersApi(window.client(), store));
    window.useTransferStore(store);
}

/// Binds \a model to \a window (with \a store as its transfer store when given), starts it and waits until
/// both lists have been asked for; false when that does not end.
bool load(SendFilesPageModel &model, TestContext &window, TransferStore *store = nullptr)
{
    if (store)
        useStore(window, store);
    model.setContext(&window);
    model.start();
    return QTest::qWaitFor([&model] { return !model.loading(); }, 20000);
}

} // namespace

class SendScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void summary_data();
    void summary();
    void chosenFiles();
    void dragDepth_data();
    void dragDepth();
    void dragCarriesFiles_data();
    void dragCarriesFiles();
    void progressTexts_data();
    void progressTexts();
    void recentRow_data();
    void recentRow();

    void loadsBothLists();
    void loadFailure_data();
    void loadFailure();
    void friendChoiceAndBack();
    void sendsInOrder();
    void uuidWhenRecordHasNoId();
    void answerWithoutRecord();
    void failureOnSecondOfThree();
    void leavingDuringSend();
    void sentNoticeFollowsTheOffers_data();
    void sentNoticeFollowsTheOffers();

    void quickRules();
    void quickSendsToFriendChosenLast();
    void quickSendDoesNotReload();
    void quickLoadFailure();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    int indexOf(const SendToFriendModel &model, const QString &username) const;
    QStringList historyField(const TestService::Account &account, int count, const QString &key);
    QStringList historyNames(const TestService::Account &account, int count);
    QStringList historyStatuses(const TestService::Account &account, int count);

    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_ben;
    TestService::Account m_cat;
    QTemporaryDir m_files;
};

void SendScreensTest::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
    m_ben = m_service.registerUser(QStringLiteral("ben"));
    m_cat = m_service.registerUser(QStringLiteral("cat"));
    m_service.befriend(m_ann, m_ben);
    m_service.befriend(m_ann, m_cat);
}

QString SendScreensTest::writeFile(const QString &name, const QByteArray &content)
{
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

int SendScreensTest::indexOf(const SendToFriendModel &model, const QString &username) const
{
    const QList<Friendship> friends = model.friends();
    for (int i = 0; i < friends.size(); ++i) {
        if (friends.at(i).user.username == username)
            return i;
    }
    return -1;
}

QStringList SendScreensTest::historyField(const TestService::Account &account, int count, const QString &key)
{
    const TestService::Answer answer =
        m_service.request("GET", QStringLiteral("/transfers?limit=%1").arg(count), account.token);
    QStringList values;
    const QJsonArray records = answer.body.toObject().value("transfers").toArray();
    for (const QJsonValue &record : records)
        values.prepend(record.toObject().value(key).toString()); // the service lists newest first
    return values;
}

QStringList SendScreensTest::historyNames(const TestService::Account &account, int count)
{
    return historyField(account, count, QStringLiteral("fileName"));
}

QStringList SendScreensTest::historyStatuses(const TestService::Account &account, int count)
{
    return historyField(account, count, QStringLiteral("status"));
}

void SendScreensTest::summary_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("summary");

    QTest::newRow("one empty file") << 1 << qint64(0) << "1 file · 0 B";
    QTest::newRow("one file") << 1 << qint64(2048) << "1 file · 2 KB";
    QTest::newRow("two files, 1.5 MB") << 2 << qint64(1572864) << "2 files · 1.5 MB";
    QTest::newRow("ten files") << 10 << qint64(1073741824) << "10 files · 1 GB";
}

void SendScreensTest::summary()
{
    QFETCH(int, count);
    QFETCH(qint64, bytes);
    QFETCH(QString, summary);
    QCOMPARE(ChosenFileListModel::summaryText(count, bytes), summary);
}

void SendScreensTest::chosenFiles()
{
    const QString text = writeFile("notes.txt", "hello");
    const QString unknown = writeFile("blob.zzqx", "abc");
    const QString empty = writeFile("empty.png", "");
    ChosenFileListModel files;

    // Picker order, repeats kept, folders and remote links passed over.
    files.appendUrls({ QUrl::fromLocalFile(text), QUrl::fromLocalFile(m_files.path()),
                       QUrl("https://example.org/x.txt"), QUrl::fromLocalFile(unknown), QUrl::fromLocalFile(text),
                       QUrl::fromLocalFile(empty) });
    QCOMPARE(files.rowCount(), 4);
    const QList<ChosenFile> &list = files.files();
    QCOMPARE(list.at(0).name, QStringLiteral("notes.txt"));
    QCOMPARE(list.at(0).type, QStringLiteral("text/plain"));
    QCOMPARE(list.at(0).size, qint64(5));
    QCOMPARE(list.at(1).type, QString());
    QCOMPARE(list.at(2).path, list.at(0).path);
    QCOMPARE(list.at(3).type, QStringLiteral("image/png"));
    QCOMPARE(files.data(files.index(3), ChosenFileListModel::SizeTextRole).toString(), QStringLiteral("0 B"));
    QCOMPARE(files.summary(), QStringLiteral("4 files · 13 B"));

    // Removal is by position: the second "notes.txt" goes, the first stays.
    files.removeAt(2);
    files.removeAt(7);
    QCOMPARE(files.rowCount(), 3);
    QCOMPARE(files.files().at(0).name, QStringLiteral("notes.txt"));
    QCOMPARE(files.files().at(2).name, QStringLiteral("empty.png"));
}

void SendScreensTest::dragDepth_data()
{
    QTest::addColumn<QString>("steps"); // E = enter with files, T = enter with text, L = leave, D = drop
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("depth");

    QTest::newRow("enter with files") << "E" << true << 1;
    QTest::newRow("enter with text") << "T" << false << 1;
    QTest::newRow("into a child, out of the card") << "EEL" << true << 1;
    QTest::newRow("into a child and back out, then away") << "EELL" << false << 0;
    QTest::newRow("more leaves than enters") << "ELLL" << false << 0;
    QTest::newRow("leave after clamping, enter again") << "ELLE" << true << 1;
    QTest::newRow("text over a child") << "TTL" << false << 1;
    QTest::newRow("drop ends the drag") << "EED" << false << 0;
}

void SendScreensTest::dragDepth()
{
    QFETCH(QString, steps);
    QFETCH(bool, active);
    QFETCH(int, depth);

    FileDragTracker tracker;
    for (const QChar step : steps) {
        if (step == 'E' || step == 'T')
            QVERIFY(tracker.enter(step == 'E'));
        else if (step == 'L')
            tracker.leave();
        else
            QVERIFY(tracker.drop());
    }
    QCOMPARE(tracker.dragActive(), active);
    QCOMPARE(tracker.dragDepth(), depth);

    // A disabled target refuses every drag and forgets the one in progress.
    tracker.setEnabled(false);
    QVERIFY(!tracker.enter(true));
    QVERIFY(!tracker.drop());
    QVERIFY(!tracker.dragActive());
    QCOMPARE(tracker.dragDepth(), 0);
}

void SendScreensTest::dragCarriesFiles_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("files");

    const QUrl local = QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"));
    const QUrl link(QStringLiteral("https://example.com/a.txt"));
    QTest::newRow("nothing") << QList<QUrl> {} << false;
    QTest::newRow("a local file") << QList<QUrl> { local } << true;
    QTest::newRow("a link") << QList<QUrl> { link } << false;
    QTest::newRow("a link and a file") << QList<QUrl> { link, local } << true;
}

void SendScreensTest::dragCarriesFiles()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, files);
    QCOMPARE(FileDragTracker::carriesFiles(urls), files);
}

void SendScreensTest::progressTexts_data()
{
    QTest::addColumn<Transfer::Status>("status");
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("bytes");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("side");

    QTest::newRow("connecting") << Transfer::Status::Connecting << 0.0 << 0.0 << 26214400.0 << 0.0 << "0% · 0 B / 25 MB"
                                << "";
    QTest::newRow("running, no speed yet")
        << Transfer::Status::Transferring << 0.42 << 11010048.0 << 26214400.0 << 0.0 << "42% · 10.5 MB / 25 MB"
        << "";
    QTest::newRow("half rounds up") << Transfer::Status::Transferring << 0.125 << 1.0 << 8.0 << 1536.0
                                    << "13% · 1 B / 8 B"
                                    << "2 KB/s";
    QTest::newRow("megabytes per second")
        << Transfer::Status::Transferring << 0.5 << 4.0 << 8.0 << 1572864.0 << "50% · 4 B / 8 B"
        << "1.5 MB/s";
    QTest::newRow("completed") << Transfer::Status::Completed << 1.0 << 8.0 << 8.0 << 1572864.0 << "Complete"
                               << "8 B";
    QTest::newRow("completed empty file") << Transfer::Status::Completed << 1.0 << 0.0 << 0.0 << 0.0 << "Complete"
                                          << "0 B";
    QTest::newRow("failed") << Transfer::Status::Failed << 0.3 << 3.0 << 10.0 << 100.0 << "Failed"
                            << "10 B";
}

void SendScreensTest::progressTexts()
{
    QFETCH(Transfer::Status, status);
    QFETCH(double, progress);
    QFETCH(double, bytes);
    QFETCH(double, size);
    QFETCH(double, speed);
    QFETCH(QString, line);
    QFETCH(QString, side);

    QCOMPARE(ProgressText::statusLine(status, progress, bytes, size), line);
    // A failure says why, a cancel who did it; without a reason the plain word stays.
    if (status == Transfer::Status::Failed) {
        QCOMPARE(ProgressText::statusLine(status, progress, bytes, size, QStringLiteral("Cancelled")),
                 QStringLiteral("Cancelled"));
        QCOMPARE(ProgressText::statusLine(status, progress, bytes, size, QStringLiteral("Cancelled by bob")),
                 QStringLiteral("Cancelled by bob"));
        const QString unreachable =
            QStringLiteral("Could not reach bob directly from this network, and no relay server is set up");
        QCOMPARE(ProgressText::statusLine(status, progress, bytes, size, unreachable), unreachable);
    }
    QCOMPARE(ProgressText::sideText(status, speed, size), side);
    QCOMPARE(ProgressText::finished(status),
             status == Transfer::Status::Completed || status == Transfer::Status::Failed);
}

void SendScreensTest::recentRow_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("tone");

    const QJsonObject sender { { "username", "ann" } };
    const QJsonObject receiver { { "username", "ben" } };
    auto record = [&](const QJsonValue &senderId, const QString &status) {
        return QJsonObject { { "id", "t" },           { "fileName", "a.txt" },  { "fileSize", 1536 },
                             { "status", status },    { "senderId", senderId }, { "sender", sender },
                             { "receiver", receiver } };
    };
    QTest::newRow("sent, completed") << record("me", "completed") << "Sent to ben · 1.5 KB"
                                     << "check-circle"
                                     << "success";
    QTest::newRow("received, failed") << record("other", "failed") << "From ann · 1.5 KB"
                                      << "cross-circle"
                                      << "danger";
    QTest::newRow("declined") << record("me", "declined") << "Sent to ben · 1.5 KB"
                              << "cross-circle"
                              << "danger";
    QTest::newRow("pending") << record("other", "pending") << "From ann · 1.5 KB"
                             << "clock"
                             << "muted";
    QTest::newRow("unknown status") << record("me", "paused") << "Sent to ben · 1.5 KB"
                                    << "clock"
                                    << "muted";
    QTest::newRow("numeric ids") << record(7, "transferring") << "From ann · 1.5 KB"
                                 << "clock"
                                 << "muted";
}

void SendScreensTest::recentRow()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, meta);
    QFETCH(QString, icon);
    QFETCH(QString, tone);

    const QVariantMap row = SendFilesPageModel::describeRecord(TransferRecord::fromJson(record), QStringLiteral("me"));
    QCOMPARE(row.value("meta").toString(), meta);
    QCOMPARE(row.value("statusIcon").toString(), icon);
    QCOMPARE(row.value("statusTone").toString(), tone);
    QCOMPARE(row.value("fileName").toString(), record.value("fileName").toString());
}

void SendScreensTest::loadsBothLists()
{
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    SendFilesPageModel model;
    model.setContext(&window);
    QVERIFY(model.loading());

    model.start();
    QTRY_VERIFY(!model.loading());
    QCOMPARE(model.friends().size(), 2);
    QVERIFY(indexOf(model, m_ben.username) >= 0);
    QVERIFY(indexOf(model, m_cat.username) >= 0);
    QVERIFY(model.recentTransfers().size() <= SendFilesPageModel::RecentLimit);
    QVERIFY(!model.friendSelected());
}

void SendScreensTest::loadFailure_data()
{
    QTest::addColumn<bool>("partly");
    QTest::newRow("no connection") << false;
    QTest::newRow("one of the two fails") << true;
}

void SendScreensTest::loadFailure()
{
    QFETCH(bool, partly);

    RecordingServer server;
    QVERIFY(server.listen());
    // One body that answers both calls; whichever call comes second fails.
    server.setAnswers({ { 200, R"({"friends":[{"user":{"id":"1","username":"x"}}],"transfers":[{"id":"t"}]})" },
                        { 500, R"({"error":"broken"})" } });
    TestContext window(partly ? server.baseUrl() : TestService::closedPortUrl());
    SendFilesPageModel model;
    model.setContext(&window);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Dashboard load error: "));
    model.start();
    QTRY_VERIFY(!model.loading());
    QVERIFY(model.friends().isEmpty());
    QVERIFY(model.recentTransfers().isEmpty());
}

void SendScreensTest::friendChoiceAndBack()
{
    const QString file = writeFile("choice.txt", "x");
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    SendFilesPageModel model;
    QVERIFY(load(model, window));

    // No friend, no files.
    model.addFiles({ QUrl::fromLocalFile(file) });
    QCOMPARE(model.files()->rowCount(), 0);
    QVERIFY(!model.drag()->enter(true));

    model.selectFriend(indexOf(model, m_ben.username));
    QCOMPARE(model.selectedFriend().user.username, m_ben.username);
    model.addFiles({ QUrl::fromLocalFile(file) });
    QVERIFY(model.drag()->enter(true));
    model.dropFiles({ QUrl::fromLocalFile(file) });
    QVERIFY(!model.drag()->dragActive());
    QCOMPARE(model.files()->rowCount(), 2);
    QVERIFY(model.canSend());

    // Another friend starts with an empty list; so does the way back.
    model.selectFriend(indexOf(model, m_cat.username));
    QCOMPARE(model.files()->rowCount(), 0);
    model.addFiles({ QUrl::fromLocalFile(file) });
    model.back();
    QVERIFY(!model.friendSelected());
    QCOMPARE(model.selectedFriend(), Friendship());
    QCOMPARE(model.files()->rowCount(), 0);
    QVERIFY(!model.canSend());
}

void SendScreensTest::sendsInOrder()
{
    const QString first = writeFile("order-1.txt", "first");
    const QString second = writeFile("order-2.zzqx", "second!");
    const QString empty = writeFile("order-3.txt", "");
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    DetachedStore detached;
    SendFilesPageModel model;
    QVERIFY(load(model, window, &detached.store));

    model.selectFriend(indexOf(model, m_ben.username));
    model.addFiles({ QUrl::fromLocalFile(first), QUrl::fromLocalFile(second) });
    model.dropFiles({ QUrl::fromLocalFile(empty), QUrl::fromLocalFile(first) });
    QSignalSpy sent(&model, &SendToFriendModel::sent);
    model.send();
    QVERIFY(model.sending());
    QVERIFY(!model.canSend());
    model.send(); // ignored while the first send runs
    QVERIFY(sent.wait(20000));
    QTRY_VERIFY(!model.sending());

    // No offer could leave without a realtime connection: no success notice, and as no transfer
    // began, no card either; the files stay chosen, in their order.
    QVERIFY(!model.sentNotice());
    QStringList kept;
    for (const ChosenFile &file : model.files()->files())
        kept.append(file.name);
    QCOMPARE(kept, (QStringList { "order-1.txt", "order-2.zzqx", "order-3.txt", "order-1.txt" }));
    QVERIFY(model.friendSelected()); // the send view stays

    // One record per file, in list order, the repeated file twice.
    const TestService::Answer answer = m_service.request("GET", "/transfers?limit=4", m_ann.token);
    QJsonArray records = answer.body.toObject().value("transfers").toArray();
    QCOMPARE(records.size(), 4);
    QStringList names, types, ids;
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        const QJsonObject record = records.at(i).toObject();
        names.append(record.value("fileName").toString());
        types.append(record.value("fileType").toString());
        ids.append(record.value("id").toString());
        QCOMPARE(record.value("receiverId").toString(), m_ben.id);
    }
    QCOMPARE(names, (QStringList { "order-1.txt", "order-2.zzqx", "order-3.txt", "order-1.txt" }));
    QCOMPARE(types, (QStringList { "text/plain", "", "text/plain", "text/plain" }));
    QCOMPARE(records.at(1).toObject().value("fileSize").toInt(), 0);
    // Each record's id went to the store, in the same order.
    QTRY_COMPARE(detached.handedOver(), ids);

    // The recent list was reloaded after the send.
    QCOMPARE(model.recentTransfers().size(), 4);
    QCOMPARE(model.recentTransfers().first().toMap().value("meta").toString(), QStringLiteral("Sent to ben · 5 B"));
    // Records whose offer never left are marked failed on the service.
    QTRY_COMPARE(historyStatuses(m_ann, 4), QStringList(4, QStringLiteral("failed")));
}

void SendScreensTest::uuidWhenRecordHasNoId()
{
    const QString file = writeFile("no-id.txt", "abc");
    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({ 200, R"({"friends":[{"user":{"id":"u2","username":"zed"}}],"transfers":[],)"
                            R"("transfer":{"fileName":"no-id.txt"}})" });
    TestContext window(server.baseUrl());
    DetachedStore detached;
    SendFilesPageModel model;
    QVERIFY(load(model, window, &detached.store));
    model.selectFriend(0);
    model.addFiles({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(file) });

    model.send();
    QTRY_COMPARE(detached.handedOver().size(), 2);
    QTRY_VERIFY(!model.sending());
    QVERIFY(!model.sentNotice());
    for (const QString &id : detached.handedOver()) {
        const QUuid uuid(id);
        QCOMPARE(uuid.version(), QUuid::Random);
        QCOMPARE(id, uuid.toString(QUuid::WithoutBraces));
    }
    QVERIFY(detached.handedOver().at(0) != detached.handedOver().at(1));
    const RecordingServer::Request initiate = server.requests().at(2);
    QCOMPARE(initiate.target, QByteArray("/api/transfers/initiate"));
    QVERIFY(initiate.body.contains(R"("receiverId":"u2")"));
}

void SendScreensTest::answerWithoutRecord()
{
    const QString file = writeFile("no-record.txt", "abc");
    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({ 201, R"({"friends":[{"user":{"id":"u2","username":"zed"}}],"transfers":[]})" });
    TestContext window(server.baseUrl());
    DetachedStore detached;
    SendFilesPageModel model;
    QVERIFY(load(model, window, &detached.store));
    model.selectFriend(0);
    model.addFiles({ QUrl::fromLocalFile(file) });

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Send error: "));
    model.send();
    QTRY_VERIFY(!model.sending());
    QVERIFY(detached.handedOver().isEmpty());
    QCOMPARE(model.files()->rowCount(), 1);
    QVERIFY(!model.sentNotice());
}

void SendScreensTest::failureOnSecondOfThree()
{
    const QString one = writeFile("fail-1.txt", "1");
    // The service refuses a name made of spaces only.
    const QString two = writeFile("   ", "2");
    const QString three = writeFile("fail-3.txt", "3");
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    DetachedStore detached;
    SendFilesPageModel model;
    QVERIFY(load(model, window, &detached.store));
    const QVariantList recentBefore = model.recentTransfers();
    model.selectFriend(indexOf(model, m_cat.username));
    model.addFiles({ QUrl::fromLocalFile(one), QUrl::fromLocalFile(two), QUrl::fromLocalFile(three) });

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Send error: fileName must be a non-empty text"));
    model.send();
    QTRY_VERIFY(!model.sending());
    QCOMPARE(detached.handedOver().size(), 1);
    QCOMPARE(model.files()->rowCount(), 3);
    QVERIFY(!model.sentNotice());
    QVERIFY(model.canSend());
    QCOMPARE(model.recentTransfers(), recentBefore);
    QCOMPARE(historyNames(m_ann, 1), QStringList { "fail-1.txt" });

    // Sending again sends the whole list again, the first file included.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Send error: "));
    model.send();
    QTRY_VERIFY(!model.sending());
    QCOMPARE(detached.handedOver().size(), 2);
}

void SendScreensTest::leavingDuringSend()
{
    const QString file = writeFile("leave.txt", "bye");
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    DetachedStore detached;
    auto model = std::make_unique<SendFilesPageModel>();
    useStore(window, &detached.store);
    model->setContext(&window);
    model->start();
    QTRY_VERIFY(!model->loading());
    model->selectFriend(indexOf(*model, m_ben.username));
    model->addFiles({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(file) });

    model->send();
    model.reset(); // the screen is left while the first record is on its way
    // The answer still arrives; nothing of the gone screen is touched, nothing more is sent.
    QTRY_COMPARE(historyNames(m_ann, 1), QStringList { "leave.txt" });
    QTest::qWait(200);
    QVERIFY(detached.handedOver().isEmpty());
}

void SendScreensTest::sentNoticeFollowsTheOffers_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<bool>("linkUp");
    // A second file, removed after it was chosen: refused before its transfer begins.
    QTest::addColumn<bool>("fileGone");
    // A file chosen while the send runs: not part of it.
    QTest::addColumn<bool>("addedMeanwhile");
    QTest::newRow("Send Files, link up") << false << true << false << false;
    QTest::newRow("Quick Send, link up") << true << true << false << false;
    QTest::newRow("Send Files, link down") << false << false << false << false;
    QTest::newRow("Quick Send, link down") << true << false << false << false;
    QTest::newRow("Send Files, a file gone") << false << true << true << false;
    QTest::newRow("Quick Send, a file gone") << true << true << true << false;
    QTest::newRow("Send Files, a file added meanwhile") << false << true << false << true;
    QTest::newRow("Quick Send, a file added meanwhile") << true << true << false << true;
}

void SendScreensTest::sentNoticeFollowsTheOffers()
{
    QFETCH(bool, quick);
    QFETCH(bool, linkUp);
    QFETCH(bool, fileGone);
    QFETCH(bool, addedMeanwhile);
    const QString file = writeFile("notice.txt", "n");
    const QString gone = writeFile("gone.txt", "g");
    const QString late = writeFile("late.txt", "l");
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    // Down: a realtime address where nothing answers, while the service's HTTP side works.
    RealtimeConnection link { QUrl(linkUp ? m_service.baseUrl() : TestService::closedPortUrl()) };
    link.setToken(window.session()->token());
    if (linkUp)
        QTRY_VERIFY_WITH_TIMEOUT(link.connected(), 20000);
    WebRtcRuntime runtime(WebRtcRuntime::NetworkScope::LoopbackOnly);
    DownloadFolder downloads;
    TransferEngine engine(&runtime, &downloads, {});
    engine.setOfferWaitMs(1000);
    TransferStore store(&engine);
    store.setTransfersApi(new TransfersApi(window.client(), &store));
    store.setSocket(link.socket());

    std::unique_ptr<SendToFriendModel> model;
    if (quick)
        model = std::make_unique<QuickTransferModel>();
    else
        model = std::make_unique<SendFilesPageModel>();
    window.useTransferStore(&store);
    model->setContext(&window);
    model->start();
    QTRY_VERIFY_WITH_TIMEOUT(!model->friends().isEmpty(), 20000);
    model->selectFriend(indexOf(*model, m_ben.username));
    model->addFiles({ QUrl::fromLocalFile(file) });
    if (fileGone) {
        model->addFiles({ QUrl::fromLocalFile(gone) });
        QVERIFY(QFile::remove(gone));
    }

    QSignalSpy sent(model.get(), &SendToFriendModel::sent);
    model->send();
    if (addedMeanwhile) {
        QVERIFY(model->sending());
        model->addFiles({ QUrl::fromLocalFile(late) });
    }
    QVERIFY(sent.wait(20000));
    const QList<Transfer> transfers = store.transfers()->transfers();
    QCOMPARE(transfers.size(), 1);
    if (addedMeanwhile) {
        // The sent file leaves the list; the one chosen meanwhile waits for its own send.
        QVERIFY(model->sentNotice());
        QCOMPARE(model->files()->rowCount(), 1);
        QCOMPARE(model->files()->files().first().path, late);
        QCOMPARE(transfers.first().fileName, QStringLiteral("notice.txt"));
    } else if (fileGone) {
        // The file that went has no card: it stays chosen, and nothing claims it was sent.
        QVERIFY(!model->sentNotice());
        QCOMPARE(model->files()->rowCount(), 1);
        QCOMPARE(model->files()->files().first().path, gone);
        QCOMPARE(transfers.first().fileName, QStringLiteral("notice.txt"));
        // Both recorded in the same moment, so in no set order.
        const auto statuses = [&] {
            QStringList both = historyStatuses(m_ann, 2);
            both.sort();
            return both;
        };
        QTRY_COMPARE(statuses(), QStringList({ "failed", "pending" }));
    } else if (linkUp) {
        QVERIFY(model->sentNotice());
        QCOMPARE(model->files()->rowCount(), 0);
        QCOMPARE(historyStatuses(m_ann, 1), QStringList { "pending" });
        // The notice goes away by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!model->sentNotice(), model->noticeMs() + 5000);
    } else {
        // The card says what happened to the file.
        QVERIFY(!model->sentNotice());
        QCOMPARE(model->files()->rowCount(), 0);
        QCOMPARE(transfers.first().status, Transfer::Status::Failed);
        QCOMPARE(transfers.first().error, QStringLiteral("Not connected"));
        QTRY_COMPARE(historyStatuses(m_ann, 1), QStringList { "failed" });
    }
    store.setSocket(nullptr);
}

void SendScreensTest::quickRules()
{
    const QString file = writeFile("quick.txt", "q");
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    QuickTransferModel model;
    model.setContext(&window);
    QSignalSpy friends(&model, &SendToFriendModel::friendsChanged);
    model.start();
    QVERIFY(friends.wait(20000));
    QCOMPARE(model.friends().size(), 2);
    QCOMPARE(model.noticeMs(), 2500);

    // Without a friend neither the picker nor a drop adds files, and the zone refuses drags.
    QVERIFY(!model.drag()->enabled());
    QVERIFY(!model.drag()->enter(true));
    model.addFiles({ QUrl::fromLocalFile(file) });
    model.dropFiles({ QUrl::fromLocalFile(file) });
    QCOMPARE(model.files()->rowCount(), 0);

    model.selectFriend(indexOf(model, m_ben.username));
    QVERIFY(model.drag()->enabled());
    QVERIFY(model.drag()->enter(true));
    QVERIFY(model.drag()->dragActive());
    model.dropFiles({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(file) });
    QCOMPARE(model.files()->rowCount(), 2);
    // Another friend keeps the files.
    model.selectFriend(indexOf(model, m_cat.username));
    QCOMPARE(model.files()->rowCount(), 2);
    QVERIFY(model.canSend());
    model.removeFile(0);
    QCOMPARE(model.files()->rowCount(), 1);
}

void SendScreensTest::quickSendsToFriendChosenLast()
{
    const QString file = writeFile("quick-last.txt", "last");
    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(m_ann));
    DetachedStore detached;
    QuickTransferModel model;
    useStore(window, &detached.store);
    model.setContext(&window);
    QSignalSpy friends(&model, &SendToFriendModel::friendsChanged);
    model.start();
    QVERIFY(friends.wait(20000));

    model.selectFriend(indexOf(model, m_ben.username));
    model.dropFiles({ QUrl::fromLocalFile(file) });
    model.selectFriend(indexOf(model, m_cat.username));
    QSignalSpy sent(&model, &SendToFriendModel::sent);
    model.send();
    QVERIFY(sent.wait(20000));
    QVERIFY(!model.sending());
    QVERIFY(!model.sentNotice());
    QCOMPARE(model.files()->rowCount(), 1); // refused by a store with no link, before any card

    const TestService::Answer answer = m_service.request("GET", "/transfers?limit=1", m_ann.token);
    const QJsonObject record = answer.body.toObject().value("transfers").toArray().at(0).toObject();
    QCOMPARE(record.value("fileName").toString(), QStringLiteral("quick-last.txt"));
    QCOMPARE(record.value("receiverId").toString(), m_cat.id);
    QTRY_COMPARE(detached.handedOver(), QStringList { record.value("id").toString() });
}

void SendScreensTest::quickSendDoesNotReload()
{
    const QString file = writeFile("quick-reload.txt", "r");
    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({ 200, R"({"friends":[{"user":{"id":"u2","username":"zed"}}],"transfer":{"id":"t-1"}})" });
    TestContext window(server.baseUrl());
    DetachedStore detached;
    QuickTransferModel model;
    useStore(window, &detached.store);
    model.setContext(&window);
    QSignalSpy friends(&model, &SendToFriendModel::friendsChanged);
    model.start();
    QVERIFY(friends.wait(20000));
    model.selectFriend(0);
    model.addFiles({ QUrl::fromLocalFile(file) });

    QSignalSpy sent(&model, &SendToFriendModel::sent);
    model.send();
    QVERIFY(sent.wait(20000));
    QVERIFY(!model.sending());
    QTest::qWait(200);
    QList<QByteArray> targets;
    for (const RecordingServer::Request &request : server.requests())
        targets.append(request.method + ' ' + request.target);
    // No reload of the friends; the offer could not leave, so its record is marked failed.
    QCOMPARE(targets,
             (QList<QByteArray> { "GET /api/friends", "POST /api/transfers/initiate", "PATCH /api/transfers/t-1" }));
    QCOMPARE(detached.handedOver(), QStringList { "t-1" });
}

void SendScreensTest::quickLoadFailure()
{
    TestContext window(TestService::closedPortUrl());
    QuickTransferModel model;
    model.setContext(&window);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings.append(text);
        });
    model.start();
    const bool logged = QTest::qWaitFor([] { return !warnings.isEmpty(); }, 20000);
    qInstallMessageHandler(previous);
    QVERIFY(logged);
    // Logged as it is, without a prefix of its own.
    QVERIFY(!warnings.first().startsWith(QLatin1String("Quick send error")));
    QVERIFY(model.friends().isEmpty());
    QVERIFY(!model.drag()->enabled());
}

QTEST_GUILESS_MAIN(SendScreensTest)
#include "tst_sendscreens.moc"
