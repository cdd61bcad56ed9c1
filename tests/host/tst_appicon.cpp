#include <QImage>
#include <QImageReader>
#include <QTest>

#include <algorithm>

#include "host/AppIcon.h"

// The Windows program icon (icons/brisko.ico, packed by scripts/render-icons) is built on another
// machine than the one that renders it, so it is checked here against the renders the windows use.
class TestAppIcon : public QObject
{
    Q_OBJECT

private slots:
    void windowsIconCarriesEveryRender();
};

void TestAppIcon::windowsIconCarriesEveryRender()
{
    QImageReader reader(QStringLiteral(BRISKO_ICONS_DIR "/brisko.ico"), "ico");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));

    QList<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage frame = reader.read();
        QVERIFY2(!frame.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(frame.width(), frame.height());
        const QImage render(QStringLiteral(":/icons/brisko-%1.png").arg(frame.width()));
        QVERIFY2(!render.isNull(), qPrintable(QStringLiteral("no %1 px render").arg(frame.width())));
        QCOMPARE(frame.convertToFormat(QImage::Format_ARGB32), render.convertToFormat(QImage::Format_ARGB32));
        sizes.append(frame.width());
    }
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, AppIcon::sizes());
}

QTEST_GUILESS_MAIN(TestAppIcon)
#include "tst_appicon.moc"
