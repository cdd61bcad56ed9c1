/*
 * Checks how the stored theme and the system's colour scheme combine into the theme in force, and
 * how that scheme is read over D-Bus. The plain tests put a ThemeStore on a
 * FixedColorSchemeSource, whose value they set by hand. The portal tests that need a bus start a
 * private one, register a fake settings portal through one connection and give a
 * PortalColorSchemeSource another. The fake has to be registered before the source is built,
 * because the scheme is expected without waiting. cleanup() then takes down thread, connections
 * and bus, so the next test can use the same names.
 */
#include "service/ColorSchemeSource.h"
#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/PortalColorSchemeSource.h"
#include "service/ThemeStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
const QString kAbsent = QStringLiteral("<absent>");
// The fakes take the names of the real desktop portal. This does not clash with the running
// desktop, as each test has a bus of its own.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
} // namespace

/// A settings portal of version 1: only Read, which wraps the value in a second variant.
class OldFakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Set before registerPortal() starts the thread that reads it, and not changed afterwards, so
    // it needs no lock.
    uint value = 0;

public slots:
    // The slot's name is the name of the D-Bus method, hence the capital letter. Namespace and key
    // are ignored, so every setting reads as the same value.
    QDBusVariant Read(const QString &ns, const QString &key)
    {
        Q_UNUSED(ns);
        Q_UNUSED(key);
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(value))));
    }
};

/// A current settings portal: ReadOne answers the plain value.
class FakePortal : public OldFakePortal
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public slots:
    // One variant layer fewer than the inherited Read, so a reader has to unwrap the two answers
    // differently.
    QDBusVariant ReadOne(const QString &ns, const QString &key)
    {
        Q_UNUSED(ns);
        Q_UNUSED(key);
        return QDBusVariant(QVariant::fromValue(value));
    }
};

class TestThemeStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void initialTheme_data();
    void initialTheme();
    void followsSystemOnlyUnderSystem_data();
    void followsSystemOnlyUnderSystem();
    void setThemePersists();
    void unknownStoredValueMovesOn();

    void portalInitialScheme_data();
    void portalInitialScheme();
    void portalFollowsChanges();
    void portalWithoutBus();

private:
    // These helpers are not slots, since Qt Test would run a private slot without arguments as a
    // test.
    bool startPrivateBus();
    void stopPrivateBus();
    void registerPortal(OldFakePortal *portal);
    void emitSettingChanged(const QString &ns, const QString &key, uint value);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PersistedStorage> m_storage;
    std::unique_ptr<QProcess> m_bus;
    QString m_busAddress;
    // Reused by each portal test: registerPortal() starts it and cleanup() stops it, so it is not
    // running when this object is destroyed, which QThread would treat as fatal.
    QThread m_portalThread;
};

void TestThemeStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage =
        std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(), m_dir->filePath("settings.ini"));
}

void TestThemeStore::cleanup()
{
    // Called after every test, including those that started no bus or were skipped, so it has to
    // cope with a missing process and an idle thread.
    stopPrivateBus();
    m_storage.reset();
    m_dir.reset();
}

// "theme" is the preference and "resolved" the theme in force. A missing or empty preference
// counts as "system", which takes the source's scheme, or dark if the source has none.
void TestThemeStore::initialTheme_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("nothing stored, system dark") << kAbsent << "dark"
                                                 << "system"
                                                 << "dark";
    QTest::newRow("nothing stored, system light") << kAbsent << "light"
                                                  << "system"
                                                  << "light";
    QTest::newRow("nothing stored, system unknown") << kAbsent << ""
                                                    << "system"
                                                    << "dark";
    QTest::newRow("empty stored") << ""
                                  << "light"
                                  << "system"
                                  << "light";
    QTest::newRow("system stored") << "system"
                                   << "light"
                                   << "system"
                                   << "light";
    QTest::newRow("light over dark system") << "light"
                                            << "dark"
                                            << "light"
                                            << "light";
    QTest::newRow("dark over light system") << "dark"
                                            << "light"
                                            << "dark"
                                            << "dark";
    // An unknown name is neither corrected nor refused: it comes out as preference and as theme in
    // force, whatever the system says.
    QTest::newRow("unknown value kept") << "sepia"
                                        << "light"
                                        << "sepia"
                                        << "sepia";
}

void TestThemeStore::initialTheme()
{
    QFETCH(QString, stored);
    QFETCH(QString, system);
    QFETCH(QString, theme);
    QFETCH(QString, resolved);

    if (stored != kAbsent)
        m_storage->setValue("brisko_theme", stored);
    FixedColorSchemeSource source(system);
    ThemeStore store(m_storage.get(), &source);
    QCOMPARE(store.theme(), theme);
    QCOMPARE(store.resolvedTheme(), resolved);
}

