// Sign-in and registration view-models: the form's own checks, the screens' rules, the error
// banner texts and the busy guard, against the real service, a recording server and a closed port.

#include "RecordingServer.h"
#include "TestService.h"
#include "TestContext.h"

#include "screens/auth/RegisterModel.h"
#include "screens/auth/SignInModel.h"
#include "shell/Navigation.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Drives the sign-in and registration models without any QML: a test fills the fields through
// their setters, calls submit() and watches busy, the hint, the error text and the navigation
// path. A form the model refuses is judged right after submit(), while an accepted one needs the
// event loop, so those tests wait until busy drops or the path changes. Tables of rows feed the
// tests that differ in input or in the peer that answers. One service and one registered account
// serve the whole run, so tests that need a fresh account use a name of their own.
class AuthScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Qt Test calls a slot ending in _data first and then runs its partner once per row, so the
    // two names must stay in step.
    void signInFormChecks_data();
    void signInFormChecks();
    void signInSucceeds();
    void signInErrors_data();
    void signInErrors();
    void signInOneCallPerDoublePress();
    void signInHeldBackShowsTheServiceText();

    void registerLiveRules_data();
    void registerLiveRules();
    void registerUsernameStopsAt20();
    void registerSubmission_data();
    void registerSubmission();
    void registerSucceeds();
    void registerErrors_data();
    void registerErrors();

private:
    // Accounts stay registered from one test to the next, so a name used for a successful
    // registration cannot be used again in this run.
    TestService m_service;
    TestService::Account m_ann;
};

// When a check fails here, Qt Test skips the remaining tests, so they can rely on a running
// service and a registered ann. The token check makes a failed registration show up here and not
// as a puzzling sign-in error later.
void AuthScreensTest::initTestCase()
{
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
    QVERIFY(!m_ann.token.isEmpty());
}

void AuthScreensTest::signInFormChecks_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("hintField");

    // Both fields are wrong, yet the hint goes to the e-mail: the fields are checked from top to
    // bottom and the first failure wins.
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "email";
    QTest::newRow("no e-mail") << ""
                               << "password1"
                               << "email";
    QTest::newRow("no @") << "ann.brisko.test"
                          << "password1"
                          << "email";
    QTest::newRow("nothing after @") << "ann@"
                                     << "password1"
                                     << "email";
    // Text stands on both sides of the @ here, so the space alone must get the address refused.
    QTest::newRow("space in address") << "ann @brisko.test"
                                      << "password1"
                                      << "email";
    QTest::newRow("no password") << "ann@brisko.test"
                                 << ""
                                 << "password";
    // One character below the limit: 7 are refused here, while the 8 of "12345678" in the second
    // half of the test are accepted.
    QTest::newRow("7-character password") << "ann@brisko.test"
                                          << "1234567"
                                          << "password";
}

// Submits a bad form and then a good one against the same server. That the bad form sent nothing
// follows from the final count: had it sent a request, the total would be 2 and not 1.
void AuthScreensTest::signInFormChecks()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, hintField);

    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({ 401, R"({"error":"Invalid email or password"})" });
    // Declared before the model, which is given its address, so that the model is destroyed first.
    // The other tests that use a context keep this order too.
    TestContext window(server.baseUrl());
    SignInModel model;
    model.setContext(&window);
    // The spy has to exist before submit(), because the hint is already counted right after that
    // call, with no event loop in between.
    QSignalSpy hints(&model, &SignInModel::hintShown);

    model.setEmail(email);
    model.setPassword(password);
    model.submit();
    QCOMPARE(model.hintField(), hintField);
    QVERIFY(!model.hintText().isEmpty());
    QCOMPARE(hints.count(), 1);
    QVERIFY(!model.busy());
    QCOMPARE(model.error(), QString());

    // A valid form afterwards makes the first request the server ever sees.
    model.setEmail(QStringLiteral("ann@brisko.test"));
    model.setPassword(QStringLiteral("12345678"));
    QCOMPARE(model.hintField(), QString()); // editing takes the hint away
    model.submit();
    QVERIFY(server.waitForRequests(1));
    // Waiting for the refusal to arrive lets the whole exchange end before the requests are
    // counted.
    QTRY_VERIFY(!model.busy());
    QCOMPARE(server.requests().size(), 1);
}

