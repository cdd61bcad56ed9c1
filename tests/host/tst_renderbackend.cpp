/*
 * Checks two static functions from tables: one looks for graphics devices in a folder given to it,
 * the other turns a refresh rate into a pause in milliseconds. Passing the folder in lets the
 * cases imitate machines with and without a GPU.
 */
#include "host/RenderBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Whether the machine has a GPU, read from a device folder laid out by each case, and how the
// software renderer is paced.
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
            // A trailing slash in the table stands for a folder, anything else for a file.
            if (entry.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir(dev.path()).mkpath(entry));
                continue;
            }
            // Opening a file does not create its parent folders. For nvidiactl the parent is the
            // temporary folder itself, and mkpath() succeeds on a folder that exists.
            QVERIFY(QDir(dev.path()).mkpath(QFileInfo(dev.filePath(entry)).path()));
            QFile file(dev.filePath(entry));
            // An empty ordinary file is enough, so detection goes by names and not by real device
            // nodes.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(RenderBackend::hasGpu(dev.path()), expected);
    }

    // The software renderer's pause between frames, from the screen's refresh rate.
    void frameIdleMs_data()
    {
        QTest::addColumn<qreal>("refreshRate");
        QTest::addColumn<int>("expected");
        // 1000 / 60 is 16.67 and the fraction is dropped, giving 16; likewise 144 Hz gives 6 from
        // 6.94.
        QTest::newRow("60 Hz") << qreal(60) << 16;
        QTest::newRow("59.94 Hz") << qreal(59.94) << 16;
        QTest::newRow("144 Hz") << qreal(144) << 6;
        QTest::newRow("30 Hz") << qreal(30) << 33;
        QTest::newRow("unknown") << qreal(0) << 16;
        // Taken literally, 1 Hz would mean a pause of 1000 ms; it gets the same 16 as an unknown
        // rate.
        QTest::newRow("nonsense") << qreal(1) << 16;
        // 1000 / 2000 is 0.5, which would drop to 0; the pause stays at least 1 ms.
        QTest::newRow("past 1 kHz") << qreal(2000) << 1;
    }

    void frameIdleMs()
    {
        QFETCH(qreal, refreshRate);
        QFETCH(int, expected);
        QCOMPARE(RenderBackend::frameIdleMs(refreshRate), expected);
    }
};

QTEST_GUILESS_MAIN(TstRenderBackend)
#include "tst_renderbackend.moc"
