#include "CliProcess.h"
#include "TestService.h"
#include "TransferTestPeer.h"

#include "transfer/IncomingOffer.h"
#include "transfer/socketio/SocketIoClient.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

enum Exit { Success = 0, TransferFailed = 1, Usage = 2, ServiceFailure = 3, Timeout = 4 };

const QStringList LocalNetwork = { QStringLiteral("--ice-servers"), QStringLiteral("none"),
                                   QStringLiteral("--loopback-only") };

QByteArray sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

QString writeFile(const QString &path, qint64 size)
{
    QList<quint32> words((size + 3) / 4);
    QRandomGenerator(quint32(size) ^ 0x5eed).fillRange(words.data(), words.size());
    const QByteArray data(reinterpret_cast<const char *>(words.constData()), size);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != size)
        return {};
    return path;
}

QList<QJsonObject> jsonEvents(const QStringList &lines, const QString &type)
{
    QList<QJsonObject> events;
    for (const QString &line : lines) {
        const QJsonObject event = QJsonDocument::fromJson(line.toUtf8()).object();
        if (event.value(QStringLiteral("event")).toString() == type)
            events.append(event);
    }
    return events;
}

} // namespace

/// A connection of \a account's own, as a modified client would use it; null when it did not connect.
std::unique_ptr<SocketIoClient> rawConnection(const TestService &service, const TestService::Account &account)
{
    auto socket = std::make_unique<SocketIoClient>(QUrl(service.baseUrl()), account.token);
    QSignalSpy up(socket.get(), &SocketIoClient::connected);
    socket->open();
    if (!socket->isConnected() && !up.wait(10000))
        return nullptr;
    return socket;
}

/// Just enough of the service for a command that signs in and lists friends; records every
/// request line with the bearer token it carried, and refuses the realtime link.
class FakeService : public QTcpServer
{
public:
    FakeService()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
        listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    QStringList requests;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        qsizetype length = 0;
        QByteArray token;
        for (const QByteArray &line : lines) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("content-length:"))
                length = lower.mid(15).trimmed().toLongLong();
            if (lower.startsWith("authorization: bearer "))
                token = line.trimmed().mid(22);
        }
        if (buffer.size() < end + 4 + length)
            return;
        buffer.remove(0, end + 4 + length);
        const QList<QByteArray> request = lines.first().split(' ');
        const QByteArray target = request.value(0) + ' ' + request.value(1);
        requests << QString::fromLatin1(target + (token.isEmpty() ? "" : " " + token));
        QByteArray body = "{}";
        int status = 200;
        if (target == "POST /api/auth/login")
            body = R"({"token":"fake-token","user":{"id":"1","username":"me","email":"me@example.test"}})";
        else if (target == "GET /api/friends")
            body = R"({"friends":[]})";
        else if (!target.startsWith("POST /api/auth/logout"))
            status = 404;
        socket->write("HTTP/1.1 " + QByteArray::number(status)
                      + " X\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\n\r\n" + body);
    }

    QHash<QTcpSocket *, QByteArray> m_buffers;
};

/// brisko-cli as scripts use it: its commands against the real service, transfers between two
/// processes, and the exit codes it documents.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void help();
    void usageErrors_data();
    void usageErrors();
    void signInFailures_data();
    void signInFailures();
    void passwordFromStandardInput();

    void accountsAndFriendRequests();
    void historyAndChat();
    void sendAndReceiveSeveralFiles();
    void sendTimesTheTransferFromTheAnswer();
    void receiverTakesOnlyTheNamedSender();
    void offersBeyondTheCountAreDeclined();
    void offerWhoseSenderNeverConnectsGivesItsPlaceBack();
    void timeouts_data();
    void timeouts();
    void interruptedTransferIsCancelledOnBothSides_data();
    void interruptedTransferIsCancelledOnBothSides();
    void killedTransferResumes_data();
    void killedTransferResumes();
    void malformedOffersNeitherEndNorReachTheTerminal_data();
    void malformedOffersNeitherEndNorReachTheTerminal();
    void keepsNothingOnDiskAndSignsOut_data();
    void keepsNothingOnDiskAndSignsOut();
    void receiverOutlastsAServiceOutage();
    // Last: the failed sign-ins it makes count against the test machine's address too.
    void signInHeldBack();

private:
    /// The global options for \a account followed by \a arguments.
    QStringList as(const TestService::Account &account, const QStringList &arguments) const;
    QStringList as(const QString &email, const QStringList &arguments) const;
    TestService::Account friendOf(const TestService::Account &account, const QString &username);
    /// Starts a receiver for \a account and waits until it listens for offers.
    std::unique_ptr<CliProcess> startReceiver(const TestService::Account &account, const QStringList &arguments);

    TestService m_service;
    QTemporaryDir m_files;
    /// The data folder of every brisko-cli run here: its records of files sent and parts kept.
    QTemporaryDir m_dataHome;
    int m_users = 0;
};