// Checks the whole way from the form to the session. busy must be up as soon as submit() returns,
// since that is what guards against a second press, and must be down again by the time the
// dashboard path is seen.
void AuthScreensTest::signInSucceeds()
{
    TestContext window(m_service.baseUrl(), { .startPath = QStringLiteral("/login") });
    Navigation &navigation = *window.navigation();
    SignInModel model;
    model.setContext(&window);
    QSignalSpy busy(&model, &SignInModel::busyChanged);

    model.setEmail(m_ann.email);
    model.setPassword(m_ann.password);
    model.submit();
    QVERIFY(model.busy());
    QTRY_COMPARE(navigation.path(), QStringLiteral("/dashboard"));
    QVERIFY(!model.busy());
    // Two changes are one rise and one fall; a higher count would mean that busy flickered during
    // the sign-in.
    QCOMPARE(busy.count(), 2);
    QCOMPARE(window.session()->user().username, m_ann.username);
    QCOMPARE(model.error(), QString());
}

void AuthScreensTest::signInErrors_data()
{
    QTest::addColumn<QString>("peer"); // "service", "closed" or "no body"
    QTest::addColumn<QString>("error");

    // The expected text is written out here because it comes from the service and the banner must
    // pass it on unchanged. The next two rows have no service text to show, so they expect the
    // model's own constant.
    QTest::newRow("refused by the service") << "service"
                                            << "Invalid email or password";
    QTest::newRow("no connection") << "closed" << SignInModel::FallbackError;
    QTest::newRow("answer without a body") << "no body" << SignInModel::FallbackError;
}

// Three ways to fail must end alike: busy drops, a banner shows, the path stays at the sign-in
// page and the typed values survive.
void AuthScreensTest::signInErrors()
{
    QFETCH(QString, peer);
    QFETCH(QString, error);

    RecordingServer server;
    QVERIFY(server.listen());
    // Status 500 with an empty body gives the model nothing to quote. This server is started for
    // each row but is addressed just in the "no body" one.
    server.setAnswer({ 500, "" });
    // A peer name other than "service" or "closed" falls through to the recording server, so a
    // misspelt row would silently test the empty answer.
    const QString url = peer == "service"  ? m_service.baseUrl()
                        : peer == "closed" ? TestService::closedPortUrl()
                                           : server.baseUrl();
    TestContext window(url, { .startPath = QStringLiteral("/login") });
    Navigation &navigation = *window.navigation();
    SignInModel model;
    model.setContext(&window);

    model.setEmail(m_ann.email);
    model.setPassword(QStringLiteral("wrong-password"));
    model.submit();
    QTRY_VERIFY(!model.busy());
    QCOMPARE(model.error(), error);
    QCOMPARE(navigation.path(), QStringLiteral("/login"));
    // The fields stay as typed, and editing them keeps the banner.
    QCOMPARE(model.email(), m_ann.email);
    QCOMPARE(model.password(), QStringLiteral("wrong-password"));
    model.setPassword(QStringLiteral("another-try"));
    QCOMPARE(model.error(), error);
}

// After repeated failures the service holds the account back, and says for how long; the banner
// shows its words as they are, even for the right password.
void AuthScreensTest::signInHeldBackShowsTheServiceText()
{
    // The hold sticks to an account, so this test uses one of its own; holding back ann would
    // break other sign-ins in the run.
    const TestService::Account held = m_service.registerUser(QStringLiteral("heldback"));
    int status = 0;
    // The wrong passwords go straight to the service, past the model. The loop ends at the first
    // 429, so the test does not depend on the exact number of tries the service allows, as long as
    // it is at most 20.
    for (int i = 0; i < 20 && status != 429; ++i)
        status = m_service
                     .request("POST", QStringLiteral("/auth/login"), {},
                              QJsonObject { { "email", held.email }, { "password", "wrong-password" } })
                     .status;
    QCOMPARE(status, 429);

    TestContext window(m_service.baseUrl(), { .startPath = QStringLiteral("/login") });
    Navigation &navigation = *window.navigation();
    SignInModel model;
    model.setContext(&window);
    model.setEmail(held.email);
    model.setPassword(held.password);
    model.submit();
    QTRY_VERIFY(!model.busy());
    // The number of seconds depends on timing, so it is matched as digits. The anchors at both
    // ends make sure that nothing is added around the service's words.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^Too many attempts — try again in \\d+ s$")).match(model.error()).hasMatch(),
        qPrintable(model.error()));
    QCOMPARE(navigation.path(), QStringLiteral("/login"));
}

