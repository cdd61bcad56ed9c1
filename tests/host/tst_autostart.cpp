/*
 * Tests starting the program at login, through a registry backend and a desktop entry backend, and
 * the asynchronous Autostart front that wraps a backend. The registry tests run on FakeRegistry,
 * an in-memory table whose switches make reads or writes fail, so they need no real registry. The
 * desktop entry tests work on real files below a temporary folder that init() renews before each
 * test and each data row. Most tests change the state through a backend and then check both the
 * stored data and what isEnabled() makes of it.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "host/Autostart.h"
#include "host/AutostartReply.h"
#include "host/DesktopEntryAutostart.h"
#include "host/RegistryAutostart.h"

namespace {

// The user's registry hive as a table, with switches for the failures the real one can produce.
class FakeRegistry : public RegistryStore
{
public:
    // An empty result has two meanings, told apart by the error text: it is set when the key is
    // unreadable and left untouched when the value simply does not exist.
    std::optional<QByteArray> read(const QString &key, const QString &name, QString *error) const override
    {
        if (unreadable.contains(key)) {
            *error = QStringLiteral("Access is denied.");
            return std::nullopt;
        }
        const auto it = values.find(key + u'\\' + name);
        if (it == values.end())
            return std::nullopt;
        // Text is handed out as its raw UTF-16 bytes, two per code unit and without a terminator,
        // so "AB" gives 4 bytes. The byte array copies them, since the temporary string is gone
        // after this statement.
        return it->typeId() == QMetaType::QString
                   ? QByteArray(reinterpret_cast<const char *>(it->toString().utf16()), it->toString().size() * 2)
                   : it->toByteArray();
    }
    bool writeString(const QString &key, const QString &name, const QString &data, QString *error) override
    {
        return write(key, name, data, error);
    }
    bool writeBinary(const QString &key, const QString &name, const QByteArray &data, QString *error) override
    {
        return write(key, name, data, error);
    }
    bool remove(const QString &key, const QString &name, QString *error) override
    {
        // The access check comes first, so a read-only key reports denial even when the value is
        // missing. Removing a missing value is a failure too, with a different text.
        if (readOnly.contains(key)) {
            *error = QStringLiteral("Access is denied.");
            return false;
        }
        if (!values.remove(key + u'\\' + name)) {
            *error = QStringLiteral("The system cannot find the file specified.");
            return false;
        }
        return true;
    }
    // A key that does not exist counts as not writable, although write() would create it. A
    // backend has to ask here first if it must not create a key.
    bool canWrite(const QString &key) const override { return existingKeys.contains(key) && !readOnly.contains(key); }

    QVariant value(const QString &key, const QString &name) const { return values.value(key + u'\\' + name); }
    // Arranges the state behind the backend's back: it ignores readOnly and does not add the key
    // to existingKeys.
    void setValue(const QString &key, const QString &name, const QVariant &data)
    {
        values.insert(key + u'\\' + name, data);
    }

    // Keyed by key, backslash and value name. The variant keeps text and binary data apart, which
    // read() relies on.
    QHash<QString, QVariant> values;
    // Both keys exist from the start; a test takes one out to imitate a system without it.
    QSet<QString> existingKeys { RegistryAutostart::runKey, RegistryAutostart::approvalKey };
    // Keys listed here refuse writing and removing but can still be read.
    QSet<QString> readOnly;
    // Keys listed here fail on reading only; the other operations do not look at this set.
    QSet<QString> unreadable;

private:
    bool write(const QString &key, const QString &name, const QVariant &data, QString *error)
    {
        if (readOnly.contains(key)) {
            *error = QStringLiteral("Access is denied.");
            return false;
        }
        // Writing brings a missing key into being, so a write to a key that a test had removed
        // shows up as a stored value.
        existingKeys.insert(key);
        values.insert(key + u'\\' + name, data);
        return true;
    }
};

const QString kExecutable = QStringLiteral("C:\\Program Files\\Brisko\\brisko.exe");
// The path contains a space, so the registered command is the path in double quotes.
const QString kCommand = QStringLiteral("\"C:\\Program Files\\Brisko\\brisko.exe\"");

// Takes int values so that bytes above 0x7f, such as 0x9e, can be listed without a cast at each
// place; every value is cut to one byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (int value : values)
        data.append(char(value));
    return data;
}

} // namespace

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void registryIsEnabled_data();
    void registryIsEnabled();
    void registryEnableRegistersAndApproves();
    void registryEnableWithoutApprovalKey();
    void registryReEnableAfterSwitchedOffInSettings();
    void registryDisable();
    void registryDisableWithoutRegistrationFails();
    void registryFailuresCarryTheSystemText();

    void desktopEntryPathFollowsXdgConfigHome();
    void desktopEntryIsEnabled_data();
    void desktopEntryIsEnabled();
    void desktopEntryEnableWritesAnEntryThatStartsTheExecutable();
    void desktopEntryReEnableClearsTheDesktopsSwitch();
    void desktopEntryDisable();
    void desktopEntryFailuresAreReported();
    void execValueQuoting_data();
    void execValueQuoting();

    void executableToStart_data();
    void executableToStart();

    void repliesArriveAfterTheCallReturns();

private:
    // Replaced by init(), which also deletes the previous folder with its content, so no entry
    // leaks from one test into the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The layout below the folder is the one defaultEntryPath() has to produce when
    // XDG_CONFIG_HOME points at the folder; the path test compares the two.
    QString entryPath() const { return m_dir->filePath(QStringLiteral("autostart/app.brisko.Test.desktop")); }
    // The checks inside end only this helper when they fail; the calling test is marked as failed
    // but runs on.
    void writeEntry(const QByteArray &content);
};

void TestAutostart::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Being enabled takes a registration and an approval that does not object. The rows pin down which
// bytes object: a value under 8 bytes never does, and in a 12-byte value only the last 8 count. So
// { 3, 9, 9, 9 } followed by zeros is still on, while a value starting with 2 is off as soon as
// its last byte is 1.
void TestAutostart::registryIsEnabled_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QVariant>("approval"); // invalid: no approval value
    QTest::addColumn<bool>("enabled");

    QTest::newRow("no registration") << false << QVariant() << false;
    QTest::newRow("no registration, approved") << false << QVariant(RegistryAutostart::approvedValue()) << false;
    QTest::newRow("registered, no approval value") << true << QVariant() << true;
    QTest::newRow("approved by enable") << true << QVariant(RegistryAutostart::approvedValue()) << true;
    QTest::newRow("empty approval") << true << QVariant(QByteArray()) << true;
    QTest::newRow("approval shorter than 8 bytes") << true << QVariant(bytes({ 3, 0, 0, 0, 1, 2, 3 })) << true;
    QTest::newRow("8 zero bytes") << true << QVariant(QByteArray(8, '\0')) << true;
    QTest::newRow("switched off: non-zero tail")
        << true << QVariant(bytes({ 3, 0, 0, 0, 0x5a, 0x1c, 0x44, 0x2f, 0x9e, 0xd8, 0xd9, 0x01 })) << false;
    QTest::newRow("last byte non-zero") << true << QVariant(bytes({ 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 })) << false;
    QTest::newRow("non-zero only before the tail")
        << true << QVariant(bytes({ 3, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0 })) << true;
}

void TestAutostart::registryIsEnabled()
{
    QFETCH(bool, registered);
    QFETCH(QVariant, approval);
    QFETCH(bool, enabled);

    auto store = std::make_unique<FakeRegistry>();
    if (registered)
        store->setValue(RegistryAutostart::runKey, QStringLiteral("Brisko"), kCommand);
    // An invalid variant stores nothing at all, which differs from the row that stores an empty
    // byte array.
    if (approval.isValid())
        store->setValue(RegistryAutostart::approvalKey, QStringLiteral("Brisko"), approval);
    RegistryAutostart autostart(std::move(store), QStringLiteral("Brisko"), kExecutable);

    const auto result = autostart.isEnabled();
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.enabled, enabled);
}

void TestAutostart::registryEnableRegistersAndApproves()
{
    auto owned = std::make_unique<FakeRegistry>();
    // The backend takes ownership of the store, so this plain pointer is kept to look inside. It
    // is valid only as long as the backend lives.
    FakeRegistry *store = owned.get();
    RegistryAutostart autostart(std::move(owned), QStringLiteral("Brisko"), kExecutable);

    const auto result = autostart.enable();
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(store->value(RegistryAutostart::runKey, QStringLiteral("Brisko")).toString(), kCommand);
    // The bytes are spelled out instead of calling approvedValue(), so a change of that constant
    // is noticed here.
    QCOMPARE(store->value(RegistryAutostart::approvalKey, QStringLiteral("Brisko")).toByteArray(),
             bytes({ 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    QCOMPARE(autostart.isEnabled().enabled, true);
}

void TestAutostart::registryEnableWithoutApprovalKey()
{
    auto owned = std::make_unique<FakeRegistry>();
    FakeRegistry *store = owned.get();
    // Makes canWrite() false for the approval key. enable() must still succeed, by registering
    // alone.
    store->existingKeys.remove(RegistryAutostart::approvalKey);
    RegistryAutostart autostart(std::move(owned), QStringLiteral("Brisko"), kExecutable);

    const auto result = autostart.enable();
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(store->value(RegistryAutostart::runKey, QStringLiteral("Brisko")).toString(), kCommand);
    // The fake would have accepted the write and created the key, so a missing value shows that
    // enable() did not try.
    QVERIFY(!store->value(RegistryAutostart::approvalKey, QStringLiteral("Brisko")).isValid());
    QCOMPARE(autostart.isEnabled().enabled, true);
}

void TestAutostart::registryReEnableAfterSwitchedOffInSettings()
{
    auto owned = std::make_unique<FakeRegistry>();
    FakeRegistry *store = owned.get();
    RegistryAutostart autostart(std::move(owned), QStringLiteral("Brisko"), kExecutable);
    QVERIFY(autostart.enable().ok());

    // What Explorer writes when the user switches the entry off.
    store->setValue(RegistryAutostart::approvalKey, QStringLiteral("Brisko"),
                    bytes({ 3, 0, 0, 0, 0x5a, 0x1c, 0x44, 0x2f, 0x9e, 0xd8, 0xd9, 0x01 }));
    QCOMPARE(autostart.isEnabled().enabled, false);

    // Writing the registration again would not be enough, as the stored approval still says off;
    // enable() has to overwrite it as well.
    QVERIFY(autostart.enable().ok());
    QCOMPARE(store->value(RegistryAutostart::approvalKey, QStringLiteral("Brisko")).toByteArray(),
             RegistryAutostart::approvedValue());
    QCOMPARE(autostart.isEnabled().enabled, true);
}

void TestAutostart::registryDisable()
{
    auto owned = std::make_unique<FakeRegistry>();
    FakeRegistry *store = owned.get();
    RegistryAutostart autostart(std::move(owned), QStringLiteral("Brisko"), kExecutable);
    QVERIFY(autostart.enable().ok());

    const auto result = autostart.disable();
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.enabled, false);
    // The registration must be gone, not just overruled, while the approval stays. That leaves the
    // state of the row "no registration, approved", which reads as off.
    QVERIFY(!store->value(RegistryAutostart::runKey, QStringLiteral("Brisko")).isValid());
    // The approval value is Explorer's; disabling leaves it alone.
    QCOMPARE(store->value(RegistryAutostart::approvalKey, QStringLiteral("Brisko")).toByteArray(),
             RegistryAutostart::approvedValue());
    QCOMPARE(autostart.isEnabled().enabled, false);
}

void TestAutostart::registryDisableWithoutRegistrationFails()
{
    auto owned = std::make_unique<FakeRegistry>();
    FakeRegistry *store = owned.get();
    // An approval without a registration: the leftover must not make disable() believe there is
    // something to switch off.
    store->setValue(RegistryAutostart::approvalKey, QStringLiteral("Brisko"), RegistryAutostart::approvedValue());
    RegistryAutostart autostart(std::move(owned), QStringLiteral("Brisko"), kExecutable);

    const auto result = autostart.disable();
    QVERIFY(!result.ok());
    QVERIFY2(result.error.contains(QStringLiteral("not set to start")), qPrintable(result.error));
    // The approval put in above is still the only value, so the failed call neither removed nor
    // added anything.
    QCOMPARE(store->values.size(), 1);
}

void TestAutostart::registryFailuresCarryTheSystemText()
{
    {
        // Each block has a store of its own, so the switch set for one operation cannot disturb
        // the next.
        auto owned = std::make_unique<FakeRegistry>();
        owned->readOnly.insert(RegistryAutostart::runKey);
        RegistryAutostart autostart(std::move(owned), QStringLiteral("Brisko"), kExecutable);
        const auto result = autostart.enable();
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(QStringLiteral("Access is denied.")), qPrintable(result.error));
    }
    {
        auto owned = std::make_unique<FakeRegistry>();
        // The registration is needed so that disable() gets as far as the refused removal; without
        // it the error would be that nothing is registered. setValue() works whatever the order,
        // because it ignores readOnly.
        owned->setValue(RegistryAutostart::runKey, QStringLiteral("Brisko"), kCommand);
        owned->readOnly.insert(RegistryAutostart::runKey);
        RegistryAutostart autostart(std::move(owned), QStringLiteral("Brisko"), kExecutable);
        const auto result = autostart.disable();
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(QStringLiteral("Access is denied.")), qPrintable(result.error));
    }
    {
        auto owned = std::make_unique<FakeRegistry>();
        // A failed read has to come back as an error and not as a plain "off", which is what a
        // missing value means.
        owned->unreadable.insert(RegistryAutostart::runKey);
        RegistryAutostart autostart(std::move(owned), QStringLiteral("Brisko"), kExecutable);
        const auto result = autostart.isEnabled();
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(QStringLiteral("Access is denied.")), qPrintable(result.error));
    }
}

void TestAutostart::desktopEntryPathFollowsXdgConfigHome()
{
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    const QString path = DesktopEntryAutostart::defaultEntryPath(QStringLiteral("app.brisko.Test"));
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once and
    // later tests would see the changed variable.
    qputenv("XDG_CONFIG_HOME", previous);
    QCOMPARE(path, entryPath());
}

void TestAutostart::writeEntry(const QByteArray &content)
{
    // init() makes only the outer folder, so the autostart folder has to be created before the
    // file can be opened.
    QVERIFY(QDir().mkpath(QFileInfo(entryPath()).absolutePath()));
    QFile file(entryPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestAutostart::desktopEntryIsEnabled_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no entry
    QTest::addColumn<bool>("enabled");

    // A complete entry that counts as enabled by itself, so in each row built on it the added
    // lines alone decide the result.
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Brisko\nExec=\"/usr/bin/brisko\"\n";
    QTest::newRow("no entry") << QByteArray() << false;
    QTest::newRow("plain entry") << head << true;
    QTest::newRow("Hidden=true") << head + "Hidden=true\n" << false;
    QTest::newRow("Hidden=false") << head + "Hidden=false\n" << true;
    QTest::newRow("GNOME switch off") << head + "X-GNOME-Autostart-enabled=false\n" << false;
    QTest::newRow("GNOME switch on") << head + "X-GNOME-Autostart-enabled=true\n" << true;
    QTest::newRow("spaces around =") << head + "Hidden = true\n" << false;
    // Only keys in the [Desktop Entry] group count; the same Hidden=true below another group
    // header changes nothing.
    QTest::newRow("switch in another group") << head + "[Desktop Action New]\nHidden=true\n" << true;
    QTest::newRow("commented out") << head + "#Hidden=true\n" << true;
}

void TestAutostart::desktopEntryIsEnabled()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, enabled);

    // A null array means no file is written, so the backend meets a folder without any entry and
    // must report off without an error.
    if (!content.isNull())
        writeEntry(content);
    DesktopEntryAutostart autostart(entryPath(), QStringLiteral("Brisko"), QStringLiteral("/usr/bin/brisko"));
    const auto result = autostart.isEnabled();
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.enabled, enabled);
}

void TestAutostart::desktopEntryEnableWritesAnEntryThatStartsTheExecutable()
{
    // The space in the path tests the quoting of Exec. The autostart folder does not exist yet, so
    // enable() has to create it too.
    DesktopEntryAutostart autostart(entryPath(), QStringLiteral("Brisko"), QStringLiteral("/opt/Brisko App/brisko"));
    const auto result = autostart.enable();
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(result.enabled);

    QFile file(entryPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Splitting into lines makes the checks below match whole lines, so a key with extra text
    // after its value would not pass.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    QVERIFY(lines.contains("Name=Brisko"));
    QVERIFY(lines.contains("Exec=\"/opt/Brisko App/brisko\""));
    // The icon name equals the entry's file name without .desktop; that path is the only place
    // where the test passes this id.
    QVERIFY(lines.contains("Icon=app.brisko.Test"));
    QVERIFY(autostart.isEnabled().enabled);
}

void TestAutostart::desktopEntryReEnableClearsTheDesktopsSwitch()
{
    // Both switches are off and Exec is outdated, so enable() has to clear each switch and replace
    // the command.
    writeEntry("[Desktop Entry]\nType=Application\nExec=/old/path\nHidden=true\nX-GNOME-Autostart-enabled=false\n");
    DesktopEntryAutostart autostart(entryPath(), QStringLiteral("Brisko"), QStringLiteral("/usr/bin/brisko"));
    QCOMPARE(autostart.isEnabled().enabled, false);

    QVERIFY(autostart.enable().ok());
    QCOMPARE(autostart.isEnabled().enabled, true);
    QFile file(entryPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.contains("Exec=\"/usr/bin/brisko\"\n"));
    // The old command must be gone entirely, since a second Exec line beside the new one would
    // leave the entry ambiguous.
    QVERIFY(!content.contains("/old/path"));
}

void TestAutostart::desktopEntryDisable()
{
    DesktopEntryAutostart autostart(entryPath(), QStringLiteral("Brisko"), QStringLiteral("/usr/bin/brisko"));
    QVERIFY(autostart.enable().ok());

    const auto result = autostart.disable();
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Disabling deletes the file instead of writing Hidden=true into it.
    QVERIFY(!QFile::exists(entryPath()));
    QCOMPARE(autostart.isEnabled().enabled, false);

    // With the file gone there is nothing to switch off, and that is reported as a failure, as in
    // the registry backend. The message starts with the display name given to the constructor.
    const auto again = autostart.disable();
    QVERIFY(!again.ok());
    QVERIFY2(again.error.contains(QStringLiteral("Brisko is not set to start")), qPrintable(again.error));
}

void TestAutostart::desktopEntryFailuresAreReported()
{
    // A plain file where the autostart folder should be: nothing can be written below it.
    QFile blocker(m_dir->filePath(QStringLiteral("autostart")));
    // Opening for writing is what creates the empty file.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    DesktopEntryAutostart autostart(entryPath(), QStringLiteral("Brisko"), QStringLiteral("/usr/bin/brisko"));
    const auto result = autostart.enable();
    QVERIFY(!result.ok());
    // The error names the entry in the separators of the platform, so the expected path is
    // converted the same way.
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(entryPath())), qPrintable(result.error));
}

// The expected texts are raw strings, showing exactly what stands in the file. Two layers of
// escaping apply: quoting turns $ into \$, and the string rules of the entry format double that
// backslash, giving \\$. A single backslash is doubled twice and ends up as four. A percent sign
// is doubled because it starts a field code in Exec.
void TestAutostart::execValueQuoting_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("exec");

    QTest::newRow("plain") << "/usr/bin/brisko"
                           << R"("/usr/bin/brisko")";
    QTest::newRow("space") << "/opt/My Apps/brisko"
                           << R"("/opt/My Apps/brisko")";
    QTest::newRow("dollar") << "/home/$USER/brisko"
                            << R"("/home/\\$USER/brisko")";
    QTest::newRow("double quote") << R"(/opt/a"b/brisko)"
                                  << R"("/opt/a\\"b/brisko")";
    QTest::newRow("backtick") << "/opt/a`b/brisko"
                              << R"("/opt/a\\`b/brisko")";
    QTest::newRow("backslash") << R"(/opt/a\b/brisko)"
                               << R"("/opt/a\\\\b/brisko")";
    QTest::newRow("percent") << "/opt/100%/brisko"
                             << R"("/opt/100%%/brisko")";
}

void TestAutostart::execValueQuoting()
{
    QFETCH(QString, executable);
    QFETCH(QString, exec);
    QCOMPARE(DesktopEntryAutostart::execValue(executable), exec);
}

void TestAutostart::executableToStart_data()
{
    // Paths inside the test folder; an empty installed path means the build has no installed place.
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("expected");

    // The rule behind the rows: the installed path is chosen when it leads to the running file,
    // directly or through links, and otherwise the running path is kept. For example,
    // usr/local/bin/brisko links to the running usr/lib/brisko/brisko and is chosen, whereas
    // usr/bin/brisko is a different file from work/build/brisko and is not.
    QTest::newRow("runs installed") << "usr/bin/brisko"
                                    << "usr/bin/brisko"
                                    << "usr/bin/brisko";
    QTest::newRow("installed path through a linked folder") << "usr/bin/brisko"
                                                            << "bin/brisko"
                                                            << "bin/brisko";
    QTest::newRow("installed path is a link to the running file") << "usr/lib/brisko/brisko"
                                                                  << "usr/local/bin/brisko"
                                                                  << "usr/local/bin/brisko";
    QTest::newRow("runs from a build tree") << "work/build/brisko"
                                            << "usr/bin/brisko"
                                            << "work/build/brisko";
    // opt/brisko/brisko is never created by the test, so this row covers an installed path that
    // does not exist.
    QTest::newRow("not installed") << "work/build/brisko"
                                   << "opt/brisko/brisko"
                                   << "work/build/brisko";
    QTest::newRow("no installed place") << "work/build/brisko"
                                        << ""
                                        << "work/build/brisko";
}

void TestAutostart::executableToStart()
{
    QFETCH(QString, running);
    QFETCH(QString, installed);
    QFETCH(QString, expected);

    const QDir root(m_dir->path());
    // The same tree is built for every row. The files stay empty, as only their paths and identity
    // matter here.
    for (const QString &file : { QStringLiteral("usr/bin/brisko"), QStringLiteral("usr/lib/brisko/brisko"),
                                 QStringLiteral("work/build/brisko") }) {
        QVERIFY(root.mkpath(QFileInfo(root.filePath(file)).path()));
        QFile executable(root.filePath(file));
        QVERIFY(executable.open(QIODevice::WriteOnly));
    }
    // The folder has to exist before a link can be placed in it.
    QVERIFY(root.mkpath(QStringLiteral("usr/local/bin")));
    // The first argument is the target and the second the new link, so bin leads to usr/bin and
    // bin/brisko reaches the file usr/bin/brisko.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("usr/bin")), root.filePath(QStringLiteral("bin"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("usr/lib/brisko/brisko")),
                        root.filePath(QStringLiteral("usr/local/bin/brisko"))));

    // An empty path has to stay empty; joined to the root it would become the test folder itself
    // and no longer mean "no installed place".
    const auto inRoot = [&root](const QString &path) { return path.isEmpty() ? path : root.filePath(path); };
    QCOMPARE(Autostart::executableToStart(inRoot(running), inRoot(installed)), inRoot(expected));
}

void TestAutostart::repliesArriveAfterTheCallReturns()
{
    auto owned = std::make_unique<FakeRegistry>();
    Autostart autostart(std::make_unique<RegistryAutostart>(std::move(owned), QStringLiteral("Brisko"), kExecutable));

    // One call on the front object with its expected outcome; enabled matters only when the call
    // succeeds.
    struct Case {
        AutostartReply *(Autostart::*call)();
        bool succeeds;
        bool enabled;
    };
    // The order matters, since all calls share one store that starts empty: off, nothing to
    // disable, switched on, seen as on, then switched off.
    const Case cases[] = {
        { &Autostart::isEnabled, true, false }, { &Autostart::disable, false, false },
        { &Autostart::enable, true, true },     { &Autostart::isEnabled, true, true },
        { &Autostart::disable, true, false },
    };
    for (const Case &c : cases) {
        // The test never deletes the reply. The QPointer becomes null once the reply has been
        // destroyed, which is awaited below.
        QPointer<AutostartReply> reply = (autostart.*c.call)();
        QSignalSpy finished(reply.data(), &AutostartReply::finished);
        QSignalSpy failed(reply.data(), &AutostartReply::failed);
        // No event loop has run since the call, so no signal may have come yet. One sent inside
        // the call would have been missed by the spies and would fail the counts below.
        QCOMPARE(finished.size() + failed.size(), 0);

        // Runs the event loop until the reply is gone. The spies keep what they recorded, so they
        // can still be read after their sender is destroyed.
        QTRY_VERIFY(reply.isNull());
        // Exactly one of the two signals comes, and only once: finished carries the new state,
        // failed carries a text that must not be empty.
        QCOMPARE(finished.size(), c.succeeds ? 1 : 0);
        QCOMPARE(failed.size(), c.succeeds ? 0 : 1);
        if (c.succeeds)
            QCOMPARE(finished.first().first().toBool(), c.enabled);
        else
            QVERIFY(!failed.first().first().toString().isEmpty());
    }
}

// No window is needed, but the application object it creates supplies the event loop on which the
// replies depend.
QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
