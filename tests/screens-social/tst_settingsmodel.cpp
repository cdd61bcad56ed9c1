#include "host/Autostart.h"
#include "host/AutostartBackend.h"

#include "screens/settings/SettingsModel.h"
#include "service/BuildInfo.h"
#include "service/ColorSchemeSource.h"
#include "service/ThemeStore.h"
#include "shell/AppContext.h"
#include "transfer/DownloadFolder.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// A registration back-end that records each call and answers as the test arranged: with the
// state it holds, or with `refusal` when one is set. The host's Autostart hands its answers over
// on a later turn of the event loop, so until the test lets events run the host is "slow".
class ScriptedBackend : public AutostartBackend
{
public:
    QStringList calls;
    bool enabled = false;
    QString refusal;

    Result isEnabled() override { return answer(QStringLiteral("isEnabled"), enabled); }
    Result enable() override { return answer(QStringLiteral("enable"), true); }
    Result disable() override { return answer(QStringLiteral("disable"), false); }

private:
    Result answer(const QString &call, bool state)
    {
        calls.append(call);
        if (!refusal.isEmpty())
            return Result::failure(refusal);
        enabled = state;
        return Result::state(state);
    }
};

// The host's own registration object over a scripted back-end, and a window context holding it.
struct ScriptedHost {
    ScriptedBackend *backend = new ScriptedBackend;
    Autostart autostart { std::unique_ptr<AutostartBackend>(backend) };
    AppContext context { AppContext::Parts { .autostart = &autostart } };
};

class TestSettingsModel : public QObject
{
    Q_OBJECT

private slots:
    void serverCardForOwnersAndDevelopers_data();
    void serverCardForOwnersAndDevelopers();
    void aboutCard();
    void themeFollowsStore();
    void firstQuery_data();
    void firstQuery();
    void switchFlipsOnSuccessOnly_data();
    void switchFlipsOnSuccessOnly();
    void clicksWaitForRunningRequest();
    void noHostMeansOffAndUsable();
    void refusingHost();
    void closedScreenIgnoresLateAnswer();
    void downloadFolderTakesOnlyWritableFolders_data();
    void downloadFolderTakesOnlyWritableFolders();

private:
    void openScreen(SettingsModel &model, AppContext *context)
    {
        model.setContext(context);
        model.classBegin();
        model.componentComplete();
    }
};

void TestSettingsModel::serverCardForOwnersAndDevelopers_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("shown");

    QTest::newRow("owner") << QStringLiteral("owner") << true;
    QTest::newRow("dev_admin") << QStringLiteral("dev_admin") << true;
    QTest::newRow("moderator") << QStringLiteral("moderator") << false;
    QTest::newRow("user") << QStringLiteral("user") << false;
    QTest::newRow("nobody") << QString() << false;
}

void TestSettingsModel::serverCardForOwnersAndDevelopers()
{
    QFETCH(QString, role);
    QFETCH(bool, shown);

    SettingsModel model;
    model.setRole(role);
    QCOMPARE(model.showsServer(), shown);
    QCOMPARE(model.serviceUrl(), BuildInfo::serviceUrl());
}

void TestSettingsModel::aboutCard()
{
    SettingsModel model;
    QCOMPARE(model.versionText(), QStringLiteral("Brisko v1.0.0"));
    QVERIFY(model.aboutText().startsWith(
        QLatin1String("A modern peer-to-peer file transfer platform. Send files instantly to your friends. ")));
    QVERIFY(model.aboutText().contains(QLatin1String("C++")));
    QVERIFY(model.aboutText().contains(QLatin1String("Qt")));
    QVERIFY(model.donationUrl().isValid());
    QCOMPARE(model.donationUrl().scheme(), QStringLiteral("https"));
}