// Presses twice without returning to the event loop, so the second submit() meets a model that is
// still busy and must do nothing.
void AuthScreensTest::signInOneCallPerDoublePress()
{
    RecordingServer server;
    QVERIFY(server.listen());
    server.setAnswer({ 200, "", true });
    TestContext window(server.baseUrl());
    SignInModel model;
    model.setContext(&window);
    model.setEmail(m_ann.email);
    model.setPassword(m_ann.password);

    model.submit();
    model.submit();
    QVERIFY(server.waitForRequests(1));
    // A second request would have been written right behind the first.
    QTest::qWait(200);
    QCOMPARE(server.requests().size(), 1);
    // The call has to be still open here. Had it ended earlier, busy would be down and the count
    // above would say less about the guard.
    QVERIFY(model.busy());
}

void AuthScreensTest::registerLiveRules_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("usernameValid");
    QTest::addColumn<bool>("passwordsMatch");

    QTest::newRow("all fine") << "new_user-1"
                              << "password1"
                              << "password1" << true << true;
    // This row and the next pin the lower limit of the name: 2 characters fail, 3 pass.
    QTest::newRow("2 characters") << "ab"
                                  << "password1"
                                  << "password1" << false << true;
    QTest::newRow("3 characters") << "abc"
                                  << "password1"
                                  << "password1" << true << true;
    QTest::newRow("20 characters") << QString(20, 'x') << "password1"
                                   << "password1" << true << true;
    QTest::newRow("space") << "new user"
                           << "password1"
                           << "password1" << false << true;
    QTest::newRow("dot") << "new.user"
                         << "password1"
                         << "password1" << false << true;
    // A letter in the wider sense is not enough: "ë" makes a name of otherwise fitting length
    // invalid.
    QTest::newRow("non-ASCII letter") << "nëw_user"
                                      << "password1"
                                      << "password1" << false << true;
    QTest::newRow("empty name") << ""
                                << "password1"
                                << "password1" << false << true;
    QTest::newRow("confirmation differs") << "new_user"
                                          << "password1"
                                          << "password2" << true << false;
    QTest::newRow("confirmation before password") << "new_user"
                                                  << ""
                                                  << "password1" << true << false;
    // Two empty passwords are equal as strings but must not count as matching; otherwise an
    // untouched form would look ready on this point.
    QTest::newRow("both empty") << "new_user"
                                << ""
                                << "" << true << false;
}

// The rules are read straight from the setters' results, with no context set and no submit(), so
// they must work without a service. The last check ties them together: the form can be sent when
// both rules hold, as with "abc" and two equal passwords, and not when one fails, as with "ab".
void AuthScreensTest::registerLiveRules()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(bool, usernameValid);
    QFETCH(bool, passwordsMatch);

    RegisterModel model;
    // The confirmation goes in first, as a user may type it.
    model.setConfirmation(confirmation);
    model.setUsername(username);
    model.setPassword(password);
    QCOMPARE(model.usernameValid(), usernameValid);
    QCOMPARE(model.passwordsMatch(), passwordsMatch);
    QCOMPARE(model.canSubmit(), usernameValid && passwordsMatch);
}

// The field never holds more than 20 characters. Setting 21 after 20 leaves the same text and must
// not signal a change, hence the count of 1. As both strings consist of the same letter, cutting
// the text and refusing it would both pass.
void AuthScreensTest::registerUsernameStopsAt20()
{
    RegisterModel model;
    QSignalSpy changed(&model, &RegisterModel::usernameChanged);
    model.setUsername(QString(20, 'a'));
    model.setUsername(QString(21, 'a'));
    QCOMPARE(model.username(), QString(20, 'a'));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.usernameMaxLength(), 20);
}

