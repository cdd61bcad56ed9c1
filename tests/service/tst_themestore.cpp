#include <QtTest>
class TestThemeStore : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestThemeStore)
#include "tst_themestore.moc"