void TestSettingsModel::themeFollowsStore()
{
    FixedColorSchemeSource source(QStringLiteral("light"));
    ThemeStore store(nullptr, &source);
    AppContext context({ .themeStore = &store });
    SettingsModel model;
    model.setContext(&context);
    QCOMPARE(model.theme(), QStringLiteral("system"));

    QSignalSpy changes(&model, &SettingsModel::themeChanged);
    model.chooseTheme(QStringLiteral("dark"));
    QCOMPARE(store.theme(), QStringLiteral("dark"));
    QCOMPARE(model.theme(), QStringLiteral("dark"));

    // A change made elsewhere (the sidebar's button) moves the active option at once.
    store.setTheme(QStringLiteral("light"));
    QCOMPARE(model.theme(), QStringLiteral("light"));
    QCOMPARE(changes.count(), 2);

    model.chooseTheme(QStringLiteral("light"));
    QCOMPARE(model.theme(), QStringLiteral("light"));
}

void TestSettingsModel::firstQuery_data()
{
    QTest::addColumn<int>("outcome"); // 1 enabled, 0 disabled, -1 failure
    QTest::addColumn<bool>("on");

    QTest::newRow("enabled") << 1 << true;
    QTest::newRow("disabled") << 0 << false;
    QTest::newRow("query fails") << -1 << false;
}

void TestSettingsModel::firstQuery()
{
    QFETCH(int, outcome);
    QFETCH(bool, on);

    ScriptedHost host;
    host.backend->enabled = outcome == 1;
    if (outcome < 0)
        host.backend->refusal = QStringLiteral("no host");
    SettingsModel model;
    openScreen(model, &host.context);
    QCOMPARE(host.backend->calls, QStringList { "isEnabled" });
    QVERIFY(model.checking());

    model.toggleStartWithSession(); // disabled while checking
    QCOMPARE(host.backend->calls.size(), 1);

    QTRY_VERIFY(!model.checking());
    QCOMPARE(model.startWithSession(), on);
}

void TestSettingsModel::switchFlipsOnSuccessOnly_data()
{
    QTest::addColumn<bool>("initiallyOn");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("expectedCall");
    QTest::addColumn<bool>("finallyOn");

    QTest::newRow("enable succeeds") << false << true << QStringLiteral("enable") << true;
    QTest::newRow("enable fails") << false << false << QStringLiteral("enable") << false;
    QTest::newRow("disable succeeds") << true << true << QStringLiteral("disable") << false;
    QTest::newRow("disable fails") << true << false << QStringLiteral("disable") << true;
}

void TestSettingsModel::switchFlipsOnSuccessOnly()
{
    QFETCH(bool, initiallyOn);
    QFETCH(bool, succeeds);
    QFETCH(QString, expectedCall);
    QFETCH(bool, finallyOn);

    ScriptedHost host;
    host.backend->enabled = initiallyOn;
    SettingsModel model;
    openScreen(model, &host.context);
    QTRY_VERIFY(!model.checking());
    QCOMPARE(model.startWithSession(), initiallyOn);

    if (!succeeds) {
        host.backend->refusal = QStringLiteral("access denied");
        QTest::ignoreMessage(QtWarningMsg, "Autostart toggle error: access denied");
    }
    model.toggleStartWithSession();
    QCOMPARE(host.backend->calls.last(), expectedCall);
    QVERIFY(model.switching());
    QTRY_VERIFY(!model.switching());
    QCOMPARE(model.startWithSession(), finallyOn);
}

void TestSettingsModel::clicksWaitForRunningRequest()
{
    ScriptedHost host;
    SettingsModel model;
    openScreen(model, &host.context);
    QTRY_VERIFY(!model.checking());

    // Three quick clicks while the host has not answered: one request, and the switch ends as the host is.
    model.toggleStartWithSession();
    model.toggleStartWithSession();
    model.toggleStartWithSession();
    QCOMPARE(host.backend->calls, (QStringList { "isEnabled", "enable" }));
    QTRY_VERIFY(!model.switching());
    QVERIFY(model.startWithSession());

    model.toggleStartWithSession();
    QCOMPARE(host.backend->calls.last(), QStringLiteral("disable"));
    QTRY_VERIFY(!model.switching());
    QVERIFY(!model.startWithSession());
}

void TestSettingsModel::noHostMeansOffAndUsable()
{
    AppContext withoutHost(AppContext::Parts {});
    SettingsModel model;
    openScreen(model, &withoutHost);
    QVERIFY(!model.checking());
    QVERIFY(!model.startWithSession());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Autostart toggle error: ")));
    model.toggleStartWithSession();
    QVERIFY(!model.startWithSession());
    QVERIFY(!model.switching());
}

