// How ICE servers are read: the written form of the build setting and the command line, the form a
// relay service lends, and that credentials never reach a message.

#include "service/RelayGrant.h"
#include "transfer/webrtc/IceServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

Q_DECLARE_METATYPE(QList<IceServer>)

class IceServersTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refusals_data();
    void refusals();
    void list();
    void lentServers_data();
    void lentServers();
};

void IceServersTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("relay");

    QTest::newRow("stun") << "stun:stun.example.org:19302"
                          << "stun:stun.example.org:19302"
                          << ""
                          << "" << false;
    QTest::newRow("stun without port") << "stun:203.0.113.3"
                                       << "stun:203.0.113.3"
                                       << ""
                                       << "" << false;
    QTest::newRow("stun IPv6") << "stun:[2001:db8::3]:3478"
                               << "stun:[2001:db8::3]:3478"
                               << ""
                               << "" << false;
    QTest::newRow("turn udp") << "turn:alice:s3cret@relay.example.org:3478?transport=udp"
                              << "turn:relay.example.org:3478?transport=udp"
                              << "alice"
                              << "s3cret" << true;
    QTest::newRow("turn tcp") << "turn:alice:pw@203.0.113.3:3478?transport=tcp"
                              << "turn:203.0.113.3:3478?transport=tcp"
                              << "alice"
                              << "pw" << true;
    QTest::newRow("turns") << "turns:alice:pw@relay.example.org:5349"
                           << "turns:relay.example.org:5349"
                           << "alice"
                           << "pw" << true;
    // The form relay services issue: "expiry:user", and a base64 password.
    QTest::newRow("user with colons") << "turn:1767225600:u-42:q0Jx+9/a=@relay.example.org:3478"
                                      << "turn:relay.example.org:3478"
                                      << "1767225600:u-42"
                                      << "q0Jx+9/a=" << true;
    QTest::newRow("percent-encoded") << "turn:me%40home:p%3Aw%2Cd@relay.example.org:3478"
                                     << "turn:relay.example.org:3478"
                                     << "me@home"
                                     << "p:w,d" << true;
    QTest::newRow("spaces around") << "  stun:stun.example.org:3478 "
                                   << "stun:stun.example.org:3478"
                                   << ""
                                   << "" << false;
}

void IceServersTest::parse()
{
    QFETCH(QString, text);
    QString error;
    const std::optional<IceServer> server = IceServer::parse(text, &error);
    QVERIFY2(server, qPrintable(error));
    QTEST(server->url, "url");
    QTEST(server->username, "username");
    QTEST(server->password, "password");
    QTEST(server->isRelay(), "relay");
    // Only the address is ever shown.
    QCOMPARE(server->displayText(), server->url);
}

void IceServersTest::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");

    QTest::newRow("other scheme") << "http://relay.example.org"
                                  << "no stun:, turn: or turns: address";
    QTest::newRow("no scheme") << "relay.example.org"
                               << "no stun:, turn: or turns: address";
    QTest::newRow("empty host") << "stun:"
                                << "names no host";
    QTest::newRow("path") << "stun:relay.example.org:3478/x"
                          << "no valid HOST:PORT";
    QTest::newRow("port out of range") << "stun:relay.example.org:70000"
                                       << "port out of range";
    QTest::newRow("turn without credentials") << "turn:relay.example.org:3478"
                                              << "needs USER:PASSWORD@";
    QTest::newRow("turn without password") << "turn:alice@relay.example.org:3478"
                                           << "both a user and a password";
    QTest::newRow("turn with empty password") << "turn:alice:@relay.example.org:3478"
                                              << "both a user and a password";
    QTest::newRow("unknown transport") << "turn:alice:pw@relay.example.org:3478?transport=sctp"
                                       << "only ?transport=udp or ?transport=tcp";
    QTest::newRow("stun with credentials") << "stun:alice:pw@relay.example.org:3478"
                                           << "takes no credentials";
    QTest::newRow("stun with query") << "stun:relay.example.org:3478?transport=udp"
                                     << "takes no ?transport=udp";
    QTest::newRow("second address") << "turn:alice:pw@relay.example.org:3478@203.0.113.9"
                                    << "more than one @";
    QTest::newRow("credentials in a typo") << "turn:alice:pw:relay.example.org:3478"
                                           << "needs USER:PASSWORD@";
}