void TestThemeStore::followsSystemOnlyUnderSystem_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QStringList>("resolvedAfterEachSwitch"); // system: dark, light, unknown
    QTest::addColumn<int>("notices");

    // The source starts at light, so dark, light and unknown resolve to dark, light and dark,
    // which makes three changes. Under a fixed preference the same switches cause none.
    QTest::newRow("system") << "system" << QStringList { "dark", "light", "dark" } << 3;
    QTest::newRow("light") << "light" << QStringList { "light", "light", "light" } << 0;
    QTest::newRow("dark") << "dark" << QStringList { "dark", "dark", "dark" } << 0;
}

void TestThemeStore::followsSystemOnlyUnderSystem()
{
    QFETCH(QString, theme);
    QFETCH(QStringList, resolvedAfterEachSwitch);
    QFETCH(int, notices);

    m_storage->setValue("brisko_theme", theme);
    // Declared before the store, so it outlives the store that was given a pointer to it.
    FixedColorSchemeSource source("light");
    ThemeStore store(m_storage.get(), &source);
    QSignalSpy resolvedChanged(&store, &ThemeStore::resolvedThemeChanged);

    const QStringList switches { "dark", "light", "" };
    for (qsizetype i = 0; i < switches.size(); ++i) {
        source.setScheme(switches[i]);
        // The new value is expected as soon as setScheme() returns, without a turn of the event
        // loop.
        QCOMPARE(store.resolvedTheme(), resolvedAfterEachSwitch[i]);
    }
    QCOMPARE(resolvedChanged.count(), notices);
    QCOMPARE(store.theme(), theme);
}

void TestThemeStore::setThemePersists()
{
    FixedColorSchemeSource source("light");
    ThemeStore store(m_storage.get(), &source);
    QSignalSpy themeChanged(&store, &ThemeStore::themeChanged);
    QSignalSpy resolvedChanged(&store, &ThemeStore::resolvedThemeChanged);

    store.setTheme("dark");
    QCOMPARE(store.theme(), QString("dark"));
    QCOMPARE(store.resolvedTheme(), QString("dark"));
    QCOMPARE(m_storage->value("brisko_theme"), QString("dark"));
    store.setTheme("light");
    // The store began at light through the system, so going to dark and back to light makes two
    // changes.
    QCOMPARE(resolvedChanged.count(), 2);
    // Back to "system" on a light system: the preference changes, the theme in force does not.
    store.setTheme("system");
    QCOMPARE(themeChanged.count(), 3);
    QCOMPARE(resolvedChanged.count(), 2);

    store.setTheme("dark");
    // A second store on the same storage acts as another window: it must start from the saved
    // "dark" although the system is light.
    ThemeStore nextWindow(m_storage.get(), &source);
    QCOMPARE(nextWindow.theme(), QString("dark"));
}

void TestThemeStore::unknownStoredValueMovesOn()
{
    m_storage->setValue("brisko_theme", "sepia");
    FixedColorSchemeSource source("light");
    ThemeStore store(m_storage.get(), &source);
    // An unknown stored value does not stick: the first choice replaces it, both in the theme in
    // force and in storage.
    store.setTheme("system");
    QCOMPARE(store.resolvedTheme(), QString("light"));
    QCOMPARE(m_storage->value("brisko_theme"), QString("system"));
}

// --nofork keeps the daemon as a direct child that stopPrivateBus() can kill, and --print-address
// makes it write the address that is read here. Returns false if the program does not start or
// prints nothing within 5 seconds; the callers then skip their test.
bool TestThemeStore::startPrivateBus()
{
    m_bus = std::make_unique<QProcess>();
    m_bus->start("dbus-daemon", { "--session", "--nofork", "--nopidfile", "--print-address" });
    if (!m_bus->waitForStarted(5000) || !m_bus->waitForReadyRead(5000))
        return false;
    m_busAddress = QString::fromUtf8(m_bus->readLine()).trimmed();
    return !m_busAddress.isEmpty();
}

// Stops things in the reverse order of their start. When the thread finishes, the portal is
// deleted on it, and wait() makes sure this is over before the connections go.
void TestThemeStore::stopPrivateBus()
{
    if (m_portalThread.isRunning()) {
        m_portalThread.quit();
        m_portalThread.wait();
    }
    // Connections are kept by name for the whole process. Without this the next connectToBus()
    // with the same name would return the old connection to a dead bus.
    QDBusConnection::disconnectFromBus("portal-server");
    QDBusConnection::disconnectFromBus("portal-client");
    if (m_bus) {
        m_bus->kill();
        m_bus->waitForFinished();
        m_bus.reset();
    }
}