// A refusal shows in one of two ways: as a hint at a field or as an error text. The rows expect
// exactly one of them and leave the other empty.
void AuthScreensTest::registerSubmission_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("hintField");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty form") << ""
                                << ""
                                << ""
                                << ""
                                << "email"
                                << "";
    QTest::newRow("bad e-mail") << "someone"
                                << "new_user"
                                << "password1"
                                << "password1"
                                << "email"
                                << "";
    // Too short a name gives a hint at its field, while a name with a forbidden character, as in
    // the last row, gives the error text.
    QTest::newRow("2-character name") << "n@brisko.test"
                                      << "ab"
                                      << "password1"
                                      << "password1"
                                      << "username"
                                      << "";
    // Password and confirmation agree here, so the length alone is what stops the form.
    QTest::newRow("short password") << "n@brisko.test"
                                    << "new_user"
                                    << "pass"
                                    << "pass"
                                    << "password"
                                    << "";
    // The confirmation is too short and also differs from the password. The hint is expected and
    // the mismatch text is not, so the length checks come before the comparison.
    QTest::newRow("short confirmation") << "n@brisko.test"
                                        << "new_user"
                                        << "password1"
                                        << "pass"
                                        << "confirmation"
                                        << "";
    // Both the name and the confirmation are wrong, and the mismatch is what gets reported; this
    // row fixes that order.
    QTest::newRow("mismatch and bad name: password first") << "n@brisko.test"
                                                           << "bad name"
                                                           << "password1"
                                                           << "password2"
                                                           << "" << RegisterModel::MismatchError;
    QTest::newRow("bad name") << "n@brisko.test"
                              << "bad.name"
                              << "password1"
                              << "password1"
                              << "" << RegisterModel::UsernameError;
}

void AuthScreensTest::registerSubmission()
{
    QFETCH(QString, email);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, hintField);
    QFETCH(QString, error);

    RecordingServer server;
    QVERIFY(server.listen());
    // The server gets no answer to give, since none of these forms may reach it.
    TestContext window(server.baseUrl());
    RegisterModel model;
    model.setContext(&window);
    model.setEmail(email);
    model.setUsername(username);
    model.setPassword(password);
    model.setConfirmation(confirmation);

    model.submit();
    QCOMPARE(model.hintField(), hintField);
    QCOMPARE(model.error(), error);
    QVERIFY(!model.busy());
    // A request sent by mistake would need the event loop to arrive; without this pause the count
    // would be 0 whatever the model did.
    QTest::qWait(100);
    QCOMPARE(server.requests().size(), 0);
}

// The mixed-case name and the two different kinds of text in the fields make a swapped or altered
// argument visible in the session's user.
void AuthScreensTest::registerSucceeds()
{
    TestContext window(m_service.baseUrl(), { .startPath = QStringLiteral("/register") });
    Navigation &navigation = *window.navigation();
    RegisterModel model;
    model.setContext(&window);

    model.setEmail(QStringLiteral("Bea@Brisko.test"));
    model.setUsername(QStringLiteral("Bea_2"));
    model.setPassword(QStringLiteral("bea-password"));
    model.setConfirmation(QStringLiteral("bea-password"));
    model.submit();
    QVERIFY(model.busy());
    // The form itself is valid at this point, so it is the running call that blocks another
    // submission.
    QVERIFY(!model.canSubmit());
    QTRY_COMPARE(navigation.path(), QStringLiteral("/dashboard"));
    QVERIFY(!model.busy());
    // Sent as typed: the arguments reached the service in their places.
    QCOMPARE(window.session()->user().username, QStringLiteral("Bea_2"));
}

void AuthScreensTest::registerErrors_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("error");

    // The e-mail address is new and the name is ann's, so the name is the one thing the service
    // can object to.
    QTest::newRow("name taken") << "service"
                                << "This username is already taken";
    QTest::newRow("no connection") << "closed" << RegisterModel::FallbackError;
}

// Uses the same valid form for both rows, so the outcome depends on the peer alone.
void AuthScreensTest::registerErrors()
{
    QFETCH(QString, peer);
    QFETCH(QString, error);

    TestContext window(peer == "service" ? m_service.baseUrl() : TestService::closedPortUrl());
    RegisterModel model;
    model.setContext(&window);
    model.setEmail(QStringLiteral("other@brisko.test"));
    model.setUsername(m_ann.username);
    model.setPassword(QStringLiteral("password1"));
    model.setConfirmation(QStringLiteral("password1"));
    model.submit();
    QTRY_VERIFY(!model.busy());
    QCOMPARE(model.error(), error);
    QCOMPARE(model.username(), m_ann.username);
    // After a failure the unchanged form can be sent again; a busy flag left standing would block
    // it.
    QVERIFY(model.canSubmit());
}

// The models need an event loop but no windows, so a core application is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(AuthScreensTest)
#include "tst_authscreens.moc"
