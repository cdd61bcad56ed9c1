#include <QtTest>
class TestSessionStore : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_sessionstore.moc"
