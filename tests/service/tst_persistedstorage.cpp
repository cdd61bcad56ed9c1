/*
 * Checks where stored values end up: plain keys in an INI file, the token in a keyring, or in
 * memory alone when the keyring cannot be used. All tests but the last put a MemoryKeyringBackend
 * behind the storage, whose availability can be switched off, and use a temporary directory for
 * the file. A message handler collects warnings, so tests can check that a lost keyring is
 * reported once and without the token. The last test exercises QtKeychainBackend itself against a
 * keyring daemon on a private bus, and skips when that cannot be set up.
 */
#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QScopeGuard>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "service/QtKeychainBackend.h"

namespace {
// Counts warnings so a test can tell one warning from several.
QStringList *g_warnings = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// Qt takes a plain function as message handler, so the list and the previous handler have to be
// globals. Every message is passed on, so collecting warnings does not hide them from the test
// log.
void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && g_warnings)
        g_warnings->append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Collects warnings for as long as it lives. Only one may exist at a time, because both globals
// are overwritten on construction. The list is set before the handler is installed and cleared
// after it is removed, so the handler never sees a dangling pointer.
struct WarningCollector {
    QStringList warnings;
    WarningCollector()
    {
        g_warnings = &warnings;
        g_previousHandler = qInstallMessageHandler(countingHandler);
    }
    ~WarningCollector()
    {
        qInstallMessageHandler(g_previousHandler);
        g_warnings = nullptr;
    }
};

// A file that cannot be opened reads as empty, so a check that some text is absent also holds when
// there is no file.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestPersistedStorage : public QObject
{
    Q_OBJECT

private slots:
    void plainKeysSurviveRestart();
    void tokenGoesToKeyringOnly();
    void tokenLoadedAtStart_data();
    void tokenLoadedAtStart();
    void noKeyringAtStartKeepsTokenInMemory();
    void keyringLostLaterKeepsTokenInMemory();
    void secretServiceRoundTrip();
};

void TestPersistedStorage::plainKeysSurviveRestart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    {
        // The inner scope destroys this storage before the file is opened again. No flush() is
        // called, so the test also requires that the values reach the file without one.
        PersistedStorage storage(std::make_unique<MemoryKeyringBackend>(), path);
        storage.setValue("brisko_theme", "light");
        storage.setValue("brisko_user", R"({"id":"u1","username":"alice","badges":["owner"]})");
        storage.setValue("brisko_other", "x");
        storage.remove("brisko_other");
    }
    PersistedStorage reopened(std::make_unique<MemoryKeyringBackend>(), path);
    QCOMPARE(reopened.value("brisko_theme"), QString("light"));
    QCOMPARE(reopened.value("brisko_user"), QString(R"({"id":"u1","username":"alice","badges":["owner"]})"));
    QVERIFY(!reopened.contains("brisko_other"));
    QCOMPARE(reopened.value("brisko_missing"), QString());
}

void TestPersistedStorage::tokenGoesToKeyringOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    auto keyring = std::make_unique<MemoryKeyringBackend>();
    // Ownership moves to the storage on the next line. The raw pointer lets the test look into the
    // keyring and is valid only as long as the storage keeps the backend.
    MemoryKeyringBackend *ring = keyring.get();
    PersistedStorage storage(std::move(keyring), path);
    QSignalSpy changed(&storage, &PersistedStorage::valueChanged);

    storage.setValue("brisko_theme", "dark");
    storage.setValue("brisko_token", "tok-5f3a9c");
    QCOMPARE(storage.value("brisko_token"), QString("tok-5f3a9c"));
    QCOMPARE(ring->entries().value("brisko_token"), QString("tok-5f3a9c"));
    // The file is read directly below, so pending values have to be written first. Finding "dark"
    // proves that the file was written, which gives the missing token its meaning.
    storage.flush();
    QVERIFY(!fileText(path).contains("tok-5f3a9c"));
    QVERIFY(fileText(path).contains("dark"));

    storage.remove("brisko_token");
    QVERIFY(!storage.contains("brisko_token"));
    QVERIFY(!ring->entries().contains("brisko_token"));
    // The three changes are the theme being set, the token being set and the token being removed.
    QCOMPARE(changed.count(), 3);
}

void TestPersistedStorage::tokenLoadedAtStart_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored token") << true << "tok-1";
    QTest::newRow("nothing stored") << false << "";
}

void TestPersistedStorage::tokenLoadedAtStart()
{
    QFETCH(bool, stored);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    auto keyring = std::make_unique<MemoryKeyringBackend>();
    if (stored)
        keyring->setEntry("brisko_token", "tok-1");
    PersistedStorage storage(std::move(keyring), dir.filePath("settings.ini"));
    // Constructing the storage does not bring in the token: even in the row where the keyring
    // holds "tok-1", the value is empty until loadSecrets() is called.
    QCOMPARE(storage.value("brisko_token"), QString());
    storage.loadSecrets();
    QCOMPARE(storage.value("brisko_token"), expected);
    QCOMPARE(storage.contains("brisko_token"), stored);
    // Holds for both rows: a keyring without an entry is still a working keyring, not a failed
    // one.
    QVERIFY(storage.secretsPersistent());
}

