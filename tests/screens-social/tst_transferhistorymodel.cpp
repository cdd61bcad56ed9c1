#include "TestService.h"
#include "TestContext.h"

#include "screens/history/TransferHistoryModel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
QList<TransferRecord> parseArray(const char *json)
{
    return TransferRecord::listFromJson(QJsonDocument::fromJson(json).array());
}

QString initiate(TestService &service, const TestService::Account &from, const TestService::Account &to,
                 const QString &fileName)
{
    const auto answer = service.request("POST", QStringLiteral("/transfers/initiate"), from.token,
                                        QJsonObject { { "receiverId", to.id },
                                                      { "fileName", fileName },
                                                      { "fileSize", 2048 },
                                                      { "fileType", "text/plain" } });
    return answer.body.toObject().value("transfer").toObject().value("id").toString();
}
} // namespace

class TestTransferHistoryModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void counters_data();
    void counters();
    void metaText_data();
    void metaText();
    void loadsCountsAndFilters();
    void countsOnlyTheFirst200();
    void failedLoadShowsNothing();

private:
    TestService m_service;
};

void TestTransferHistoryModel::initTestCase()
{
    qputenv("TZ", "UTC");
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
}

void TestTransferHistoryModel::counters_data()
{
    QTest::addColumn<QList<TransferRecord>>("history");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("completed");

    QTest::newRow("empty") << QList<TransferRecord>() << 0 << 0 << 0 << 0;
    QTest::newRow("one sent, completed") << parseArray(R"([{"senderId":"me","receiverId":"b","status":"completed"}])")
                                         << 1 << 1 << 0 << 1;
    QTest::newRow("one received, pending")
        << parseArray(R"([{"senderId":"b","receiverId":"me","status":"pending"}])") << 1 << 0 << 1 << 0;
    QTest::newRow("to oneself counts both ways")
        << parseArray(R"([{"senderId":"me","receiverId":"me","status":"completed"}])") << 1 << 1 << 1 << 1;
    QTest::newRow("unknown status is neither")
        << parseArray(R"([{"senderId":"me","receiverId":"b","status":"archived"}])") << 1 << 1 << 0 << 0;
    QTest::newRow("ids compare as exact text")
        << parseArray(R"([{"senderId":"ME","receiverId":"me ","status":"Completed"}])") << 1 << 0 << 0 << 0;
    QTest::newRow("mixed") << parseArray(R"([{"senderId":"me","receiverId":"b","status":"completed"},
                          {"senderId":"c","receiverId":"me","status":"failed"},
                          {"senderId":"me","receiverId":"c","status":"declined"},
                          {"senderId":"b","receiverId":"me","status":"completed"}])")
                           << 4 << 2 << 2 << 2;
}

void TestTransferHistoryModel::counters()
{
    QFETCH(QList<TransferRecord>, history);
    QFETCH(int, total);
    QFETCH(int, sent);
    QFETCH(int, received);
    QFETCH(int, completed);

    const auto counters = TransferHistoryModel::countersOf(history, QStringLiteral("me"));
    QCOMPARE(counters.total, total);
    QCOMPARE(counters.sent, sent);
    QCOMPARE(counters.received, received);
    QCOMPARE(counters.completed, completed);
}

void TestTransferHistoryModel::metaText_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    QTest::newRow("outgoing, afternoon") << QByteArray(
        R"({"senderId":"me","receiverId":"b","receiver":{"username":"bob"},
                          "fileSize":1536,"createdAt":"2025-03-05T14:07:00.000Z"})")
                                         << us << QStringLiteral("To bob · 1.5 KB · Mar 5, 02:07 PM");
    QTest::newRow("incoming, morning") << QByteArray(R"({"senderId":"b","receiverId":"me","sender":{"username":"bob"},
                          "fileSize":512,"createdAt":"2025-11-23T09:05:00.000Z"})")
                                       << us << QStringLiteral("From bob · 512 B · Nov 23, 09:05 AM");
    QTest::newRow("24-hour locale puts the day first")
        << QByteArray(R"({"senderId":"b","receiverId":"me","sender":{"username":"bob"},
                          "fileSize":512,"createdAt":"2025-03-05T14:07:00.000Z"})")
        << uk << QStringLiteral("From bob · 512 B · 5 Mar, 14:07");
    QTest::newRow("to oneself reads as outgoing")
        << QByteArray(R"({"senderId":"me","receiverId":"me","sender":{"username":"ann"},"receiver":{"username":"ann"},
                          "fileSize":0,"createdAt":"2025-03-05T14:07:00.000Z"})")
        << us << QStringLiteral("To ann · 0 B · Mar 5, 02:07 PM");
    QTest::newRow("other party missing") << QByteArray(
        R"({"senderId":"b","receiverId":"me","fileSize":512,"createdAt":"2025-03-05T14:07:00.000Z"})")
                                         << us << QStringLiteral("From unknown user · 512 B · Mar 5, 02:07 PM");
}

