#include "host/RenderBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Whether the machine has a GPU, read from a device folder laid out by each case.
class TstRenderBackend : public QObject
{
    Q_OBJECT

private slots:
    void hasGpu_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no dri folder") << QStringList {} << false;
        QTest::newRow("empty dri folder") << QStringList { QStringLiteral("dri/") } << false;
        QTest::newRow("only a by-path folder") << QStringList { QStringLiteral("dri/by-path/") } << false;
        QTest::newRow("render node") << QStringList { QStringLiteral("dri/renderD128") } << true;
        QTest::newRow("card") << QStringList { QStringLiteral("dri/card0") } << true;
        QTest::newRow("nvidia without dri") << QStringList { QStringLiteral("nvidiactl") } << true;
        QTest::newRow("other devices") << QStringList { QStringLiteral("null"), QStringLiteral("fb0") } << false;
    }

    void hasGpu()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, expected);
        QTemporaryDir dev;
        QVERIFY(dev.isValid());
        for (const QString &entry : entries) {
            if (entry.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir(dev.path()).mkpath(entry));
                continue;
            }
            QVERIFY(QDir(dev.path()).mkpath(QFileInfo(dev.filePath(entry)).path()));
            QFile file(dev.filePath(entry));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(RenderBackend::hasGpu(dev.path()), expected);
    }
};

QTEST_GUILESS_MAIN(TstRenderBackend)
#include "tst_renderbackend.moc"