void TestCli::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    QVERIFY(m_files.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

QStringList TestCli::as(const QString &email, const QStringList &arguments) const
{
    return QStringList { QStringLiteral("--server"), m_service.baseUrl(), QStringLiteral("--email"), email }
           + arguments;
}

QStringList TestCli::as(const TestService::Account &account, const QStringList &arguments) const
{
    return as(account.email, arguments);
}

TestService::Account TestCli::friendOf(const TestService::Account &account, const QString &username)
{
    const TestService::Account other = m_service.registerUser(username + QString::number(++m_users));
    m_service.befriend(account, other);
    return other;
}

std::unique_ptr<CliProcess> TestCli::startReceiver(const TestService::Account &account, const QStringList &arguments)
{
    auto receiver =
        std::make_unique<CliProcess>(as(account, QStringList { QStringLiteral("receive") } + arguments + LocalNetwork),
                                     account.password);
    if (!receiver->waitForOutput(QStringLiteral("Waiting for files"))
        && !receiver->waitForOutput(QStringLiteral("\"ready\"")))
        qWarning("receiver did not get ready: %s", qPrintable(receiver->err()));
    return receiver;
}

void TestCli::help()
{
    QString out;
    QCOMPARE(CliProcess::run({ QStringLiteral("--help") }, {}, &out), int(Success));
    for (const char *word : { "register USERNAME", "send USERNAME FILE", "receive", "--password-stdin", "--ice-servers",
                              "--loopback-only", "--resume", "Exit codes", "4  timeout" })
        QVERIFY2(out.contains(QLatin1String(word)), word);
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withEmail");
    QTest::addColumn<bool>("withPassword");

    const QString missing = m_files.filePath(QStringLiteral("does-not-exist.bin"));
    QTest::newRow("no command") << QStringList {} << true << true;
    QTest::newRow("unknown command") << QStringList { "fly" } << true << true;
    QTest::newRow("send without files") << QStringList { "send", "bob" } << true << true;
    QTest::newRow("send a missing file") << QStringList { "send", "bob", missing } << true << true;
    QTest::newRow("send a folder") << QStringList { "send", "bob", m_files.path() } << true << true;
    QTest::newRow("friends with an argument") << QStringList { "friends", "bob" } << true << true;
    QTest::newRow("register without a name") << QStringList { "register" } << true << true;
    QTest::newRow("count of zero") << QStringList { "receive", "--count", "0" } << true << true;
    QTest::newRow("count not a number") << QStringList { "receive", "--count", "two" } << true << true;
    QTest::newRow("negative timeout") << QStringList { "receive", "--timeout", "-1" } << true << true;
    QTest::newRow("--dir for send") << QStringList { "send", "bob", missing, "--dir", "/tmp" } << true << true;
    QTest::newRow("--resume for receive") << QStringList { "receive", "--resume" } << true << true;
    QTest::newRow("--from for friends") << QStringList { "friends", "--from", "bob" } << true << true;
    QTest::newRow("--loopback-only for friends") << QStringList { "friends", "--loopback-only" } << true << true;
    QTest::newRow("TURN server without credentials")
        << QStringList { "receive", "--ice-servers", "turn:relay.example:3478" } << true << true;
    QTest::newRow("TURN server with an odd transport")
        << QStringList { "receive", "--ice-servers", "turn:u:p@relay.example:3478?transport=sctp" } << true << true;
    QTest::newRow("TURN server with a mistyped password")
        << QStringList { "receive", "--ice-servers", "turn:alice:secret:relay.example:3478" } << true << true;
    QTest::newRow("empty STUN host") << QStringList { "receive", "--ice-servers", "stun:" } << true << true;
    QTest::newRow("password as an argument") << QStringList { "--password", "secret", "friends" } << true << true;
    QTest::newRow("server with a path") << QStringList { "--server", "http://127.0.0.1:1/api", "friends" } << true
                                        << true;
    QTest::newRow("server not http") << QStringList { "--server", "ftp://127.0.0.1", "friends" } << true << true;
    QTest::newRow("history with an argument") << QStringList { "history", "bob" } << true << true;
    QTest::newRow("limit of zero") << QStringList { "history", "--limit", "0" } << true << true;
    QTest::newRow("limit above what the service lists") << QStringList { "history", "--limit", "501" } << true << true;
    QTest::newRow("--limit for friends") << QStringList { "friends", "--limit", "5" } << true << true;
    QTest::newRow("chat without a friend") << QStringList { "chat" } << true << true;
    QTest::newRow("chat with an empty message") << QStringList { "chat", "bob", "--send", "  " } << true << true;
    QTest::newRow("--send for history") << QStringList { "history", "--send", "hi" } << true << true;
    QTest::newRow("no e-mail") << QStringList { "friends" } << false << true;
    QTest::newRow("no password") << QStringList { "friends" } << true << false;
    QTest::newRow("empty password on stdin") << QStringList { "--password-stdin", "friends" } << true << false;
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withEmail);
    QFETCH(bool, withPassword);

    // The first --server wins over the fixture's, which keeps the service out of reach.
    QStringList all = withEmail ? as(QStringLiteral("nobody@brisko.test"), arguments) : arguments;
    if (arguments.contains(QLatin1String("--server")))
        all = arguments + QStringList { QStringLiteral("--email"), QStringLiteral("nobody@brisko.test") };
    QString err;
    QCOMPARE(CliProcess::run(all, withPassword ? QStringLiteral("password") : QString(), nullptr, &err), int(Usage));
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().startsWith(QLatin1String("brisko-cli: ")), qPrintable(err));
    QVERIFY2(!err.contains(QLatin1String("secret")), "the rejected password is echoed");
}

void TestCli::signInFailures_data()
{
    QTest::addColumn<bool>("serviceReachable");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("command");

    QTest::newRow("wrong password") << true << QStringLiteral("not-the-password") << QStringLiteral("friends");
    QTest::newRow("wrong password, receive") << true << QStringLiteral("not-the-password") << QStringLiteral("receive");
    QTest::newRow("service unreachable") << false << QString() << QStringLiteral("friends");
}

void TestCli::signInFailures()
{
    QFETCH(bool, serviceReachable);
    QFETCH(QString, password);
    QFETCH(QString, command);

    const TestService::Account account = m_service.registerUser(QStringLiteral("dana%1").arg(++m_users));
    QStringList arguments = as(account, { command });
    if (!serviceReachable) {
        arguments[1] = TestService::closedPortUrl();
    }
    QString err;
    QCOMPARE(CliProcess::run(arguments, password.isEmpty() ? account.password : password, nullptr, &err),
             int(ServiceFailure));
    QCOMPARE(err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1);
    QVERIFY2(err.startsWith(QLatin1String("brisko-cli: sign-in failed")), qPrintable(err));
}