void TestSettingsModel::refusingHost()
{
    ScriptedHost host;
    host.backend->refusal = QStringLiteral("access denied");
    SettingsModel model;
    openScreen(model, &host.context);
    QTRY_VERIFY(!model.checking());
    QVERIFY(!model.startWithSession());
    QTest::ignoreMessage(QtWarningMsg, "Autostart toggle error: access denied");
    model.toggleStartWithSession();
    QTRY_VERIFY(!model.switching());
    QVERIFY(!model.startWithSession());
    QVERIFY(!host.backend->enabled);
}

void TestSettingsModel::closedScreenIgnoresLateAnswer()
{
    ScriptedHost host;
    auto model = std::make_unique<SettingsModel>();
    openScreen(*model, &host.context);
    QTRY_VERIFY(!model->checking());
    model->toggleStartWithSession();
    model.reset();
    QTest::qWait(50); // the answer arrives and reaches nothing
    QCOMPARE(host.backend->calls.size(), 2);
}

void TestSettingsModel::downloadFolderTakesOnlyWritableFolders_data()
{
    QTest::addColumn<QString>("chosen"); // relative to a scratch folder, or absolute
    QTest::addColumn<QString>("error"); // the start of the error; empty when the folder is taken

    QTest::newRow("writable folder") << "elsewhere" << QString();
    QTest::newRow("folder with spaces") << "My Files" << QString();
    QTest::newRow("missing folder") << "gone"
                                    << "%1 is not a folder.";
    QTest::newRow("a file") << "note.txt"
                            << "%1 is not a folder.";
    // No file can be created there, whoever runs the test.
    QTest::newRow("read-only file system") << "/proc"
                                           << "Files cannot be saved in %1: ";
    QTest::newRow("not a local folder") << "https://example.invalid/files"
                                        << "Choose a folder on this computer.";
}

void TestSettingsModel::downloadFolderTakesOnlyWritableFolders()
{
    QFETCH(QString, chosen);
    QFETCH(QString, error);

    QTemporaryDir scratch;
    QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("Downloads")));
    QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("elsewhere")));
    QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("My Files")));
    QFile note(scratch.filePath(QStringLiteral("note.txt")));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.close();
    DownloadFolder downloads;
    downloads.setPath(scratch.filePath(QStringLiteral("Downloads")));
    AppContext context({ .downloads = &downloads });
    SettingsModel model;
    model.setContext(&context);
    QCOMPARE(model.downloadFolder(), QDir::toNativeSeparators(downloads.path()));

    const bool remote = chosen.startsWith(QLatin1String("https:"));
    const QString path = chosen.startsWith(u'/') || remote ? chosen : scratch.filePath(chosen);
    const QUrl url = remote ? QUrl(chosen) : QUrl::fromLocalFile(path);
    QSignalSpy folderChanges(&model, &SettingsModel::downloadFolderChanged);
    const QString before = downloads.path();
    QCOMPARE(model.chooseDownloadFolder(url), error.isEmpty());
    if (error.isEmpty()) {
        QCOMPARE(downloads.path(), path);
        QCOMPARE(model.downloadFolder(), QDir::toNativeSeparators(path));
        QCOMPARE(folderChanges.size(), 1);
        QCOMPARE(model.downloadFolderError(), QString());
        // The write check leaves nothing behind.
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    } else {
        QCOMPARE(downloads.path(), before);
        QCOMPARE(folderChanges.size(), 0);
        const QString expected =
            error.contains(QLatin1String("%1")) ? error.arg(QDir::toNativeSeparators(path)) : error;
        QVERIFY2(model.downloadFolderError().startsWith(expected), qPrintable(model.downloadFolderError()));
        // A good choice afterwards clears the error.
        QVERIFY(model.chooseDownloadFolder(QUrl::fromLocalFile(scratch.filePath(QStringLiteral("elsewhere")))));
        QCOMPARE(model.downloadFolderError(), QString());
    }
}

QTEST_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
