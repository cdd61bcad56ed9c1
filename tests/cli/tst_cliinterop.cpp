// brisko-cli against a plainer service than ours: one that names the sender on file_offer alone and
// relays nothing but the four basic transfer events. Files still go through whole, either way.

#include "CliProcess.h"
#include "TestFiles.h"
#include "TestService.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// No STUN server: both ends are on this machine's loopback.
const QStringList LocalNetwork = { QStringLiteral("--ice-servers"), QStringLiteral("none"),
                                   QStringLiteral("--loopback-only") };
} // namespace

// Runs two command-line clients against a local test service and checks that a file sent by one
// reaches the other unchanged. The service is started and both accounts are registered and
// befriended once, before the first row, and the rows then share them. Each row picks a direction
// and a size, starts the receiver, waits until it is listening, and only then starts the sender. A
// row passes when both processes exit with 0 and the SHA-256 of the received file equals that of
// the source.
class CliInteropTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filesCrossAServiceThatNamesOnlyOfferSenders_data();
    void filesCrossAServiceThatNamesOnlyOfferSenders();

private:
    QStringList as(const TestService::Account &account, const QStringList &arguments) const;

    TestService m_service { TestService::Kind::OfferOnly };
    QTemporaryDir m_files;
    QTemporaryDir m_dataHome;
    TestService::Account m_alice;
    TestService::Account m_bob;
};

void CliInteropTest::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    // Set in the test's own environment before a row starts a client, so that data kept under
    // XDG_DATA_HOME lands in a temporary directory rather than the user's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
    m_alice = m_service.registerUser(QStringLiteral("alice"));
    m_bob = m_service.registerUser(QStringLiteral("bob"));
    m_service.befriend(m_alice, m_bob);
}

// Puts the server and account options before the subcommand and the network options after it. The
// password is not among them; callers hand it to CliProcess separately.
QStringList CliInteropTest::as(const TestService::Account &account, const QStringList &arguments) const
{
    return QStringList { QStringLiteral("--server"), m_service.baseUrl(), QStringLiteral("--email"), account.email }
           + arguments + LocalNetwork;
}

void CliInteropTest::filesCrossAServiceThatNamesOnlyOfferSenders_data()
{
    QTest::addColumn<bool>("aliceSends");
    QTest::addColumn<qint64>("size");

    // 3145733 bytes, five past a whole number of MiB, so the file doesn't end on a power-of-two
    // boundary.
    QTest::newRow("alice to bob") << true << qint64(3 * 1024 * 1024 + 5);
    QTest::newRow("bob to alice") << false << qint64(700000);
    QTest::newRow("an empty file") << true << qint64(0);
}

void CliInteropTest::filesCrossAServiceThatNamesOnlyOfferSenders()
{
    QFETCH(bool, aliceSends);
    QFETCH(qint64, size);
    const TestService::Account &sender = aliceSends ? m_alice : m_bob;
    const TestService::Account &receiver = aliceSends ? m_bob : m_alice;

    // Sender and size make the name, as in "bob-700000.bin", so rows sharing m_files don't
    // overwrite each other's source.
    const QString source =
        TestFiles::writeRandomFile(m_files.filePath(QStringLiteral("%1-%2.bin").arg(sender.username).arg(size)), size);
    QVERIFY(!source.isEmpty());
    QTemporaryDir inbox;
    CliProcess receiving(as(receiver, { QStringLiteral("receive"), QStringLiteral("--dir"), inbox.path(),
                                        QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--timeout"),
                                        QStringLiteral("60") }),
                         receiver.password);
    QVERIFY2(receiving.waitForOutput(QStringLiteral("Waiting for files")), qPrintable(receiving.err()));
    CliProcess sending(as(sender, { QStringLiteral("send"), receiver.username, source, QStringLiteral("--timeout"),
                                    QStringLiteral("60") }),
                       sender.password);

    // Before, the sender took the receiver's unnamed answer as nobody's and waited for the time-out.
    QVERIFY2(sending.waitForExit(70000), qPrintable(sending.err()));
    // 70 seconds outlasts the 60 given to each client as --timeout, leaving it room to give up by
    // itself and report why.
    QVERIFY2(receiving.waitForExit(70000), qPrintable(receiving.err()));
    QCOMPARE(sending.exitCode(), 0);
    QCOMPARE(receiving.exitCode(), 0);
    const QString saved = inbox.filePath(QFileInfo(source).fileName());
    QCOMPARE(TestFiles::sha256Of(saved), TestFiles::sha256Of(source));
}

QTEST_GUILESS_MAIN(CliInteropTest)
#include "tst_cliinterop.moc"
