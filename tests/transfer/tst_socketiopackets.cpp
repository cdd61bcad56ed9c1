/*
 * Feeds fixed texts to the Engine.IO and Socket.IO packet classes, the socket address builder and
 * the reconnection delay, and compares the results. Most cases are tables: a _data slot fills the
 * rows and the slot of the same name runs once for each. Parsers answer with an optional, so rows
 * for invalid input stop after checking that it is empty. Valid packets are also encoded again to
 * show that nothing was lost.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "transfer/socketio/EngineIoPacket.h"
#include "transfer/socketio/ReconnectionBackoff.h"
#include "transfer/socketio/SocketIoClient.h"
#include "transfer/socketio/SocketIoPacket.h"

namespace {
// Turns a table cell into the value a packet should hold. The brackets let a lone value be read
// through a JSON document: "nope" in quotes becomes a one-element array whose first element is
// taken.
QJsonValue json(const char *text)
{
    // An empty cell means that the packet has no data, which is undefined and differs from JSON
    // null.
    if (!*text)
        return QJsonValue(QJsonValue::Undefined);
    const QByteArray wrapped = QByteArray("[") + text + "]";
    return QJsonDocument::fromJson(wrapped).array().first();
}
} // namespace

/// Packet codecs, the socket address and the reconnection delays, without a network.
class TestSocketIoPackets : public QObject
{
    Q_OBJECT

private slots:
    // The first character gives the type and the rest is passed on untouched: "42[\"x\"]" is type
    // 4 with data 2["x"], which the Socket.IO parser reads next.
    void engineParse_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");

        QTest::newRow("open") << "0{\"sid\":\"a\"}" << true << 0 << "{\"sid\":\"a\"}";
        QTest::newRow("close") << "1" << true << 1 << "";
        QTest::newRow("ping") << "2" << true << 2 << "";
        QTest::newRow("pong with probe") << "3probe" << true << 3 << "probe";
        QTest::newRow("message") << "42[\"x\"]" << true << 4 << "2[\"x\"]";
        QTest::newRow("upgrade") << "5" << true << 5 << "";
        QTest::newRow("noop") << "6" << true << 6 << "";
        QTest::newRow("empty") << "" << false << 0 << "";
        QTest::newRow("unknown type") << "7" << false << 0 << "";
        QTest::newRow("letter") << "x1" << false << 0 << "";
        QTest::newRow("binary marker") << "bAQID" << false << 0 << "";
        // U+0664 is the Arabic-Indic digit four. A Unicode-aware digit check would take it for 4,
        // so the parser must accept ASCII digits only.
        QTest::newRow("non-ascii digit") << QStringLiteral("\u0664x") << false << 0 << "";
    }

    void engineParse()
    {
        QFETCH(QString, frame);
        QFETCH(bool, valid);
        const auto packet = EngineIoPacket::parse(frame);
        QCOMPARE(packet.has_value(), valid);
        if (!valid)
            return;
        QFETCH(int, type);
        QFETCH(QString, data);
        QCOMPARE(int(packet->type()), type);
        QCOMPARE(packet->data(), data);
        // For Engine.IO the text must come back exactly, since the data is kept as a string and
        // not parsed.
        QCOMPARE(packet->encode(), frame);
    }

    void handshake_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<qint64>("maxPayload");

        QTest::newRow("socket.io 4 defaults")
            << R"({"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})"
            << true << 25000 << 20000 << qint64(1000000);
        // A missing maxPayload is allowed and reads as 0, unlike the sid and the two timings,
        // which are required.
        QTest::newRow("no maxPayload") << R"({"sid":"s","pingInterval":300,"pingTimeout":200})" << true << 300 << 200
                                       << qint64(0);
        QTest::newRow("missing sid") << R"({"pingInterval":300,"pingTimeout":200})" << false << 0 << 0 << qint64(0);
        QTest::newRow("empty sid") << R"({"sid":"","pingInterval":300,"pingTimeout":200})" << false << 0 << 0
                                   << qint64(0);
        QTest::newRow("interval as text")
            << R"({"sid":"s","pingInterval":"300","pingTimeout":200})" << false << 0 << 0 << qint64(0);
        QTest::newRow("zero timeout") << R"({"sid":"s","pingInterval":300,"pingTimeout":0})" << false << 0 << 0
                                      << qint64(0);
        QTest::newRow("negative interval")
            << R"({"sid":"s","pingInterval":-5,"pingTimeout":200})" << false << 0 << 0 << qint64(0);
        // 1e12 is above the int limit of 2147483647, so it must be refused before any conversion.
        QTest::newRow("interval beyond int")
            << R"({"sid":"s","pingInterval":1e12,"pingTimeout":200})" << false << 0 << 0 << qint64(0);
        // Cutting 0.25 down to an int would give an interval of 0, so a fraction is refused and
        // not rounded.
        QTest::newRow("fractional interval")
            << R"({"sid":"s","pingInterval":0.25,"pingTimeout":200})" << false << 0 << 0 << qint64(0);
        QTest::newRow("array") << R"([1,2])" << false << 0 << 0 << qint64(0);
        QTest::newRow("not json") << "{sid:" << false << 0 << 0 << qint64(0);
        QTest::newRow("empty") << "" << false << 0 << 0 << qint64(0);
    }

    void handshake()
    {
        QFETCH(QString, data);
        QFETCH(bool, valid);
        const auto handshake = EngineIoPacket::parseHandshake(data);
        QCOMPARE(handshake.has_value(), valid);
        if (!valid)
            return;
        QFETCH(int, interval);
        QFETCH(int, timeout);
        QFETCH(qint64, maxPayload);
        QCOMPARE(handshake->pingIntervalMs, interval);
        QCOMPARE(handshake->pingTimeoutMs, timeout);
        QCOMPARE(handshake->maxPayload, maxPayload);
    }

    // The parts come in a fixed order: type digit, attachment count with a dash, namespace with a
    // comma, ack id, then JSON. Apart from the type each may be absent; the namespace then reads
    // as "/" and the ack id as -1.
    void socketParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("nsp");
        QTest::addColumn<qint64>("ackId");
        QTest::addColumn<QString>("data");

        const QString root = QStringLiteral("/");
        QTest::newRow("connect ok") << R"(0{"sid":"abc"})" << true << 0 << root << qint64(-1) << R"({"sid":"abc"})";
        QTest::newRow("connect no data") << "0" << true << 0 << root << qint64(-1) << "";
        QTest::newRow("connect other nsp")
            << R"(0/admin,{"sid":"x"})" << true << 0 << "/admin" << qint64(-1) << R"({"sid":"x"})";
        QTest::newRow("disconnect") << "1" << true << 1 << root << qint64(-1) << "";
        QTest::newRow("event") << R"(2["file_offer",{"transferId":"t1"}])" << true << 2 << root << qint64(-1)
                               << R"(["file_offer",{"transferId":"t1"}])";
        // "212" splits into type 2 and ack id 12, because the type is always a single digit.
        QTest::newRow("event with ack id") << R"(212["ev",1])" << true << 2 << root << qint64(12) << R"(["ev",1])";
        QTest::newRow("event in namespace") << R"(2/chat,["ev"])" << true << 2 << "/chat" << qint64(-1) << R"(["ev"])";
        QTest::newRow("event with unicode") << QStringLiteral("2[\"ev\",\"\u00e9\u4e2d\"]") << true << 2 << root
                                            << qint64(-1) << QStringLiteral("[\"ev\",\"\u00e9\u4e2d\"]");
        QTest::newRow("ack") << R"(3/chat,5[])" << true << 3 << "/chat" << qint64(5) << "[]";
        QTest::newRow("connect error object")
            << R"(4{"message":"Unauthorized"})" << true << 4 << root << qint64(-1) << R"({"message":"Unauthorized"})";
        QTest::newRow("connect error text") << R"(4"nope")" << true << 4 << root << qint64(-1) << R"("nope")";
        // "51-" is type 5 with one attachment; the placeholder object stays in the data as it is.
        QTest::newRow("binary event") << R"(51-["ev",{"_placeholder":true,"num":0}])" << true << 5 << root << qint64(-1)
                                      << R"(["ev",{"_placeholder":true,"num":0}])";

        // Adds a row that must be refused. The other columns are filler, as Qt Test wants a value
        // for each and socketParse() returns before reading them.
        const auto bad = [](const char *name, const QString &text) {
            QTest::newRow(name) << text << false << 0 << QString() << qint64(-1) << QString();
        };
        bad("empty", "");
        bad("unknown type", R"(9["ev"])");
        bad("event without data", "2");
        bad("event truncated", R"(2["ev")");
        bad("event as object", R"(2{"a":1})");
        bad("event empty array", "2[]");
        bad("event name is object", R"(2[{},1])");
        // A parser that wraps the text in brackets to read any JSON value would see two elements
        // here, and must not quietly take the first.
        bad("two values", R"(2["a"],["b"])");
        bad("trailing garbage", R"(2["a"]x)");
        bad("disconnect with data", R"(1{"a":1})");
        bad("connect with array", R"(0[1])");
        bad("connect error without data", "4");
        bad("binary without count", R"(5["ev"])");
        bad("binary count without dash", R"(51["ev"])");
        // Too many digits for a 64-bit integer; the overflow must make the packet invalid and not
        // give some other id.
        bad("huge ack id", R"(29999999999999999999999["ev"])");
        bad("huge attachment count", R"(599999999999-["ev"])");
        // The text starts by closing a bracket, which could break out of an array wrapped around
        // it during parsing.
        bad("bracket injection", R"(2],["x")");
    }

    void socketParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto packet = SocketIoPacket::parse(text);
        QCOMPARE(packet.has_value(), valid);
        if (!valid)
            return;
        QFETCH(int, type);
        QFETCH(QString, nsp);
        QFETCH(qint64, ackId);
        QFETCH(QString, data);
        QCOMPARE(int(packet->type()), type);
        QCOMPARE(packet->nsp(), nsp);
        QCOMPARE(packet->ackId(), ackId);
        QCOMPARE(packet->data(), json(data.toUtf8().constData()));

        // Compares the packets and not their text, since a JSON object may be written with its
        // keys in another order than it was read.
        const auto again = SocketIoPacket::parse(packet->encode());
        QVERIFY(again.has_value());
        QCOMPARE(again->data(), packet->data());
        QCOMPARE(again->nsp(), packet->nsp());
        QCOMPARE(again->ackId(), packet->ackId());
    }

    void encodeOutgoing()
    {
        // Exactly what the service's parser receives on the wire.
        QCOMPARE(SocketIoPacket::event(QStringLiteral("typing"),
                                       QJsonObject { { QStringLiteral("friendId"), QStringLiteral("u2") } })
                     .encode(),
                 QStringLiteral(R"(2["typing",{"friendId":"u2"}])"));
        QCOMPARE(SocketIoPacket(SocketIoPacket::Type::Connect,
                                QJsonObject { { QStringLiteral("token"), QStringLiteral("t") } })
                     .encode(),
                 QStringLiteral(R"(0{"token":"t"})"));
        // With no data and the default namespace, a packet is just its type digit.
        QCOMPARE(SocketIoPacket(SocketIoPacket::Type::Disconnect).encode(), QStringLiteral("1"));
        QCOMPARE(EngineIoPacket(EngineIoPacket::Type::Pong).encode(), QStringLiteral("3"));
    }

    void eventNameAndPayload_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isEvent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("payload");

        QTest::newRow("name and object") << R"(2["new_message",{"id":"m1"}])" << true << "new_message"
                                         << R"({"id":"m1"})";
        // A missing argument gives a JSON null payload, so a handler is still called with a
        // defined value.
        QTest::newRow("name only") << R"(2["ping"])" << true << "ping"
                                   << "null";
        // One payload is passed on, and later arguments are dropped.
        QTest::newRow("extra arguments") << R"(2["ev",1,2])" << true << "ev"
                                         << "1";
        // This parses as a packet, yet it has no usable name, so the refusal comes one step later
        // than for malformed text.
        QTest::newRow("numeric name") << R"(2[5,1])" << false << ""
                                      << "";
        QTest::newRow("ack") << R"(31[1])" << false << ""
                             << "";
    }

    void eventNameAndPayload()
    {
        QFETCH(QString, text);
        QFETCH(bool, isEvent);
        const auto packet = SocketIoPacket::parse(text);
        // Each row is a valid packet; what differs is whether it can be read as a named event.
        QVERIFY(packet.has_value());
        const auto event = packet->eventNameAndPayload();
        QCOMPARE(event.has_value(), isEvent);
        if (!isEvent)
            return;
        QFETCH(QString, name);
        QFETCH(QString, payload);
        QCOMPARE(event->first, name);
        QCOMPARE(event->second, json(payload.toUtf8().constData()));
    }

    // The scheme maps from http to ws and from https to wss, while host and port stay. The
    // trailing slash row shows that the path is not doubled.
    void socketUrl_data()
    {
        QTest::addColumn<QUrl>("service");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("http") << QUrl("http://127.0.0.1:3001")
                              << QUrl("ws://127.0.0.1:3001/socket.io/?EIO=4&transport=websocket");
        QTest::newRow("https") << QUrl("https://brisko.example.org")
                               << QUrl("wss://brisko.example.org/socket.io/?EIO=4&transport=websocket");
        QTest::newRow("trailing slash") << QUrl("http://localhost:8080/")
                                        << QUrl("ws://localhost:8080/socket.io/?EIO=4&transport=websocket");
    }

    void socketUrl()
    {
        QFETCH(QUrl, service);
        QFETCH(QUrl, expected);
        QCOMPARE(SocketIoClient::socketUrl(service), expected);
    }

    // The delay is 1000 ms doubled per attempt, shifted by up to half either way and then capped
    // at 5000. The draw runs from 0 (lowest) to 1, with 0.5 meaning no shift: attempt 3 with 0.9
    // gives 4000 * 1.4 = 5600, so 5000.
    void backoffDelay_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("expected");

        QTest::newRow("1st, centre") << 1 << 0.5 << 1000;
        QTest::newRow("1st, lowest") << 1 << 0.0 << 500;
        QTest::newRow("1st, near highest") << 1 << 0.999 << 1499;
        QTest::newRow("2nd, centre") << 2 << 0.5 << 2000;
        QTest::newRow("3rd, centre") << 3 << 0.5 << 4000;
        QTest::newRow("3rd, lowest") << 3 << 0.0 << 2000;
        QTest::newRow("3rd, high is capped") << 3 << 0.9 << 5000;
        // Shows that the cap comes last: 8000 halved is 4000, while capping first would give 2500.
        QTest::newRow("4th, lowest") << 4 << 0.0 << 4000;
        QTest::newRow("4th, centre is capped") << 4 << 0.5 << 5000;
        QTest::newRow("10th, lowest is capped") << 10 << 0.0 << 5000;
        // Doubling 4999 times exceeds even a double, so growth has to be bounded before the result
        // becomes an int.
        QTest::newRow("far beyond, no overflow") << 5000 << 0.0 << 5000;
    }

    void backoffDelay()
    {
        QFETCH(int, attempt);
        QFETCH(double, draw);
        QFETCH(int, expected);
        QCOMPARE(ReconnectionBackoff::delayFor(attempt, 1000, 5000, 0.5, draw), expected);
    }

    void backoffCountsAttemptsInARow()
    {
        ReconnectionBackoff backoff(1000, 5000, 0.5, 10);
        // A constant draw of 0.5 removes the random shift and makes the sequence exact.
        backoff.setRandom([] { return 0.5; });
        QList<int> delays;
        // Ends after the ten allowed attempts; next() uses one up each time it is called.
        while (backoff.canRetry())
            delays.append(backoff.next());
        QCOMPARE(delays, (QList<int> { 1000, 2000, 4000, 5000, 5000, 5000, 5000, 5000, 5000, 5000 }));

        // Clears both the used attempts and the growth, so the next delay is 1000 again.
        backoff.reset();
        QVERIFY(backoff.canRetry());
        QCOMPARE(backoff.next(), 1000);
    }
};

// Runs under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSocketIoPackets)
#include "tst_socketiopackets.moc"
