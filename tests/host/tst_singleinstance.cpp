#include "host/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void laterStartHandsOver();
    void otherFoldersRunSideBySide();
    void leftoversOfAProcessThatIsGoneAreTakenOver();
    void holderThatDoesNotListenIsReported();
    void onlyTheRequestIsHeard();

private:
    QString dataFolder(const QString &name) const { return m_data.filePath(name); }
    QString socketFolder() const { return m_sockets.path(); }
    static QString onlySocketIn(const QString &folder)
    {
        const QStringList names = QDir(folder).entryList(QDir::System | QDir::Files);
        return names.size() == 1 ? QDir(folder).filePath(names.first()) : QString();
    }

    QTemporaryDir m_data;
    QTemporaryDir m_sockets;
};

void SingleInstanceTest::laterStartHandsOver()
{
    SingleInstance first(dataFolder(QStringLiteral("one")), socketFolder());
    QCOMPARE(first.claim(), SingleInstance::Claim::Running);
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance later(dataFolder(QStringLiteral("one")), socketFolder());
    QCOMPARE(later.claim(), SingleInstance::Claim::HandedOver);
    QCOMPARE(later.runningProcess(), QCoreApplication::applicationPid());
    QVERIFY(asked.wait());
    QCOMPARE(asked.size(), 1);
}

void SingleInstanceTest::otherFoldersRunSideBySide()
{
    SingleInstance one(dataFolder(QStringLiteral("alice")), socketFolder());
    SingleInstance other(dataFolder(QStringLiteral("bob")), socketFolder());
    QCOMPARE(one.claim(), SingleInstance::Claim::Running);
    QCOMPARE(other.claim(), SingleInstance::Claim::Running);
}

void SingleInstanceTest::leftoversOfAProcessThatIsGoneAreTakenOver()
{
    const QString folder = dataFolder(QStringLiteral("crashed"));
    QTemporaryDir sockets;
    QString socketPath;
    {
        SingleInstance earlier(folder, sockets.path());
        QCOMPARE(earlier.claim(), SingleInstance::Claim::Running);
        socketPath = onlySocketIn(sockets.path());
        QVERIFY(!socketPath.isEmpty());
    }
    // A process that died in the folder: its lock names it, and a file stands where it listened.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QFile lock(QDir(folder).filePath(QStringLiteral("instance.lock")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QStringLiteral("%1\nbrisko\n%2\n").arg(pid).arg(QSysInfo::machineHostName()).toUtf8());
    lock.close();
    QFile leftover(socketPath);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance next(folder, sockets.path());
    QCOMPARE(next.claim(), SingleInstance::Claim::Running);
    QSignalSpy asked(&next, &SingleInstance::activationRequested);
    SingleInstance later(folder, sockets.path());
    QCOMPARE(later.claim(), SingleInstance::Claim::HandedOver);
    QVERIFY(asked.wait());
}

void SingleInstanceTest::holderThatDoesNotListenIsReported()
{
    const QString folder = dataFolder(QStringLiteral("silent"));
    QVERIFY(QDir().mkpath(folder));
    QLockFile held(QDir(folder).filePath(QStringLiteral("instance.lock")));
    QVERIFY(held.tryLock(0));

    SingleInstance later(folder, socketFolder());
    QCOMPARE(later.claim(), SingleInstance::Claim::Unanswered);
    QCOMPARE(later.runningProcess(), QCoreApplication::applicationPid());
}

void SingleInstanceTest::onlyTheRequestIsHeard()
{
    QTemporaryDir sockets;
    SingleInstance first(dataFolder(QStringLiteral("strict")), sockets.path());
    QCOMPARE(first.claim(), SingleInstance::Claim::Running);
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    QLocalSocket stranger;
    stranger.connectToServer(onlySocketIn(sockets.path()));
    QVERIFY(stranger.waitForConnected(1000));
    stranger.write("quit\n");
    QVERIFY(stranger.waitForBytesWritten());
    // Hung up on, and nothing shown.
    QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(asked.size(), 0);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