// After repeated failures the service holds the account back; the CLI prints its words as they are.
void TestCli::signInHeldBack()
{
    const TestService::Account account = m_service.registerUser(QStringLiteral("dana%1").arg(++m_users));
    int status = 0;
    for (int i = 0; i < 20 && status != 429; ++i)
        status = m_service
                     .request("POST", QStringLiteral("/auth/login"), {},
                              QJsonObject { { "email", account.email }, { "password", "wrong-password" } })
                     .status;
    QCOMPARE(status, 429);
    QString err;
    QCOMPARE(CliProcess::run(as(account, { QStringLiteral("friends") }), account.password, nullptr, &err),
             int(ServiceFailure));
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^brisko-cli: sign-in failed: Too many attempts — try again in \\d+ s\n$"))
                 .match(err)
                 .hasMatch(),
             qPrintable(err));
}

void TestCli::passwordFromStandardInput()
{
    const TestService::Account account = m_service.registerUser(QStringLiteral("erin%1").arg(++m_users));
    const TestService::Account other = friendOf(account, QStringLiteral("frank"));
    QString out;
    // The environment holds a wrong password: standard input must win.
    QCOMPARE(CliProcess::run(as(account, { QStringLiteral("--password-stdin"), QStringLiteral("friends") }),
                             QStringLiteral("wrong-password"), &out, nullptr, account.password.toUtf8() + "\n"),
             int(Success));
    QCOMPARE(out, other.username + QLatin1Char('\t') + other.id + QLatin1Char('\n'));
}

void TestCli::accountsAndFriendRequests()
{
    const QString suffix = QString::number(++m_users);
    const QString alice = QStringLiteral("alice") + suffix, bob = QStringLiteral("bob") + suffix,
                  carol = QStringLiteral("carol") + suffix;
    const QString password = QStringLiteral("correct horse battery");
    auto emailOf = [](const QString &name) { return name + QStringLiteral("@cli.test"); };
    auto cli = [&](const QString &who, const QStringList &arguments, QString *out = nullptr, QString *err = nullptr) {
        return CliProcess::run(as(emailOf(who), arguments), password, out, err);
    };

    QString out, err;
    for (const QString &name : { alice, bob, carol }) {
        QCOMPARE(cli(name, { QStringLiteral("register"), name }, &out), int(Success));
        QVERIFY2(out.startsWith(QStringLiteral("Registered %1 (").arg(name)), qPrintable(out));
    }
    QCOMPARE(cli(alice, { QStringLiteral("register"), alice }, nullptr, &err), int(ServiceFailure));
    QCOMPARE(err.count(QLatin1Char('\n')), 1);

    QCOMPARE(cli(alice, { QStringLiteral("request"), bob }), int(Success));
    QCOMPARE(cli(carol, { QStringLiteral("request"), bob }), int(Success));
    QCOMPARE(cli(alice, { QStringLiteral("request"), QStringLiteral("nobody-") + suffix }, nullptr, &err),
             int(ServiceFailure));
    QVERIFY2(err.contains(QLatin1String("User not found")), qPrintable(err));

    QCOMPARE(cli(bob, { QStringLiteral("requests") }, &out), int(Success));
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    for (const QString &line : lines)
        QVERIFY2(line.startsWith(QStringLiteral("incoming\t%1\t").arg(alice))
                     || line.startsWith(QStringLiteral("incoming\t%1\t").arg(carol)),
                 qPrintable(line));
    QCOMPARE(cli(alice, { QStringLiteral("requests") }, &out), int(Success));
    QVERIFY2(out.startsWith(QStringLiteral("outgoing\t%1\t").arg(bob)), qPrintable(out));

    QCOMPARE(cli(bob, { QStringLiteral("accept"), alice }), int(Success));
    QCOMPARE(cli(bob, { QStringLiteral("decline"), carol }), int(Success));
    QCOMPARE(cli(bob, { QStringLiteral("accept"), carol }, nullptr, &err), int(ServiceFailure));
    QVERIFY2(err.contains(QStringLiteral("no friend request from %1").arg(carol)), qPrintable(err));
    QCOMPARE(cli(bob, { QStringLiteral("requests") }, &out), int(Success));
    QCOMPARE(out, QString());

    QCOMPARE(cli(bob, { QStringLiteral("friends") }, &out), int(Success));
    lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().startsWith(alice + QLatin1Char('\t')), qPrintable(out));
    QCOMPARE(cli(alice, { QStringLiteral("--json"), QStringLiteral("friends") }, &out), int(Success));
    const QList<QJsonObject> friends =
        jsonEvents(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringLiteral("friend"));
    QCOMPARE(friends.size(), 1);
    QCOMPARE(friends.constFirst().value(QStringLiteral("username")).toString(), bob);
}

