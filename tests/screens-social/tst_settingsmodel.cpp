#include "host/Autostart.h"
#include "host/AutostartBackend.h"

#include "screens/settings/SettingsModel.h"
#include "service/BuildInfo.h"
#include "service/ColorSchemeSource.h"
#include "service/ThemeStore.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// A pending host answer that the test completes by hand, as a slow host would.
class FakeAutostartReply : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void finished(bool enabled);
    void failed(const QString &error);
};

// The host's registration as the screen sees it: three calls, each answered later through its reply.
class FakeAutostart : public QObject
{
    Q_OBJECT
public:
    QStringList calls;
    QPointer<FakeAutostartReply> pending;

    Q_INVOKABLE FakeAutostartReply *isEnabled() { return call(QStringLiteral("isEnabled")); }
    Q_INVOKABLE FakeAutostartReply *enable() { return call(QStringLiteral("enable")); }
    Q_INVOKABLE FakeAutostartReply *disable() { return call(QStringLiteral("disable")); }

    void answer(bool enabled)
    {
        emit pending->finished(enabled);
        pending->deleteLater();
    }
    void refuse(const QString &error)
    {
        emit pending->failed(error);
        pending->deleteLater();
    }

private:
    FakeAutostartReply *call(const QString &name)
    {
        calls.append(name);
        pending = new FakeAutostartReply(this);
        return pending;
    }
};

// A registration back-end that refuses every change, for the host's own Autostart object.
class RefusingBackend : public AutostartBackend
{
public:
    Result isEnabled() override { return Result::failure(QStringLiteral("not available")); }
    Result enable() override { return Result::failure(QStringLiteral("access denied")); }
    Result disable() override { return Result::failure(QStringLiteral("access denied")); }
};

// A registration back-end kept in memory.
class MemoryBackend : public AutostartBackend
{
public:
    bool enabled = false;
    Result isEnabled() override { return Result::state(enabled); }
    Result enable() override { enabled = true; return Result::state(true); }
    Result disable() override { enabled = false; return Result::state(false); }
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
    void hostAutostartObject();
    void closedScreenIgnoresLateAnswer();

private:
    void openScreen(SettingsModel &model, QObject *autostart)
    {
        model.setAutostart(autostart);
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
    SettingsModel model;
    model.setThemeStore(&store);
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

    FakeAutostart host;
    SettingsModel model;
    openScreen(model, &host);
    QCOMPARE(host.calls, QStringList{"isEnabled"});
    QVERIFY(model.checking());

    model.toggleStartWithSession(); // disabled while checking
    QCOMPARE(host.calls.size(), 1);

    if (outcome < 0)
        host.refuse(QStringLiteral("no host"));
    else
        host.answer(outcome == 1);
    QVERIFY(!model.checking());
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

    FakeAutostart host;
    SettingsModel model;
    openScreen(model, &host);
    host.answer(initiallyOn);

    model.toggleStartWithSession();
    QCOMPARE(host.calls.last(), expectedCall);
    QVERIFY(model.switching());
    if (succeeds) {
        host.answer(finallyOn);
    } else {
        QTest::ignoreMessage(QtWarningMsg, "Autostart toggle error: access denied");
        host.refuse(QStringLiteral("access denied"));
    }
    QVERIFY(!model.switching());
    QCOMPARE(model.startWithSession(), finallyOn);
}

void TestSettingsModel::clicksWaitForRunningRequest()
{
    FakeAutostart host;
    SettingsModel model;
    openScreen(model, &host);
    host.answer(false);

    // Three quick clicks while the host is slow: one request, and the switch ends as the host is.
    model.toggleStartWithSession();
    model.toggleStartWithSession();
    model.toggleStartWithSession();
    QCOMPARE(host.calls, (QStringList{"isEnabled", "enable"}));
    host.answer(true);
    QVERIFY(model.startWithSession());

    model.toggleStartWithSession();
    QCOMPARE(host.calls.last(), QStringLiteral("disable"));
    host.answer(false);
    QVERIFY(!model.startWithSession());
}

void TestSettingsModel::noHostMeansOffAndUsable()
{
    SettingsModel model;
    openScreen(model, nullptr);
    QVERIFY(!model.checking());
    QVERIFY(!model.startWithSession());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Autostart toggle error: ")));
    model.toggleStartWithSession();
    QVERIFY(!model.startWithSession());
    QVERIFY(!model.switching());
}

void TestSettingsModel::hostAutostartObject()
{
    // The host's own registration object, with a refusing and then a working back-end.
    Autostart refusing(std::make_unique<RefusingBackend>());
    SettingsModel first;
    openScreen(first, &refusing);
    QTRY_VERIFY(!first.checking());
    QVERIFY(!first.startWithSession());
    QTest::ignoreMessage(QtWarningMsg, "Autostart toggle error: access denied");
    first.toggleStartWithSession();
    QTRY_VERIFY(!first.switching());
    QVERIFY(!first.startWithSession());

    auto backend = std::make_unique<MemoryBackend>();
    MemoryBackend *memory = backend.get();
    Autostart working(std::move(backend));
    SettingsModel second;
    openScreen(second, &working);
    QTRY_VERIFY(!second.checking());
    second.toggleStartWithSession();
    QTRY_VERIFY(second.startWithSession());
    QVERIFY(memory->enabled);
}

void TestSettingsModel::closedScreenIgnoresLateAnswer()
{
    FakeAutostart host;
    auto model = std::make_unique<SettingsModel>();
    openScreen(*model, &host);
    host.answer(false);
    model->toggleStartWithSession();
    model.reset();
    host.answer(true); // reaches nothing
    QCOMPARE(host.calls.size(), 2);
}

QTEST_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