void IceServersTest::refusals()
{
    QFETCH(QString, text);
    QString error;
    QVERIFY(!IceServer::parse(text, &error));
    QFETCH(QString, why);
    QVERIFY2(error.contains(why), qPrintable(error));
    // Whatever was mistyped, the password does not appear in what a user or a log is shown.
    QVERIFY2(!error.contains(QLatin1String("pw")), qPrintable(error));
}

void IceServersTest::list()
{
    QCOMPARE(IceServer::parseList(QStringLiteral("none"))->size(), 0);
    QCOMPARE(IceServer::parseList(QString())->size(), 0);
    const std::optional<QList<IceServer>> servers =
        IceServer::parseList(QStringLiteral("stun:a.example:3478, turn:u:p@b.example:3478?transport=udp"));
    QVERIFY(servers);
    QCOMPARE(servers->size(), 2);
    QVERIFY(IceServer::anyRelay(*servers));
    QCOMPARE(IceServer::displayList(*servers),
             QStringLiteral("stun:a.example:3478, turn:b.example:3478?transport=udp"));
    // One bad entry spoils the list rather than leaving a server out unnoticed.
    QString error;
    QVERIFY(!IceServer::parseList(QStringLiteral("stun:a.example:3478,turn:b.example"), &error));
    QVERIFY(error.contains(QLatin1String("needs USER:PASSWORD@")));
}

void IceServersTest::lentServers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<qint64>("ttl");

    QTest::newRow("two transports") << QByteArray(R"({"iceServers":[{"urls":["turn:203.0.113.3:3478?transport=udp",
        "turn:203.0.113.3:3478?transport=tcp"],"username":"1767225600:u-42","credential":"q0Jx+9/a="}],"ttl":86400})")
                                    << QStringList { "turn:203.0.113.3:3478?transport=udp",
                                                     "turn:203.0.113.3:3478?transport=tcp" }
                                    << qint64(86400);
    QTest::newRow("one URL as text") << QByteArray(R"({"iceServers":[{"urls":"turns:relay.example.org:5349",
        "username":"u","credential":"p"}],"ttl":600})")
                                     << QStringList { "turns:relay.example.org:5349" } << qint64(600);
    // A service decides which relays, not which STUN servers learn this side's addresses.
    QTest::newRow("STUN left out") << QByteArray(R"({"iceServers":[{"urls":["stun:elsewhere.example:3478",
        "turn:relay.example.org:3478"],"username":"u","credential":"p"}]})")
                                   << QStringList { "turn:relay.example.org:3478" } << qint64(0);
    QTest::newRow("relay without credentials")
        << QByteArray(R"({"iceServers":[{"urls":["turn:relay.example.org"]}]})") << QStringList {} << qint64(0);
    QTest::newRow("credentials in the URL refused") << QByteArray(R"({"iceServers":[{"urls":
        ["turn:x:y@relay.example.org"],"username":"u","credential":"p"}]})")
                                                    << QStringList {} << qint64(0);
    QTest::newRow("not a list") << QByteArray(R"({"iceServers":"turn:relay.example.org","ttl":-5})") << QStringList {}
                                << qint64(0);
}

void IceServersTest::lentServers()
{
    QFETCH(QByteArray, answer);
    const RelayGrant grant = RelayGrant::fromJson(QJsonDocument::fromJson(answer).object());
    QStringList urls;
    for (const IceServer &server : grant.servers) {
        urls.append(server.url);
        QCOMPARE(server.password.isEmpty(), false);
    }
    QTEST(urls, "urls");
    QTEST(grant.ttlSeconds, "ttl");
}

QTEST_GUILESS_MAIN(IceServersTest)
#include "tst_iceservers.moc"