void TestCli::historyAndChat()
{
    const TestService::Account alice = m_service.registerUser(QStringLiteral("alice%1").arg(++m_users));
    const TestService::Account bob = friendOf(alice, QStringLiteral("bob"));
    const TestService::Account stranger = m_service.registerUser(QStringLiteral("stranger%1").arg(++m_users));
    for (const char *name : { "first.txt", "second.bin" })
        m_service.request("POST", QStringLiteral("/transfers/initiate"), alice.token,
                          QJsonObject { { "receiverId", bob.id }, { "fileName", name }, { "fileSize", 1234 } });

    // History: newest first, one line per transfer, from the user's own side.
    QString out, err;
    QCOMPARE(CliProcess::run(as(bob, { QStringLiteral("history") }), bob.password, &out, &err), int(Success));
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QStringList newest = lines.constFirst().split(QLatin1Char('\t'));
    QCOMPARE(newest.mid(1), (QStringList { "received", alice.username, "pending", "1234", "second.bin" }));
    QCOMPARE(CliProcess::run(as(alice, { QStringLiteral("--json"), QStringLiteral("history"), QStringLiteral("--limit"),
                                         QStringLiteral("1") }),
                             alice.password, &out),
             int(Success));
    const QList<QJsonObject> transfers =
        jsonEvents(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringLiteral("transfer"));
    QCOMPARE(transfers.size(), 1);
    QCOMPARE(transfers.constFirst().value(QStringLiteral("direction")).toString(), QStringLiteral("sent"));
    QCOMPARE(transfers.constFirst().value(QStringLiteral("username")).toString(), bob.username);
    QCOMPARE(transfers.constFirst().value(QStringLiteral("fileName")).toString(), QStringLiteral("second.bin"));

    // Chat: a message sent over the realtime link, then the thread as the friend sees it.
    QCOMPARE(CliProcess::run(as(alice, { QStringLiteral("--json"), QStringLiteral("chat"), bob.username,
                                         QStringLiteral("--send"), QStringLiteral("see the\tfiles") }),
                             alice.password, &out, &err),
             int(Success));
    const QList<QJsonObject> sent =
        jsonEvents(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringLiteral("sent"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.constFirst().value(QStringLiteral("route")).toString(), QStringLiteral("realtime"));
    QCOMPARE(sent.constFirst().value(QStringLiteral("content")).toString(), QStringLiteral("see the\tfiles"));
    QCOMPARE(CliProcess::run(as(bob, { QStringLiteral("chat"), alice.username, QStringLiteral("--send"),
                                       QStringLiteral("thanks") }),
                             bob.password, &out),
             int(Success));
    QCOMPARE(out, QStringLiteral("Message sent to %1\n").arg(alice.username));
    QCOMPARE(CliProcess::run(as(bob, { QStringLiteral("chat"), alice.username }), bob.password, &out), int(Success));
    lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The tab inside the message is shown as an escape, so the fields stay three.
    QCOMPARE(lines.at(0).split(QLatin1Char('\t')).mid(1), (QStringList { alice.username, "see the\\x09files" }));
    QCOMPARE(lines.at(1).split(QLatin1Char('\t')).mid(1), (QStringList { bob.username, "thanks" }));

    // Someone who is not a friend has no thread and gets no message.
    QCOMPARE(CliProcess::run(as(alice, { QStringLiteral("chat"), stranger.username }), alice.password, nullptr, &err),
             int(ServiceFailure));
    QVERIFY2(err.contains(QStringLiteral("%1 is not among your friends").arg(stranger.username)), qPrintable(err));
}

void TestCli::sendAndReceiveSeveralFiles()
{
    const TestService::Account alice = m_service.registerUser(QStringLiteral("alice%1").arg(++m_users));
    const TestService::Account bob = friendOf(alice, QStringLiteral("bob"));
    QTemporaryDir inbox;
    // A file of the same name already there must stay untouched; the new one gets a free name.
    QVERIFY(!writeFile(inbox.filePath(QStringLiteral("data.bin")), 5).isEmpty());
    const QByteArray oldSum = sha256(inbox.filePath(QStringLiteral("data.bin")));

    const QDir source(m_files.path());
    QVERIFY(source.mkpath(QStringLiteral("send")));
    const QStringList files = {
        writeFile(source.filePath(QStringLiteral("send/data.bin")), 3 * 1024 * 1024 + 17),
        writeFile(source.filePath(QStringLiteral("send/empty.txt")), 0),
        writeFile(source.filePath(QStringLiteral("send/notes v1.txt")), 10000),
    };
    QVERIFY(!files.contains(QString()));

    auto receiver =
        startReceiver(bob, { QStringLiteral("--json"), QStringLiteral("--dir"), inbox.path(), QStringLiteral("--count"),
                             QString::number(files.size()), QStringLiteral("--timeout"), QStringLiteral("120") });
    CliProcess sender(as(alice, QStringList { QStringLiteral("send"), bob.username } + files + LocalNetwork),
                      alice.password);

    QVERIFY2(sender.waitForExit(120000), qPrintable(sender.err()));
    QVERIFY2(receiver->waitForExit(120000), qPrintable(receiver->err()));
    QCOMPARE(sender.exitCode(), int(Success));
    QCOMPARE(receiver->exitCode(), int(Success));
    // libwebrtc may log the peer closing; brisko-cli itself reports nothing.
    QVERIFY2(!sender.err().contains(QLatin1String("brisko-cli:")), qPrintable(sender.err()));
    QCOMPARE(sender.outLines().size(), files.size());
    for (const QString &line : sender.outLines())
        QVERIFY2(line.startsWith(QStringLiteral("Sent "))
                     && line.contains(QStringLiteral(" to %1: ").arg(bob.username)),
                 qPrintable(line));

    const QList<QJsonObject> completed = jsonEvents(receiver->outLines(), QStringLiteral("completed"));
    QCOMPARE(completed.size(), files.size());
    QStringList savedNames;
    for (const QJsonObject &event : completed) {
        const QString path = event.value(QStringLiteral("localPath")).toString();
        const QString name = event.value(QStringLiteral("file")).toString();
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(inbox.path()).absoluteFilePath());
        QCOMPARE(event.value(QStringLiteral("peer")).toString(), alice.username);
        QCOMPARE(sha256(path), sha256(source.filePath(QStringLiteral("send/") + name)));
        // Each file was checked against the sender's digest, which the event names.
        QCOMPARE(event.value(QStringLiteral("sha256")).toString().toLatin1(), sha256(path));
        QVERIFY(event.value(QStringLiteral("verified")).toBool());
        // Two processes on one machine reach each other without a relay.
        QCOMPARE(event.value(QStringLiteral("path")).toString(), QStringLiteral("direct"));
        savedNames.append(QFileInfo(path).fileName());
    }
    savedNames.sort();
    QCOMPARE(savedNames, QStringList({ QStringLiteral("data (1).bin"), QStringLiteral("empty.txt"),
                                       QStringLiteral("notes v1.txt") }));
    QCOMPARE(sha256(inbox.filePath(QStringLiteral("data.bin"))), oldSum);
    // Nothing else is left behind, such as a partial file.
    QCOMPARE(QDir(inbox.path()).entryList(QDir::Files | QDir::Hidden).size(), files.size() + 1);
}

