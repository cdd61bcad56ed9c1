/*
 * Checks which addresses a link opener passes to the system and what it returns. A lambda stands
 * in for the system and records each URL, so the table can compare both the result of open() and
 * what was really handed over.
 */
#include <QSignalSpy>
#include <QTest>

#include "host/LinkOpener.h"

class TestLinkOpener : public QObject
{
    Q_OBJECT

private slots:
    void handsOnOnlyWebMailAndPhoneLinks_data();
    void handsOnOnlyWebMailAndPhoneLinks();
    void reportsWhenTheSystemCannotOpen();
};

void TestLinkOpener::handsOnOnlyWebMailAndPhoneLinks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("handedOn");

    QTest::newRow("http") << "http://example.org/page" << true;
    QTest::newRow("https") << "https://example.org/a?b=c#d" << true;
    // QUrl turns the scheme into lower case when parsing, so this counts as https.
    QTest::newRow("upper-case scheme") << "HTTPS://example.org/" << true;
    QTest::newRow("mailto") << "mailto:someone@example.org" << true;
    QTest::newRow("tel") << "tel:+15551234567" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.org/file" << false;
    QTest::newRow("custom handler") << "steam://run/1" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
    // Has no scheme at all, as has the empty address below; both are refused.
    QTest::newRow("relative path") << "/etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
    // Begins with "http" but is another scheme, so matching on the first letters would wrongly let
    // it through.
    QTest::newRow("scheme look-alike") << "httpx://example.org" << false;
}

void TestLinkOpener::handsOnOnlyWebMailAndPhoneLinks()
{
    QFETCH(QString, address);
    QFETCH(bool, handedOn);

    QList<QUrl> opened;
    LinkOpener opener(nullptr, [&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    if (!handedOn)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused to open a link"));

    QCOMPARE(opener.open(QUrl(address)), handedOn);
    // A refused link must not reach the system at all; returning false is not enough.
    QCOMPARE(opened.size(), handedOn ? 1 : 0);
    if (handedOn)
        QCOMPARE(opened.first(), QUrl(address));
}

// An allowed link that the system turns down also gives false, so callers see one result for both
// kinds of failure.
void TestLinkOpener::reportsWhenTheSystemCannotOpen()
{
    LinkOpener opener(nullptr, [](const QUrl &) { return false; });
    QVERIFY(!opener.open(QUrl(QStringLiteral("https://example.org"))));
}

QTEST_GUILESS_MAIN(TestLinkOpener)
#include "tst_linkopener.moc"
