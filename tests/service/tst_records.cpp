/*
 * Feeds JSON fixtures to the record types and compares the parsed fields with expected values.
 * Most tests are data driven: a function ending in _data fills a table, and its partner runs once
 * for each row. The rows pair well-formed records with missing fields, wrong types and odd
 * numbers, which have to read as empty values and leave the other fields intact. The fixtures for
 * ann and bob are also spliced into larger records to test nested users.
 */
#include "service/ChatMessage.h"
#include "service/Conversation.h"
#include "service/Friendship.h"
#include "service/TransferRecord.h"
#include "service/User.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
// Parses a fixture that must be a JSON object. Malformed text aborts the whole run, because it
// would otherwise read as an empty object and let the rows that expect empty records pass wrongly.
QJsonObject object(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document.object();
}

// Returns a QJsonValue, so the result fits the same table column as the rows that hold no array.
// Parse errors are not reported here: malformed text gives an empty array.
QJsonValue array(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Builds an expected user with only these fields set; all others keep the defaults of User, which
// is what missing JSON fields must read as.
User named(const QString &id, const QString &username, const QString &role = {})
{
    User u;
    u.id = id;
    u.username = username;
    u.role = role;
    return u;
}

// Inserted as text into larger fixtures, so it must stay a complete JSON object. It has no email
// or profilePicture key, which the round-trip test depends on.
const QByteArray kAnn =
    R"({"id":"u1","username":"ann","role":"user","bio":"","badges":[],"createdAt":"2025-01-02T03:04:05.000Z"})";
const QByteArray kBob =
    R"({"id":"u2","username":"bob","role":"moderator","bio":"hi","badges":["early"],"createdAt":"2025-02-03T04:05:06.000Z"})";
} // namespace

/// How the service's records are read: every field of a well-formed record, and neither a missing
/// field nor one of the wrong type may do more than read as empty.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void user_data();
    void user();
    void userRoundTrip_data();
    void userRoundTrip();
    void chatMessage_data();
    void chatMessage();
    void transferRecord_data();
    void transferRecord();
    void transferSides();
    void conversationAndFriendship();
    void listsSkipWhatIsNoRecord_data();
    void listsSkipWhatIsNoRecord();
};

void TestRecords::user_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<User>("expected");

    User own;
    own.id = "u1";
    own.username = "ann";
    own.email = "ann@brisko.test";
    own.role = "owner";
    own.profilePicture = "/api/users/u1/picture?v=abc";
    own.bio = "I send files.";
    own.badges = QStringList { "owner", "early" };
    own.createdAt = "2025-01-02T03:04:05.000Z";
    // The extra "unknown" key checks that a field the record does not know is ignored and does not
    // spoil the rest.
    QTest::newRow("own record") << QByteArray(R"({"id":"u1","username":"ann","email":"ann@brisko.test","role":"owner",
        "profilePicture":"/api/users/u1/picture?v=abc","bio":"I send files.","badges":["owner","early"],
        "createdAt":"2025-01-02T03:04:05.000Z","unknown":{"ignored":true}})")
                                << own;

    User other = named("u2", "bob", "moderator");
    other.bio = "hi";
    other.badges = QStringList { "early" };
    other.createdAt = "2025-02-03T04:05:06.000Z";
    QTest::newRow("someone else's record") << kBob << other;
    QTest::newRow("empty") << QByteArray("{}") << User();
    // The name is kept although there is no id, yet the record still counts as null, because
    // user() ties isNull() to the id alone.
    QTest::newRow("only a name") << QByteArray(R"({"username":"ann"})") << named({}, "ann");
    // A whole number is accepted as an id and becomes text, 42 turning into "42". The next row
    // shows the limit: 4.5 is neither rounded nor printed, but reads as empty.
    QTest::newRow("whole-number id") << QByteArray(R"({"id":42,"username":"ann"})") << named("42", "ann");
    QTest::newRow("fractional id") << QByteArray(R"({"id":4.5,"username":"ann"})") << named({}, "ann");
    // Every field has a type it does not accept. The number 7 as a username gives an empty text,
    // so the conversion of numbers applies to ids and not to other text fields.
    QTest::newRow("wrong types") << QByteArray(R"({"id":true,"username":7,"email":null,"role":[],
        "profilePicture":{},"bio":3,"badges":"owner","createdAt":1})")
                                 << User();
    User mixed = named("u3", "cat");
    // Of the five entries only the two texts survive, in their original order. One bad badge does
    // not discard the list.
    mixed.badges = QStringList { "owner", "moderator" };
    QTest::newRow("badges that are no text") << QByteArray(R"({"id":"u3","username":"cat",
        "badges":["owner",3,null,{"key":"x"},"moderator"]})")
                                             << mixed;
}