void TestCli::sendTimesTheTransferFromTheAnswer()
{
    const TestService::Account alice = m_service.registerUser(QStringLiteral("alice%1").arg(++m_users));
    const TestService::Account bob = friendOf(alice, QStringLiteral("bob"));
    const QString file = writeFile(m_files.filePath(QStringLiteral("slow-accept.bin")), 256 * 1024);
    QVERIFY(!file.isEmpty());

    // The receiver takes its time to accept, as a person clicking "Accept" does.
    constexpr int AcceptDelayMs = 3000;
    WebRtcRuntime runtime(WebRtcRuntime::NetworkScope::LoopbackOnly);
    TransferTestPeer receiver(m_service, bob, &runtime);
    QVERIFY(receiver.connect());
    TransferEngine *engine = receiver.engine.get();
    engine->attach(receiver.socket.get());
    receiver.socket->on(QStringLiteral("file_offer"), [engine](const QJsonValue &payload) {
        const IncomingOffer offer = IncomingOffer::fromJson(payload.toObject());
        QTimer::singleShot(AcceptDelayMs, Qt::PreciseTimer, engine, [engine, offer] { engine->acceptOffer(offer); });
    });

    for (const bool json : { true, false }) {
        QStringList arguments { QStringLiteral("send"), bob.username, file };
        if (json)
            arguments.append(QStringLiteral("--json"));
        CliProcess sender(as(alice, arguments + LocalNetwork), alice.password);
        QTRY_VERIFY_WITH_TIMEOUT(sender.hasEnded(), 60000);
        QVERIFY(sender.waitForExit());
        QCOMPARE(sender.exitCode(), int(Success));

        if (json) {
            const QList<QJsonObject> completed = jsonEvents(sender.outLines(), QStringLiteral("completed"));
            QCOMPARE(completed.size(), 1);
            const double seconds = completed.first().value(QStringLiteral("seconds")).toDouble();
            const double waited = completed.first().value(QStringLiteral("acceptSeconds")).toDouble();
            const QByteArray event = QJsonDocument(completed.first()).toJson(QJsonDocument::Compact);
            QVERIFY2(waited >= AcceptDelayMs / 1000.0, event.constData());
            QVERIFY2(seconds < AcceptDelayMs / 1000.0, event.constData());
            const double speed = completed.first().value(QStringLiteral("speed")).toDouble();
            QVERIFY2(qAbs(speed * seconds - 256 * 1024) < 1, qPrintable(sender.out()));
            // The digest the sender took of what it read, which the receiver checked.
            QCOMPARE(completed.first().value(QStringLiteral("sha256")).toString().toLatin1(), sha256(file));
        } else {
            QCOMPARE(sender.outLines().size(), 1);
            const QString line = sender.outLines().first();
            QVERIFY2(line.contains(QStringLiteral("; %1 accepted after ").arg(bob.username)), qPrintable(line));
        }
    }
    engine->attach(nullptr);
}

void TestCli::receiverTakesOnlyTheNamedSender()
{
    const TestService::Account bob = m_service.registerUser(QStringLiteral("bob%1").arg(++m_users));
    const TestService::Account alice = friendOf(bob, QStringLiteral("alice"));
    const TestService::Account carol = friendOf(bob, QStringLiteral("carol"));
    const QString file = writeFile(m_files.filePath(QStringLiteral("from-filter.bin")), 200000);
    QTemporaryDir inbox;

    auto receiver = startReceiver(bob, { QStringLiteral("--from"), carol.username, QStringLiteral("--dir"),
                                         inbox.path(), QStringLiteral("--timeout"), QStringLiteral("120") });
    QString err;
    QCOMPARE(CliProcess::run(as(alice, QStringList { QStringLiteral("send"), bob.username, file } + LocalNetwork),
                             alice.password, nullptr, &err),
             int(TransferFailed));
    QVERIFY2(err.contains(QStringLiteral("Declined by %1").arg(bob.username)), qPrintable(err));
    QVERIFY(receiver->waitForOutput(QStringLiteral("Declined from-filter.bin from %1").arg(alice.username)));

    QCOMPARE(CliProcess::run(as(carol, QStringList { QStringLiteral("send"), bob.username, file } + LocalNetwork),
                             carol.password),
             int(Success));
    QVERIFY(receiver->waitForExit());
    QCOMPARE(receiver->exitCode(), int(Success));
    QCOMPARE(receiver->outLines(), QStringList { inbox.filePath(QStringLiteral("from-filter.bin")) });
    QCOMPARE(sha256(receiver->outLines().constFirst()), sha256(file));
}

