// A long transfer history in a real window: the Transfers page builds only the rows in sight, a
// scroll to the end finds the oldest record with no gap on the way, and rows a scroll brings into
// sight are there at once rather than sliding in.

#include "TestDesktop.h"
#include "TestService.h"

#include "theme/Typography.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

namespace {

constexpr int Records = 150;

QString recordName(int number)
{
    return QStringLiteral("report-%1.pdf").arg(number, 3, 10, QLatin1Char('0'));
}

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class LongHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyRowsInSightAreBuilt();
    void scrollReachesTheOldestRecordWithoutGaps();

private:
    /// The history rows that overlap the page area's view, top to bottom.
    QList<QQuickItem *> rowsInSight() const;

    TestService m_service;
    TestService::Account m_ann;
    std::unique_ptr<Desktop> m_desktop;
    QQuickItem *m_pageArea = nullptr;
};

void LongHistoryTest::initTestCase()
{
    Typography::installApplicationFonts();
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
    const TestService::Account ben = m_service.registerUser(QStringLiteral("ben"));
    m_service.befriend(m_ann, ben);
    for (int number = 1; number <= Records; ++number)
        QVERIFY(m_service
                    .request("POST", QStringLiteral("/transfers/initiate"), ben.token,
                             QJsonObject { { "receiverId", m_ann.id },
                                           { "fileName", recordName(number) },
                                           { "fileSize", 1000 * number } })
                    .status
                == 201);

    m_desktop = std::make_unique<Desktop>(m_service.baseUrl());
    QCOMPARE(m_desktop->host->start(), QString());
    QVERIFY(QTest::qWaitForWindowExposed(m_desktop->window()));
    QVERIFY(m_desktop->signIn(m_ann));
    m_desktop->context()->navigation()->push(QStringLiteral("/transfers"));
    QVERIFY(m_desktop->await(QStringLiteral("historyRow")));
    m_pageArea = m_desktop->visible(QStringLiteral("pageArea"));
    QVERIFY(m_pageArea);
}

void LongHistoryTest::cleanupTestCase()
{
    m_desktop.reset();
}

QList<QQuickItem *> LongHistoryTest::rowsInSight() const
{
    const QRectF view = sceneRect(m_pageArea);
    QList<QQuickItem *> rows;
    for (QQuickItem *row : findItems(m_desktop->window()->contentItem(), QStringLiteral("historyRow"))) {
        if (row->isVisible() && sceneRect(row).intersects(view))
            rows << row;
    }
    std::sort(rows.begin(), rows.end(),
              [](QQuickItem *a, QQuickItem *b) { return sceneRect(a).y() < sceneRect(b).y(); });
    return rows;
}

void LongHistoryTest::onlyRowsInSightAreBuilt()
{
    const QList<QQuickItem *> built = findItems(m_desktop->window()->contentItem(), QStringLiteral("historyRow"));
    QVERIFY2(built.size() < Records / 3, qPrintable(QStringLiteral("%1 rows built").arg(built.size())));
    // The newest record leads, as the service orders them.
    const QList<QQuickItem *> rows = rowsInSight();
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.first()->property("fileName").toString(), recordName(Records));
}

void LongHistoryTest::scrollReachesTheOldestRecordWithoutGaps()
{
    const qreal contentHeight = m_pageArea->property("contentHeight").toReal();
    const qreal viewHeight = m_pageArea->height();
    QVERIFY(contentHeight > 10 * viewHeight);

    // Down a view at a time, as a user pages through; each view is filled edge to edge.
    QString lastSeen;
    for (qreal contentY = 0; lastSeen != recordName(1); contentY += viewHeight) {
        QVERIFY2(contentY < contentHeight, "the oldest record was never shown");
        m_pageArea->setProperty("contentY", std::min(contentY, contentHeight - viewHeight));
        QTest::qWait(50);
        const QList<QQuickItem *> rows = rowsInSight();
        QVERIFY(!rows.isEmpty());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QQuickItem *row = rows.at(i);
            QCOMPARE(row->opacity(), 1.0);
            if (i > 0)
                QCOMPARE(sceneRect(row).top(), sceneRect(rows.at(i - 1)).bottom());
        }
        const QRectF view = sceneRect(m_pageArea);
        if (rows.last()->property("fileName").toString() != recordName(1))
            QVERIFY(sceneRect(rows.last()).bottom() >= view.bottom());
        lastSeen = rows.last()->property("fileName").toString();
    }
    QVERIFY(findItems(m_desktop->window()->contentItem(), QStringLiteral("historyRow")).size() < Records / 3);
}

QTEST_MAIN(LongHistoryTest)
#include "tst_longhistory.moc"
