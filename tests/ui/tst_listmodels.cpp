// Every list model the screens draw, driven through the changes its owners make, under
// QAbstractItemModelTester: rows inserted, moved, changed and removed must be announced as the
// views expect, or a ListView shows stale or missing rows.

#include "screens/chat/ConversationListModel.h"
#include "screens/chat/MessageListModel.h"
#include "screens/friends/PeopleListModel.h"
#include "screens/profile/BadgeListModel.h"
#include "screens/send/ChosenFileListModel.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/TransferListModel.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

ChatMessage message(const QString &id, const QString &from, const QString &to, const QString &at)
{
    ChatMessage m;
    m.id = id;
    m.senderId = from;
    m.receiverId = to;
    m.content = QStringLiteral("text of ") + id;
    m.createdAt = at;
    return m;
}

Conversation conversation(const QString &friendId, const QString &lastAt)
{
    Conversation c;
    c.friendId = friendId;
    c.peer.id = friendId;
    c.peer.username = QStringLiteral("user-") + friendId;
    if (!lastAt.isEmpty())
        c.lastMessage = message(QStringLiteral("m-") + friendId, friendId, QStringLiteral("me"), lastAt);
    return c;
}

Transfer transfer(const QString &id, Transfer::Status status, double progress)
{
    Transfer t;
    t.id = id;
    t.fileName = id + QStringLiteral(".bin");
    t.fileSize = 1000;
    t.status = status;
    t.progress = progress;
    return t;
}

Friendship person(const QString &id)
{
    Friendship f;
    f.id = QStringLiteral("f-") + id;
    f.user.id = id;
    f.user.username = QStringLiteral("user-") + id;
    return f;
}

} // namespace

class ListModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void transfers();
    void incomingOffers();
    void conversations();
    void messages();
    void people();
    void badges();
    void chosenFiles();
};

void ListModelsTest::transfers()
{
    TransferListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.upsert(transfer("a", Transfer::Status::Connecting, 0));
    model.upsert(transfer("b", Transfer::Status::Transferring, 0.5));
    model.upsert(transfer("a", Transfer::Status::Transferring, 0.2));
    model.replaceExisting(transfer("b", Transfer::Status::Completed, 1));
    model.replaceExisting(transfer("unknown", Transfer::Status::Failed, 0));
    QCOMPARE(model.rowCount(), 2);
    model.removeId("a");
    model.removeId("a");
    model.removeId("b");
    QCOMPARE(model.rowCount(), 0);
}

void ListModelsTest::incomingOffers()
{
    IncomingOfferListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char *id : { "one", "two", "three" }) {
        IncomingOffer offer;
        offer.transferId = QString::fromLatin1(id);
        offer.fromUserId = QStringLiteral("u1");
        offer.fromUsername = QStringLiteral("ann");
        offer.fileName = offer.transferId + QStringLiteral(".txt");
        offer.fileSize = 10;
        model.append(offer);
    }
    model.removeTransferId("two");
    model.removeTransferId("missing");
    QCOMPARE(model.rowCount(), 2);
    model.removeTransferId("one");
    model.removeTransferId("three");
    QCOMPARE(model.rowCount(), 0);
}

void ListModelsTest::conversations()
{
    ConversationListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setConversations({ conversation("a", "2027-01-01T10:00:00Z"), conversation("b", "2027-01-02T10:00:00Z"),
                             conversation("c", {}) });
    model.setActiveFriendId("b");
    // A new message moves its conversation to the top.
    QVERIFY(model.setLastMessage("a", message("new", "a", "me", "2027-01-03T10:00:00Z")));
    QVERIFY(model.setLastMessage("c", message("newer", "me", "c", "2027-01-04T10:00:00Z")));
    model.setActiveFriendId({});
    model.setConversations({ conversation("b", "2027-01-02T10:00:00Z") });
    QCOMPARE(model.count(), 1);
    model.setConversations({});
    QCOMPARE(model.count(), 0);
}

void ListModelsTest::messages()
{
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setUserId("me");
    model.setHistory(
        { message("1", "me", "a", "2027-01-01T10:00:00Z"), message("2", "a", "me", "2027-01-01T10:01:00Z") });
    QVERIFY(model.append(message("3", "me", "a", "2027-01-01T10:02:00Z")));
    QVERIFY(!model.append(message("3", "me", "a", "2027-01-01T10:02:00Z")));
    model.setMessages({ message("4", "a", "me", "2027-01-01T10:03:00Z") });
    model.setUserId("a");
    model.clear();
    QCOMPARE(model.count(), 0);
}

void ListModelsTest::people()
{
    PeopleListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setEntries({ person("a"), person("b"), person("c") });
    model.removeUsername("user-b");
    model.removeUsername("nobody");
    model.setEntries({ person("d") });
    QCOMPARE(model.count(), 1);
    model.setEntries({});
    QCOMPARE(model.count(), 0);
}

void ListModelsTest::badges()
{
    BadgeListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    User user;
    user.id = QStringLiteral("u1");
    user.username = QStringLiteral("ann");
    model.setUser(user);
    model.setUser(User());
}

void ListModelsTest::chosenFiles()
{
    QTemporaryDir dir;
    QList<QUrl> urls;
    for (const char *name : { "a.txt", "b.txt", "c.txt" }) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        urls.append(QUrl::fromLocalFile(file.fileName()));
    }
    ChosenFileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.appendUrls(urls);
    model.appendUrls({ urls.first() }); // a second time, as a drop may bring it
    model.removeAt(1);
    model.removeAt(99);
    model.removeFiles({ model.files().first() });
    model.append({ ChosenFile::describe(urls.last().toLocalFile()) });
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(ListModelsTest)
#include "tst_listmodels.moc"