void TestRecords::user()
{
    QFETCH(QByteArray, json);
    QFETCH(User, expected);
    const User parsed = User::fromJson(object(json));
    QCOMPARE(parsed, expected);
    QCOMPARE(parsed.isNull(), expected.id.isEmpty());
}

// What the session stores is the service's own record, key for key.
void TestRecords::userRoundTrip_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("own, with address and picture") << QByteArray(R"({"id":"u1","username":"ann","email":"a@b.test",
        "role":"owner","profilePicture":"/api/users/u1/picture?v=abc","bio":"x","badges":["owner"],
        "createdAt":"2025-01-02T03:04:05.000Z"})");
    // Without email and picture in the input, toJson() must leave those keys out instead of
    // writing empty ones. The empty bio and badges are present in the input and must be written
    // back.
    QTest::newRow("no address, no picture") << kAnn;
}

void TestRecords::userRoundTrip()
{
    QFETCH(QByteArray, json);
    // QJsonObject comparison ignores the order of keys but not their presence, so an added or
    // dropped key fails as surely as a changed value.
    QCOMPARE(User::fromJson(object(json)).toJson(), object(json));
}

void TestRecords::chatMessage_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("senderId");
    QTest::addColumn<User>("sender");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("createdAt");

    const User ann = User::fromJson(object(kAnn));
    // The sender is ann's fixture spliced in as a nested object, so the expected user comes from
    // the same text through User::fromJson().
    QTest::newRow("as the service sends it")
        << QByteArray(R"({"id":"m1","senderId":"u1","sender":)" + kAnn + R"(,"content":"hi 👋",
            "createdAt":"2025-03-05T14:07:00.000Z"})")
        << "m1"
        << "u1" << ann << QStringLiteral("hi 👋") << "2025-03-05T14:07:00.000Z";
    QTest::newRow("no sender record") << QByteArray(R"({"id":"m2","senderId":"u1","content":"x"})") << "m2"
                                      << "u1" << User() << "x"
                                      << "";
    // A sender given as plain text yields an empty User, while senderId is read separately and
    // keeps "u1".
    QTest::newRow("sender that is no record")
        << QByteArray(R"({"id":"m3","senderId":"u1","sender":"ann","content":"x"})") << "m3"
        << "u1" << User() << "x"
        << "";
    QTest::newRow("wrong types") << QByteArray(R"({"id":[1],"senderId":{},"sender":[],"content":12,"createdAt":false})")
                                 << ""
                                 << "" << User() << ""
                                 << "";
    // Ids follow the same rule as in the user rows: 7 and 8 become "7" and "8", for the message
    // and its sender alike.
    QTest::newRow("whole-number ids") << QByteArray(R"({"id":7,"senderId":8,"content":"x"})") << "7"
                                      << "8" << User() << "x"
                                      << "";
    QTest::newRow("empty") << QByteArray("{}") << ""
                           << "" << User() << ""
                           << "";
}

void TestRecords::chatMessage()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QFETCH(QString, senderId);
    QFETCH(User, sender);
    QFETCH(QString, content);
    QFETCH(QString, createdAt);

    const ChatMessage message = ChatMessage::fromJson(object(json));
    QCOMPARE(message.id, id);
    QCOMPARE(message.senderId, senderId);
    QCOMPARE(message.sender, sender);
    QCOMPARE(message.content, content);
    QCOMPARE(message.createdAt, createdAt);
    // A message counts as null when its id is empty, whatever else it contains.
    QCOMPARE(message.isNull(), id.isEmpty());
}