void TestCli::offersBeyondTheCountAreDeclined()
{
    const TestService::Account alice = m_service.registerUser(QStringLiteral("alice%1").arg(++m_users));
    const TestService::Account bob = friendOf(alice, QStringLiteral("bob"));
    const QStringList files = { writeFile(m_files.filePath(QStringLiteral("first.bin")), 100000),
                                writeFile(m_files.filePath(QStringLiteral("second.bin")), 100000) };
    QTemporaryDir inbox;

    auto receiver =
        startReceiver(bob, { QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--dir"), inbox.path() });
    CliProcess sender(as(alice, QStringList { QStringLiteral("send"), bob.username } + files + LocalNetwork),
                      alice.password);
    QVERIFY(sender.waitForExit());
    QVERIFY(receiver->waitForExit());
    QCOMPARE(receiver->exitCode(), int(Success));
    QCOMPARE(sender.exitCode(), int(TransferFailed));
    QCOMPARE(sender.outLines().size(), 1);
    QVERIFY2(sender.out().startsWith(QLatin1String("Sent first.bin")), qPrintable(sender.out()));
    QVERIFY2(sender.err().contains(QLatin1String("second.bin")), qPrintable(sender.err()));
    QCOMPARE(QDir(inbox.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("first.bin") });
}

// A well-formed offer whose sender never connects is accepted, then fails: it must not keep the one
// place of --count 1 from the real file offered meanwhile.
void TestCli::offerWhoseSenderNeverConnectsGivesItsPlaceBack()
{
    const TestService::Account alice = m_service.registerUser(QStringLiteral("alice%1").arg(++m_users));
    const TestService::Account bob = friendOf(alice, QStringLiteral("bob"));
    const QString file = writeFile(m_files.filePath(QStringLiteral("after-silent.bin")), 100000);
    QTemporaryDir inbox;
    auto receiver = startReceiver(bob, { QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--dir"),
                                         inbox.path(), QStringLiteral("--json") });

    WebRtcRuntime runtime(WebRtcRuntime::NetworkScope::LoopbackOnly);
    const QJsonObject offer = TransferTestPeer::realOffer(&runtime);
    QVERIFY(!offer.isEmpty());
    auto silentSender = rawConnection(m_service, alice);
    QVERIFY(silentSender);
    silentSender->emitEvent(QStringLiteral("file_offer"), QJsonObject { { "targetUserId", bob.id },
                                                                        { "transferId", "never-connects" },
                                                                        { "offer", offer },
                                                                        { "fileName", "silent.bin" },
                                                                        { "fileSize", 5000 } });
    QTRY_VERIFY_WITH_TIMEOUT(receiver->out().contains(QLatin1String("silent.bin")), 20000);

    CliProcess sender(as(alice, QStringList { QStringLiteral("send"), bob.username, file } + LocalNetwork),
                      alice.password);
    QVERIFY2(sender.waitForExit(60000), qPrintable(sender.err() + receiver->out() + receiver->err()));
    QCOMPARE(sender.exitCode(), int(Success));
    QVERIFY2(receiver->waitForExit(60000), qPrintable(receiver->err()));
    QCOMPARE(receiver->exitCode(), int(Success));
    QCOMPARE(sha256(inbox.filePath(QStringLiteral("after-silent.bin"))), sha256(file));
    QCOMPARE(jsonEvents(receiver->outLines(), QStringLiteral("completed")).size(), 1);
}

void TestCli::timeouts_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("receive with nobody sending") << QStringLiteral("receive");
    QTest::newRow("send to a friend who is not listening") << QStringLiteral("send");
}

void TestCli::timeouts()
{
    QFETCH(QString, command);
    const TestService::Account alice = m_service.registerUser(QStringLiteral("alice%1").arg(++m_users));
    const TestService::Account bob = friendOf(alice, QStringLiteral("bob"));
    const QString file = writeFile(m_files.filePath(QStringLiteral("unanswered.bin")), 1000);
    QTemporaryDir inbox;

    QStringList arguments = { command };
    if (command == QLatin1String("send"))
        arguments << bob.username << file;
    else
        arguments << QStringLiteral("--dir") << inbox.path();
    QString err;
    QCOMPARE(CliProcess::run(as(alice, arguments + LocalNetwork
                                           + QStringList { QStringLiteral("--timeout"), QStringLiteral("2") }),
                             alice.password, nullptr, &err),
             int(Timeout));
    QVERIFY2(err.contains(QLatin1String("timed out after 2 s")), qPrintable(err));
}

void TestCli::interruptedTransferIsCancelledOnBothSides_data()
{
    QTest::addColumn<bool>("receiverInterrupted");
    QTest::newRow("the receiver is interrupted") << true;
    QTest::newRow("the sender is interrupted") << false;
}

// An interrupt cancels the running transfer: the other side ends it with the interrupted user's
// name instead of waiting for a time-out, and no partial file is left.
void TestCli::interruptedTransferIsCancelledOnBothSides()
{
    QFETCH(bool, receiverInterrupted);

    const TestService::Account alice = m_service.registerUser(QStringLiteral("alice%1").arg(++m_users));
    const TestService::Account bob = friendOf(alice, QStringLiteral("bob"));
    // Large enough that the reception is still under way when it is interrupted.
    const QString file = writeFile(m_files.filePath(QStringLiteral("interrupted.bin")), 64 * 1024 * 1024);
    QTemporaryDir inbox;

    auto receiver = startReceiver(bob, { QStringLiteral("--dir"), inbox.path() });
    CliProcess sender(as(alice, QStringList { QStringLiteral("send"), bob.username, file } + LocalNetwork),
                      alice.password);
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(inbox.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(), 60000);
    CliProcess &interrupted = receiverInterrupted ? *receiver : sender;
    CliProcess &other = receiverInterrupted ? sender : *receiver;
    interrupted.terminate();

    QVERIFY(interrupted.waitForExit());
    QCOMPARE(interrupted.exitCode(), 128 + 15);
    QVERIFY2(interrupted.err().contains(QLatin1String("brisko-cli: interrupted")), qPrintable(interrupted.err()));
    QVERIFY(other.waitForExit());
    QCOMPARE(other.exitCode(), int(TransferFailed));
    const QString canceller = receiverInterrupted ? bob.username : alice.username;
    QVERIFY2(other.err().contains(QStringLiteral("Cancelled by %1").arg(canceller)), qPrintable(other.err()));
    // What the receiver cancelled is gone; what the sender cancelled is kept for it to go on with.
    if (receiverInterrupted) {
        QTRY_COMPARE(QDir(inbox.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    } else {
        QTRY_COMPARE(
            QDir(inbox.path()).entryList({ QStringLiteral(".brisko-*.resume") }, QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(QDir(inbox.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    QFile::remove(file);
}

void TestCli::killedTransferResumes_data()
{
    QTest::addColumn<bool>("sourceChanged");

    QTest::newRow("same file") << false;
    QTest::newRow("file changed since") << true;
}

void TestCli::killedTransferResumes()
{
    QFETCH(bool, sourceChanged);

    const TestService::Account alice = m_service.registerUser(QStringLiteral("alice%1").arg(++m_users));
    const TestService::Account bob = friendOf(alice, QStringLiteral("bob"));
    constexpr qint64 Size = 128 * 1024 * 1024;
    const QString file = writeFile(m_files.filePath(QStringLiteral("killed.bin")), Size);
    QVERIFY(!file.isEmpty());
    QTemporaryDir inbox;
    const QDir folder(inbox.path());
    const auto partSize = [&] {
        const QFileInfoList parts = folder.entryInfoList({ QStringLiteral(".brisko-*") }, QDir::Files | QDir::Hidden);
        return parts.size() == 1 ? parts.constFirst().size() : qint64(0);
    };

    // Both ends are killed at about 40 %, with no chance to say anything or tidy up.
    {
        auto receiver = startReceiver(bob, { QStringLiteral("--dir"), inbox.path() });
        CliProcess sender(as(alice, QStringList { QStringLiteral("send"), bob.username, file } + LocalNetwork),
                          alice.password);
        QTRY_VERIFY_WITH_TIMEOUT(partSize() >= Size * 4 / 10 || receiver->hasEnded(), 60000);
        QVERIFY2(!receiver->hasEnded(), qPrintable(receiver->err()));
    }
    const qint64 held = partSize();
    QVERIFY2(held > 0 && held < Size, qPrintable(QString::number(held)));
    if (sourceChanged) {
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadWrite));
        QVERIFY(source.write("changed") == 7);
        QVERIFY(source.flush());
        QVERIFY(source.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        source.close();
    }

    // Both start again: the receiver takes the resume into the same folder, without being asked.
    auto receiver = startReceiver(bob, { QStringLiteral("--dir"), inbox.path(), QStringLiteral("--json") });
    CliProcess sender(as(alice, QStringList { QStringLiteral("send"), QStringLiteral("--resume"), bob.username, file,
                                              QStringLiteral("--json") }
                                    + LocalNetwork),
                      alice.password);
    QVERIFY2(sender.waitForExit(120000), qPrintable(sender.err()));
    QCOMPARE(sender.exitCode(), int(Success));
    QVERIFY2(receiver->waitForExit(), qPrintable(receiver->err()));
    QCOMPARE(receiver->exitCode(), int(Success));

    const QList<QJsonObject> received = jsonEvents(receiver->outLines(), QStringLiteral("completed"));
    const QList<QJsonObject> sent = jsonEvents(sender.outLines(), QStringLiteral("completed"));
    QCOMPARE(received.size(), 1);
    QCOMPARE(sent.size(), 1);
    const qint64 resumedFrom = received.constFirst().value(QStringLiteral("resumedFrom")).toInteger();
    QCOMPARE(sent.constFirst().value(QStringLiteral("resumedFrom")).toInteger(), resumedFrom);
    if (sourceChanged) {
        // The part no longer belongs to this file: the whole of it crosses.
        QCOMPARE(resumedFrom, 0);
    } else {
        // What reached the disk before the kill stays; at most the last writes are sent again.
        QVERIFY2(resumedFrom > Size * 3 / 10 && resumedFrom <= held, qPrintable(QString::number(resumedFrom)));
        QVERIFY(double(Size - resumedFrom) < 0.7 * Size);
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("killed.bin") });
    }
    QVERIFY(received.constFirst().value(QStringLiteral("verified")).toBool());
    QCOMPARE(sha256(folder.filePath(QStringLiteral("killed.bin"))), sha256(file));
    QFile::remove(file);
}

void TestCli::receiverOutlastsAServiceOutage()
{
    // A service of its own, kept in a file so that it can stop and come back with the same accounts.
    QTemporaryDir data;
    const QString db = data.filePath(QStringLiteral("outage.db"));
    TestService service;
    QVERIFY2(service.startWithData(db), qPrintable(service.errorText()));
    const TestService::Account alice = service.registerUser(QStringLiteral("alice"));
    const TestService::Account bob = service.registerUser(QStringLiteral("bob"));
    service.befriend(alice, bob);
    const QString file = writeFile(m_files.filePath(QStringLiteral("after-outage.bin")), 100000);
    QTemporaryDir inbox;
    const auto at = [&service](const TestService::Account &account, const QStringList &arguments) {
        return QStringList { QStringLiteral("--server"), service.baseUrl(), QStringLiteral("--email"), account.email }
               + arguments + LocalNetwork;
    };

    // No --timeout: a receiver waits for files however long the service is away. Two quick attempts
    // instead of ten, so that the patient ones begin within seconds.
    CliProcess receiver(at(bob, { QStringLiteral("receive"), QStringLiteral("--dir"), inbox.path(),
                                  QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--retry-interval"),
                                  QStringLiteral("1"), QStringLiteral("--quick-retries"), QStringLiteral("2") }),
                        bob.password);
    QVERIFY2(receiver.waitForOutput(QStringLiteral("Waiting for files")), qPrintable(receiver.err()));

    // Down for longer than the two quick reconnection attempts can take (at most 1 s + 2 s, and a
    // connect time-out each against a port that refuses at once).
    service.stop();
    QVERIFY2(receiver.waitForOutput(QStringLiteral("Lost the connection to the service; trying again")),
             qPrintable(receiver.err()));
    QTest::qWait(6000);
    QVERIFY2(!receiver.hasEnded(), qPrintable(receiver.err()));
    QVERIFY2(service.restart(), qPrintable(service.errorText()));

    // Back within the retry interval, and an offer reaches it without any help.
    QVERIFY2(receiver.waitForOutput(QStringLiteral("Connected to the service again"), 10000),
             qPrintable(receiver.err()));
    QCOMPARE(CliProcess::run(at(alice, { QStringLiteral("send"), bob.username, file }), alice.password), int(Success));
    QVERIFY2(receiver.waitForExit(60000), qPrintable(receiver.err()));
    QCOMPARE(receiver.exitCode(), int(Success));
    QCOMPARE(sha256(inbox.filePath(QStringLiteral("after-outage.bin"))), sha256(file));
}

QTEST_GUILESS_MAIN(TestCli)
// A friend's modified client offers junk first, and another friend offers a name full of terminal
// escapes: the run waits for the one real file, and the terminal sees every escape defused.
void TestCli::malformedOffersNeitherEndNorReachTheTerminal_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("text") << false;
    QTest::newRow("json") << true;
}

void TestCli::malformedOffersNeitherEndNorReachTheTerminal()
{
    QFETCH(bool, json);
    const TestService::Account alice = m_service.registerUser(QStringLiteral("alice%1").arg(++m_users));
    const TestService::Account bob = friendOf(alice, QStringLiteral("bob"));
    const TestService::Account carol = friendOf(bob, QStringLiteral("carol"));
    const QString file = writeFile(m_files.filePath(QStringLiteral("real%1.bin").arg(m_users)), 100000);
    QTemporaryDir inbox;
    // What a crashed run left behind two days ago.
    const QString stale = inbox.filePath(QStringLiteral(".brisko-00000000000000ff.part"));
    {
        QFile leftover(stale);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        QVERIFY(leftover.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }

    QStringList arguments { QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--from"), alice.username,
                            QStringLiteral("--dir"),   inbox.path() };
    if (json)
        arguments << QStringLiteral("--json");
    auto receiver = startReceiver(bob, arguments);
    QVERIFY(!QFileInfo::exists(stale));

    WebRtcRuntime runtime(WebRtcRuntime::NetworkScope::LoopbackOnly);
    const QJsonObject offer = TransferTestPeer::realOffer(&runtime);
    QVERIFY(!offer.isEmpty());
    const QString evil = QStringLiteral("\x1b]0;owned\x07\x1b[2Jred\u202etxt.exe");
    auto junkSender = rawConnection(m_service, alice);
    auto evilSender = rawConnection(m_service, carol);
    QVERIFY(junkSender && evilSender);
    const QJsonObject base {
        { "targetUserId", bob.id }, { "offer", offer }, { "fileName", "junk.bin" }, { "fileSize", 3 }
    };
    // Each with changes over a good offer and the keys it lacks.
    const QList<QPair<QJsonObject, QStringList>> junk {
        { { { "transferId", "no-offer" } }, { "offer" } },
        { { { "transferId", "bad-sdp" },
            { "offer", QJsonObject { { "type", "offer" }, { "sdp", "v=0\r\n" + evil } } } },
          {} },
        { { { "transferId", "negative" }, { "fileSize", -5 } }, {} },
        { { { "transferId", "number-name" }, { "fileName", 42 } }, {} },
        { { { "fileName", evil } }, {} },
    };
    for (const auto &[changes, removed] : junk) {
        QJsonObject payload = base;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            payload.insert(it.key(), it.value());
        for (const QString &key : removed)
            payload.remove(key);
        junkSender->emitEvent(QStringLiteral("file_offer"), payload);
    }
    QJsonObject declined = base;
    declined.insert(QStringLiteral("transferId"), QStringLiteral("evil-name"));
    declined.insert(QStringLiteral("fileName"), evil);
    evilSender->emitEvent(QStringLiteral("file_offer"), declined);
    QTRY_VERIFY_WITH_TIMEOUT(receiver->err().contains(QLatin1String("only files from"))
                                 || receiver->out().contains(QLatin1String("declined")),
                             20000);

    CliProcess sender(as(alice, QStringList { QStringLiteral("send"), bob.username, file } + LocalNetwork),
                      alice.password);
    QVERIFY2(receiver->waitForExit(), qPrintable(receiver->err()));
    QVERIFY(sender.waitForExit());
    QCOMPARE(receiver->exitCode(), int(Success));
    QCOMPARE(sender.exitCode(), int(Success));
    const QString saved = inbox.filePath(QFileInfo(file).fileName());
    QCOMPARE(sha256(saved), sha256(file));
    QCOMPARE(QDir(inbox.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QFileInfo(file).fileName() });

    const QString err = receiver->err();
    QVERIFY2(err.contains(QLatin1String("malformed")), qPrintable(err));
    for (const QChar raw : { QChar(0x1b), QChar(0x07), QChar(0x202e) }) {
        QVERIFY2(!err.contains(raw), qPrintable(err));
        if (!json)
            QVERIFY2(!receiver->out().contains(raw), qPrintable(receiver->out()));
    }
    if (json) {
        for (const QString &line : receiver->outLines())
            QVERIFY2(QJsonDocument::fromJson(line.toUtf8()).isObject(), qPrintable(line));
        QVERIFY(!receiver->out().contains(QChar(0x1b)));
    } else {
        QVERIFY2(err.contains(QLatin1String("Declined \\x1b]0;owned\\x07\\x1b[2Jred\\u202etxt.exe from")),
                 qPrintable(err));
    }
    QFile::remove(file);
}

// A run keeps its settings in memory, so a killed one leaves no file with the user's address,
// and ends its session on the way out, however it is ended.
void TestCli::keepsNothingOnDiskAndSignsOut_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("terminated");
    QTest::newRow("friends, to the end") << QStringLiteral("friends") << false;
    QTest::newRow("receive, terminated") << QStringLiteral("receive") << true;
}

void TestCli::keepsNothingOnDiskAndSignsOut()
{
    QFETCH(QString, command);
    QFETCH(bool, terminated);
    FakeService service;
    QVERIFY(service.isListening());
    QTemporaryDir temporary;
    QTemporaryDir home;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QStringList arguments { QStringLiteral("--server"), service.url(), QStringLiteral("--email"),
                            QStringLiteral("me@example.test"), command };
    if (command == QLatin1String("receive"))
        arguments << QStringLiteral("--dir") << temporary.filePath(QStringLiteral("inbox"));
    CliProcess cli(arguments, QStringLiteral("secret"));
    qputenv("TMPDIR", savedTmp);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    if (savedTmp.isEmpty())
        qunsetenv("TMPDIR");
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");

    QTRY_VERIFY_WITH_TIMEOUT(service.requests.contains(QLatin1String("GET /api/friends fake-token")) || cli.hasEnded(),
                             20000);
    const QStringList inTemporary =
        QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(inTemporary.isEmpty() || inTemporary == QStringList { QStringLiteral("inbox") },
             qPrintable(inTemporary.join(' ')));
    if (terminated) {
        QTest::qWait(200);
        cli.terminate();
    }
    QTRY_VERIFY_WITH_TIMEOUT(cli.hasEnded(), 20000);
    QCOMPARE(cli.exitCode(), terminated ? 128 + 15 : int(Success));
    QVERIFY2(service.requests.contains(QLatin1String("POST /api/auth/logout fake-token")),
             qPrintable(service.requests.join('\n')));
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

#include "tst_cli.moc"