void TestTransferHistoryModel::metaText()
{
    QFETCH(QByteArray, record);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);

    const QJsonObject object = QJsonDocument::fromJson(record).object();
    QVERIFY(!object.isEmpty());
    QCOMPARE(TransferHistoryModel::metaText(TransferRecord::fromJson(object), QStringLiteral("me"), locale), expected);
}

void TestTransferHistoryModel::loadsCountsAndFilters()
{
    const auto ann = m_service.registerUser(QStringLiteral("hist_ann"));
    const auto bob = m_service.registerUser(QStringLiteral("hist_bob"));
    m_service.befriend(ann, bob);
    const QString first = initiate(m_service, ann, bob, QStringLiteral("a1.txt"));
    initiate(m_service, ann, bob, QStringLiteral("a2.txt"));
    initiate(m_service, ann, bob, QStringLiteral("a3.txt"));
    initiate(m_service, bob, ann, QStringLiteral("b1.txt"));
    initiate(m_service, bob, ann, QStringLiteral("b2.txt"));
    QCOMPARE(m_service
                 .request("PATCH", QStringLiteral("/transfers/") + first, bob.token,
                          QJsonObject { { "status", "completed" } })
                 .status,
             200);

    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(ann));
    TransferHistoryModel model;
    // The tabs filter the rows in place: every change must be announced as the list view expects.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setContext(&window);
    model.classBegin();
    model.componentComplete();
    QVERIFY(model.loading());
    QCOMPARE(model.total(), 0);
    QTRY_VERIFY(!model.loading());

    const auto checkCounters = [&model] {
        QCOMPARE(model.total(), 5);
        QCOMPARE(model.sent(), 3);
        QCOMPARE(model.received(), 2);
        QCOMPARE(model.completed(), 1);
    };
    checkCounters();
    QCOMPARE(model.count(), 5);

    const struct {
        const char *filter;
        int rows;
        bool outgoing;
        const char *prefix;
    } tabs[] = { { "sent", 3, true, "To hist_bob" }, { "received", 2, false, "From hist_bob" } };
    for (const auto &tab : tabs) {
        model.setFilter(QString::fromLatin1(tab.filter));
        QCOMPARE(model.count(), tab.rows);
        QCOMPARE(model.rowCount(), tab.rows);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            QCOMPARE(index.data(TransferHistoryModel::OutgoingRole).toBool(), tab.outgoing);
            QCOMPARE(index.data(TransferHistoryModel::OtherUserRole).value<User>().username, bob.username);
            QVERIFY(index.data(TransferHistoryModel::MetaRole).toString().startsWith(QLatin1String(tab.prefix)));
        }
        checkCounters();
    }
    model.setFilter(QStringLiteral("all"));
    QCOMPARE(model.count(), 5);
}

void TestTransferHistoryModel::countsOnlyTheFirst200()
{
    const auto ann = m_service.registerUser(QStringLiteral("many_ann"));
    const auto bob = m_service.registerUser(QStringLiteral("many_bob"));
    m_service.befriend(ann, bob);
    for (int i = 0; i < 201; ++i)
        QVERIFY(!initiate(m_service, ann, bob, QStringLiteral("f%1.bin").arg(i)).isEmpty());

    TestContext window(m_service.baseUrl());
    QVERIFY(window.signIn(ann));
    TransferHistoryModel model;
    model.setContext(&window);
    model.componentComplete();
    QTRY_VERIFY(!model.loading());
    QCOMPARE(model.total(), 200);
    QCOMPARE(model.sent(), 200);
    QCOMPARE(model.count(), 200);
}

void TestTransferHistoryModel::failedLoadShowsNothing()
{
    TestService stopped;
    QVERIFY(stopped.start());
    const auto ann = stopped.registerUser(QStringLiteral("gone_ann"));
    TestContext window(stopped.baseUrl());
    QVERIFY(window.signIn(ann));
    stopped.stop();

    TransferHistoryModel model;
    model.setContext(&window);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".+")));
    model.componentComplete();
    QTRY_VERIFY(!model.loading());
    QCOMPARE(model.total(), 0);
    QCOMPARE(model.count(), 0);
}

QTEST_GUILESS_MAIN(TestTransferHistoryModel)
#include "tst_transferhistorymodel.moc"