void TestRecords::transferRecord_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<QString>("receiverName");

    // The size 1234567890123 does not fit in 32 bits, so this row fails if the value passes
    // through an int on its way to the qint64 field.
    QTest::newRow("as the service sends it")
        << QByteArray(R"({"id":"t1","senderId":"u1","receiverId":"u2","sender":)" + kAnn + R"(,"receiver":)" + kBob
                      + R"(,"fileName":"a.txt","fileSize":1234567890123,"fileType":"text/plain","status":"pending",
                          "createdAt":"2025-03-05T14:07:00.000Z"})")
        << "t1"
        << "a.txt" << qint64(1234567890123) << "pending"
        << "ann"
        << "bob";
    // Both user records are missing, so the names compare as empty while the file fields are still
    // read.
    QTest::newRow("users gone") << QByteArray(R"({"id":"t2","fileName":"b","fileSize":0,"status":"failed"})") << "t2"
                                << "b" << qint64(0) << "failed"
                                << ""
                                << "";
    // This row and the next two share one rule: a size that is not a whole number of zero or more
    // reads as 0. The text "12" is not converted, -5 is not kept and 1.5 is not rounded to 1.
    QTest::newRow("size as text") << QByteArray(R"({"id":"t3","fileSize":"12"})") << "t3"
                                  << "" << qint64(0) << ""
                                  << ""
                                  << "";
    QTest::newRow("negative size") << QByteArray(R"({"id":"t4","fileSize":-5})") << "t4"
                                   << "" << qint64(0) << ""
                                   << ""
                                   << "";
    QTest::newRow("fractional size") << QByteArray(R"({"id":"t5","fileSize":1.5})") << "t5"
                                     << "" << qint64(0) << ""
                                     << ""
                                     << "";
    // Neither a text nor a number in place of a user may be taken for a name, so both names stay
    // empty.
    QTest::newRow("wrong types") << QByteArray(R"({"id":null,"fileName":3,"status":{},"sender":"ann","receiver":1})")
                                 << ""
                                 << "" << qint64(0) << ""
                                 << ""
                                 << "";
}

void TestRecords::transferRecord()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QFETCH(QString, fileName);
    QFETCH(qint64, fileSize);
    QFETCH(QString, status);
    QFETCH(QString, senderName);
    QFETCH(QString, receiverName);

    const TransferRecord record = TransferRecord::fromJson(object(json));
    QCOMPARE(record.id, id);
    QCOMPARE(record.fileName, fileName);
    QCOMPARE(record.fileSize, fileSize);
    QCOMPARE(record.status, status);
    QCOMPARE(record.sender.username, senderName);
    QCOMPARE(record.receiver.username, receiverName);
}

void TestRecords::transferSides()
{
    const TransferRecord record = TransferRecord::fromJson(
        object(R"({"id":"t1","senderId":"u1","receiverId":"u2","sender":)" + kAnn + R"(,"receiver":)" + kBob + "}"));
    QCOMPARE(record.senderId, QStringLiteral("u1"));
    QCOMPARE(record.receiverId, QStringLiteral("u2"));
    QVERIFY(record.isSentBy("u1"));
    QVERIFY(!record.isSentBy("u2"));
    // otherParty() returns the user on the opposite side of the given id: for the sender u1 it is
    // the receiver bob, for the receiver u2 it is ann.
    QCOMPARE(record.otherParty("u1").username, QStringLiteral("bob"));
    QCOMPARE(record.otherParty("u2").username, QStringLiteral("ann"));
    // Nobody signed in sent nothing, even a record without a sender.
    QVERIFY(!TransferRecord::fromJson(object(R"({"id":"t9"})")).isSentBy(QString()));
}