// Takes over the portal, which must be on the heap and without a parent: an object with a parent
// cannot change threads, and this one is deleted when the thread finishes.
void TestThemeStore::registerPortal(OldFakePortal *portal)
{
    QDBusConnection server = QDBusConnection::connectToBus(m_busAddress, "portal-server");
    QVERIFY(server.isConnected());
    // The portal answers from its own thread while the source blocks on its call.
    portal->moveToThread(&m_portalThread);
    connect(&m_portalThread, &QThread::finished, portal, &QObject::deleteLater);
    m_portalThread.start();
    QVERIFY(server.registerObject(kPortalPath, portal, QDBusConnection::ExportAllSlots));
    // The name is claimed last, so whoever finds the service on the bus also finds the object.
    QVERIFY(server.registerService(kPortalService));
}

// Sends through the connection that registerPortal() opened, so that must have run first. The
// fake's own value is not touched.
void TestThemeStore::emitSettingChanged(const QString &ns, const QString &key, uint value)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kSettings, "SettingChanged");
    signal << ns << key << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
    QVERIFY(QDBusConnection(QStringLiteral("portal-server")).send(signal));
}

void TestThemeStore::portalInitialScheme_data()
{
    QTest::addColumn<QString>("portal"); // "current", "old" or "none"
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("scheme");

    QTest::newRow("dark") << "current" << 1u << "dark";
    QTest::newRow("light") << "current" << 2u << "light";
    QTest::newRow("no preference is light") << "current" << 0u << "light";
    // A value other than 0, 1 or 2 gives an empty scheme, like a bus without a portal, whereas 0
    // gives light.
    QTest::newRow("unknown value") << "current" << 9u << "";
    // This fake has no ReadOne, so the source has to get the value through Read and take off both
    // variant layers.
    QTest::newRow("old portal, dark") << "old" << 1u << "dark";
    QTest::newRow("old portal, light") << "old" << 2u << "light";
    QTest::newRow("no portal") << "none" << 1u << "";
}

void TestThemeStore::portalInitialScheme()
{
    QFETCH(QString, portal);
    QFETCH(uint, value);
    QFETCH(QString, scheme);

    if (!startPrivateBus())
        QSKIP("A private D-Bus session bus could not be started.");
    if (portal != "none") {
        OldFakePortal *fake = portal == "old" ? new OldFakePortal : new FakePortal;
        fake->value = value;
        registerPortal(fake);
    }
    // A separate connection name makes the source a client of its own, so its call travels over
    // the bus to the fake.
    PortalColorSchemeSource source(QDBusConnection::connectToBus(m_busAddress, "portal-client"));
    QCOMPARE(source.systemScheme(), scheme);

    // What the window shows: an unanswerable system counts as dark.
    ThemeStore store(m_storage.get(), &source);
    QCOMPARE(store.resolvedTheme(), scheme.isEmpty() ? QString("dark") : scheme);
}

void TestThemeStore::portalFollowsChanges()
{
    if (!startPrivateBus())
        QSKIP("A private D-Bus session bus could not be started.");
    auto *fake = new FakePortal;
    fake->value = 2;
    registerPortal(fake);
    PortalColorSchemeSource source(QDBusConnection::connectToBus(m_busAddress, "portal-client"));
    ThemeStore store(m_storage.get(), &source);
    QCOMPARE(store.resolvedTheme(), QString("light"));
    QSignalSpy changed(&source, &ColorSchemeSource::changed);

    // The fake would still answer 2 for light, so the dark expected here has to come from the
    // value carried by the signal.
    emitSettingChanged("org.freedesktop.appearance", "color-scheme", 1);
    QTRY_COMPARE(store.resolvedTheme(), QString("dark"));
    QCOMPARE(changed.count(), 1);

    // Other settings are not the colour scheme.
    emitSettingChanged("org.freedesktop.appearance", "accent-color", 2);
    emitSettingChanged("org.gnome.desktop.interface", "color-scheme", 2);
    // The bus delivers one sender's signals in order, so once this one has taken effect the two
    // before it have been handled. The two changes counted are 1 to dark and 0 to light.
    emitSettingChanged("org.freedesktop.appearance", "color-scheme", 0);
    QTRY_COMPARE(store.resolvedTheme(), QString("light"));
    QCOMPARE(changed.count(), 2);
}

void TestThemeStore::portalWithoutBus()
{
    // A connection looked up under an unknown name is simply not connected. The source must accept
    // that and report no scheme, and since no private bus is needed this test is never skipped.
    PortalColorSchemeSource source(QDBusConnection(QStringLiteral("no-such-connection")));
    QCOMPARE(source.systemScheme(), QString());
    ThemeStore store(m_storage.get(), &source);
    QCOMPARE(store.resolvedTheme(), QString("dark"));
}

// No display is needed here either: the tests use only the event loop, processes and D-Bus.
QTEST_GUILESS_MAIN(TestThemeStore)
#include "tst_themestore.moc"