void TestPersistedStorage::noKeyringAtStartKeepsTokenInMemory()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    auto keyring = std::make_unique<MemoryKeyringBackend>();
    keyring->setAvailable(false);
    PersistedStorage storage(std::move(keyring), path);
    // Created before loadSecrets(), so it sees the warning whether that call or one of the later
    // writes raises it.
    WarningCollector collector;

    storage.loadSecrets();
    QVERIFY(!storage.secretsPersistent());
    storage.setValue("brisko_token", "tok-memory-only");
    storage.setValue("brisko_token", "tok-memory-only-2");
    // Lets queued events run, so that a second warning delivered late would be counted below.
    QCoreApplication::processEvents();
    QCOMPARE(storage.value("brisko_token"), QString("tok-memory-only-2"));
    storage.flush();
    QVERIFY(!fileText(path).contains("tok-memory-only"));

    QCOMPARE(collector.warnings.size(), 1);
    QVERIFY(collector.warnings.first().contains("will not survive a restart"));
    // The first token is a prefix of the second, so this one check covers both values.
    QVERIFY(!collector.warnings.first().contains("tok-memory-only"));
}

void TestPersistedStorage::keyringLostLaterKeepsTokenInMemory()
{
    QTemporaryDir dir;
    auto keyring = std::make_unique<MemoryKeyringBackend>();
    MemoryKeyringBackend *ring = keyring.get();
    PersistedStorage storage(std::move(keyring), dir.filePath("settings.ini"));
    // The keyring still works at this point, so the storage starts out persistent and the later
    // loss is a real change of state.
    storage.loadSecrets();
    WarningCollector collector;
    QSignalSpy persistentChanged(&storage, &PersistedStorage::secretsPersistentChanged);

    ring->setAvailable(false);
    storage.setValue("brisko_token", "tok-a");
    storage.setValue("brisko_token", "tok-b");
    // Two writes fail, but the state changes only once, from persistent to not persistent. The
    // check retries because the failure may be reported through the event loop.
    QTRY_COMPARE(persistentChanged.count(), 1);
    QVERIFY(!storage.secretsPersistent());
    QCOMPARE(storage.value("brisko_token"), QString("tok-b"));
    // Removing the token reaches for the lost keyring once more, and this must not add a second
    // warning.
    storage.remove("brisko_token");
    QCoreApplication::processEvents();
    QCOMPARE(collector.warnings.size(), 1);
}

void TestPersistedStorage::secretServiceRoundTrip()
{
    // A private session bus with its own gnome-keyring-daemon, unlocked with a throw-away password.
    QTemporaryDir home;
    QProcess bus;
    // With --print-address the daemon writes its bus address to standard output, and --nofork
    // keeps it a direct child that can be killed later.
    bus.start("dbus-daemon", { "--session", "--nofork", "--nopidfile", "--print-address" });
    if (!bus.waitForStarted(5000) || !bus.waitForReadyRead(5000))
        QSKIP("A private D-Bus session bus could not be started.");
    const QByteArray address = bus.readLine().trimmed();
    // Points this process at the private bus. It has to happen before anything here opens the
    // session bus, because Qt keeps that connection once it is made.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QProcess keyringDaemon;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address));
    // Moves the daemon's home, runtime and data directories into the temporary one, so that it
    // does not touch the keyrings of the user running the test.
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    keyringDaemon.setProcessEnvironment(env);
    keyringDaemon.start("gnome-keyring-daemon", { "--foreground", "--unlock", "--components=secrets" });
    // QSKIP and failed checks return from the function early, so the processes are stopped by a
    // guard. It is declared after both QProcess objects and therefore runs before they are
    // destroyed.
    auto stopAll = qScopeGuard([&] {
        keyringDaemon.kill();
        keyringDaemon.waitForFinished();
        bus.kill();
        bus.waitForFinished();
    });
    if (!keyringDaemon.waitForStarted(5000))
        QSKIP("gnome-keyring-daemon could not be started.");
    // The daemon reads the password from standard input up to its end, so the channel must be
    // closed after writing.
    keyringDaemon.write("unlock-password");
    keyringDaemon.closeWriteChannel();
    QDBusConnection probe = QDBusConnection::connectToBus(QString::fromUtf8(address), "keyring-probe");
    // A started process is not yet a usable service. This polls the private bus for up to 5
    // seconds until the Secret Service name is registered.
    if (!QTest::qWaitFor([&] { return probe.interface()->isServiceRegistered("org.freedesktop.secrets").value(); },
                         5000))
        QSKIP("The Secret Service did not appear on the private bus.");

    QtKeychainBackend keyring(QStringLiteral("app.brisko.Tests"));
    QSignalSpy failures(&keyring, &KeyringBackend::writeFailed);
    keyring.write("brisko_token", "tok-in-keyring");
    // A successful flush() alone does not prove that the write was accepted; refusals arrive
    // through writeFailed, so the spy is checked next.
    QVERIFY(keyring.flush(10000));
    if (!failures.isEmpty())
        QSKIP(qPrintable("The Secret Service refused the write: " + failures.first().at(1).toString()));
    KeyringBackend::ReadResult read = keyring.readBlocking("brisko_token");
    QCOMPARE(read.status, KeyringBackend::Status::Ok);
    QCOMPARE(read.value, QString("tok-in-keyring"));

    keyring.remove("brisko_token");
    QVERIFY(keyring.flush(10000));
    QCOMPARE(failures.count(), 0);
    read = keyring.readBlocking("brisko_token");
    // A removed entry must be reported as not found, which is distinct from an Ok read with an
    // empty value.
    QCOMPARE(read.status, KeyringBackend::Status::NotFound);
}

QTEST_GUILESS_MAIN(TestPersistedStorage)
#include "tst_persistedstorage.moc"