void TestRecords::conversationAndFriendship()
{
    // The JSON key "friend" is read into the member peer. The last message here has no sender
    // record or date, which does not keep its content from being read.
    const Conversation started = Conversation::fromJson(object(
        R"({"friendId":"u2","friend":)" + kBob + R"(,"lastMessage":{"id":"m1","senderId":"u2","content":"yo"}})"));
    QCOMPARE(started.friendId, QStringLiteral("u2"));
    QCOMPARE(started.peer.username, QStringLiteral("bob"));
    QCOMPARE(started.lastMessage.content, QStringLiteral("yo"));
    const Conversation fresh = Conversation::fromJson(object(R"({"friendId":"u2","friend":)" + kBob + "}"));
    // A conversation without messages has no lastMessage key; callers can tell this by the null
    // message, not by a separate flag.
    QVERIFY(fresh.lastMessage.isNull());
    // The numeric friendId 5 becomes "5" as with other ids, while an array and a text in place of
    // records give null ones.
    const Conversation broken = Conversation::fromJson(object(R"({"friendId":5,"friend":[],"lastMessage":"yo"})"));
    QCOMPARE(broken.friendId, QStringLiteral("5"));
    QVERIFY(broken.peer.isNull());
    QVERIFY(broken.lastMessage.isNull());

    // The two readers take the id from different keys: friendshipId for an entry of the friends
    // list, id for a request.
    const Friendship friendship = Friendship::fromFriendJson(object(R"({"friendshipId":"f1","user":)" + kBob + "}"));
    QCOMPARE(friendship.id, QStringLiteral("f1"));
    QCOMPARE(friendship.user.username, QStringLiteral("bob"));
    const Friendship request = Friendship::fromRequestJson(object(R"({"id":"r1","user":)" + kAnn + "}"));
    QCOMPARE(request.id, QStringLiteral("r1"));
    QCOMPARE(request.user.id, QStringLiteral("u1"));
    // A friends-list entry is identified by its friendship, never by the user's own id.
    QCOMPARE(Friendship::fromFriendJson(object(R"({"id":"x","user":)" + kAnn + "}")).id, QString());
}

void TestRecords::listsSkipWhatIsNoRecord_data()
{
    // The column holds a QJsonValue and not an array, so rows can also pass an object or no value
    // at all.
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("records") << array(R"([{"id":"a"},{"id":"b"}])") << QStringList { "a", "b" };
    // Of six entries only the two objects count as records. The number, null, text and empty array
    // are dropped without leaving empty records in their place.
    QTest::newRow("mixed with junk") << array(R"([{"id":"a"},3,null,"x",[],{"id":"b"}])") << QStringList { "a", "b" };
    QTest::newRow("empty") << array("[]") << QStringList();
    // A single object is not treated as a list of one, even though it would be a valid entry.
    QTest::newRow("not an array") << QJsonValue(QJsonObject { { "id", "a" } }) << QStringList();
    QTest::newRow("missing") << QJsonValue() << QStringList();
}

void TestRecords::listsSkipWhatIsNoRecord()
{
    QFETCH(QJsonValue, json);
    QFETCH(QStringList, ids);

    // The parameter is generic because each list has a different element type; the entries only
    // need a member named id.
    const auto idsOf = [](const auto &list) {
        QStringList result;
        for (const auto &entry : list)
            result.append(entry.id);
        return result;
    };
    QCOMPARE(idsOf(User::listFromJson(json)), ids);
    QCOMPARE(idsOf(ChatMessage::listFromJson(json)), ids);
    QCOMPARE(idsOf(TransferRecord::listFromJson(json)), ids);
    QCOMPARE(idsOf(Friendship::requestsFromJson(json)), ids);
    // Only the number of entries is compared, since a conversation is identified by friendId,
    // which these fixtures lack. It also shows that an object without that key still counts as an
    // entry.
    QCOMPARE(Conversation::listFromJson(json).size(), ids.size());
}

// No window system is needed for parsing records, so the test runs with a QCoreApplication only.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
