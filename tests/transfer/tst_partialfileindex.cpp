// The kept parts of broken-off receptions: usable only while their file holds what was recorded,
// kept across runs, and swept after a week.

#include "transfer/PartialFileIndex.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>

namespace {

bool writeBytes(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'k')) == size;
}

} // namespace

class PartialFileIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void usableOnlyWhileTheFileHoldsWhatWasRecorded_data();
    void usableOnlyWhileTheFileHoldsWhatWasRecorded();
    void survivesARestart();
    void partGivenUpWhileRenamedIsRemoved();
    void sweepRemovesPartsOlderThanAWeek();
    void recoversWhatAKilledReceptionLeft_data();
    void recoversWhatAKilledReceptionLeft();

private:
    PartialFileIndex::Entry part(const QString &id, qint64 held, const QDateTime &keptAt = QDateTime::currentDateTimeUtc())
    {
        return { id, QStringLiteral("sender-1"), QStringLiteral("movie.mkv"), 1000, held,
                 m_dir.filePath(QStringLiteral(".brisko-%1.resume").arg(id)), keptAt };
    }
    QString indexPath() const { return m_dir.filePath(QStringLiteral("partial-files.json")); }

    QTemporaryDir m_dir;
};

void PartialFileIndexTest::usableOnlyWhileTheFileHoldsWhatWasRecorded_data()
{
    QTest::addColumn<qint64>("onDisk"); // -1: no file
    QTest::addColumn<bool>("usable");
    QTest::newRow("as kept") << qint64(400) << true;
    QTest::newRow("grown since") << qint64(450) << false;
    QTest::newRow("shrunk since") << qint64(10) << false;
    QTest::newRow("gone") << qint64(-1) << false;
}

void PartialFileIndexTest::usableOnlyWhileTheFileHoldsWhatWasRecorded()
{
    QFETCH(qint64, onDisk);
    QFETCH(bool, usable);
    const QString id = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    PartialFileIndex index(indexPath());
    const PartialFileIndex::Entry entry = part(id, 400);
    if (onDisk >= 0)
        QVERIFY(writeBytes(entry.path, onDisk));
    index.add(entry);
    QCOMPARE(index.usable(id).has_value(), usable);
    QVERIFY(index.entry(id).has_value());
    QVERIFY(!index.usable(QStringLiteral("unknown")).has_value());
}

void PartialFileIndexTest::survivesARestart()
{
    const PartialFileIndex::Entry entry = part(QStringLiteral("kept"), 300);
    QVERIFY(writeBytes(entry.path, 300));
    {
        PartialFileIndex index(indexPath());
        index.add(entry);
    }
    PartialFileIndex reopened(indexPath());
    const std::optional<PartialFileIndex::Entry> found = reopened.usable(QStringLiteral("kept"));
    QVERIFY(found.has_value());
    QCOMPARE(found->bytesHeld, 300);
    QCOMPARE(found->senderId, QStringLiteral("sender-1"));
    QCOMPARE(found->fileName, QStringLiteral("movie.mkv"));
    reopened.remove(QStringLiteral("kept"), true);
    reopened.flush();
    QVERIFY(!QFile::exists(entry.path));
    QVERIFY(!PartialFileIndex(indexPath()).entry(QStringLiteral("kept")).has_value());
}

void PartialFileIndexTest::partGivenUpWhileRenamedIsRemoved()
{
    PartialFileIndex index(indexPath());
    const PartialFileIndex::Entry listed = part(QStringLiteral("listed"), 200);
    const PartialFileIndex::Entry dropped = part(QStringLiteral("dropped"), 200);
    index.add(listed);
    index.add(dropped);
    // A new offer found no file yet under the kept name and gave the part up; the rename came after.
    index.remove(dropped.transferId, true);
    QVERIFY(writeBytes(dropped.path, 200));
    QVERIFY(writeBytes(listed.path, 200));

    QSignalSpy kept(&index, &PartialFileIndex::kept);
    index.confirmKept(dropped.transferId, dropped.path);
    QVERIFY(!QFile::exists(dropped.path));
    index.confirmKept(listed.transferId, listed.path);
    QVERIFY(QFile::exists(listed.path));
    QCOMPARE(kept.size(), 1);
    QVERIFY(index.usable(listed.transferId).has_value());
}

void PartialFileIndexTest::sweepRemovesPartsOlderThanAWeek()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    PartialFileIndex index(indexPath());
    const PartialFileIndex::Entry fresh = part(QStringLiteral("fresh"), 10, now.addDays(-6));
    const PartialFileIndex::Entry old = part(QStringLiteral("old"), 10, now.addDays(-8));
    QVERIFY(writeBytes(fresh.path, 10));
    QVERIFY(writeBytes(old.path, 10));
    index.add(fresh);
    index.add(old);
    QCOMPARE(index.sweep(now), 1);
    QVERIFY(index.usable(QStringLiteral("fresh")).has_value());
    QVERIFY(!index.entry(QStringLiteral("old")).has_value());
    QVERIFY(!QFile::exists(old.path));
    QVERIFY(QFile::exists(fresh.path));
}

void PartialFileIndexTest::recoversWhatAKilledReceptionLeft_data()
{
    QTest::addColumn<qint64>("onDisk"); // -1: no file
    QTest::addColumn<bool>("held");     // a live writer still holds the file
    QTest::addColumn<qint64>("kept");   // -1: forgotten, and its file removed

    QTest::newRow("part of the file") << qint64(400) << false << qint64(400);
    QTest::newRow("the whole file, not yet named") << qint64(1000) << false << qint64(1000);
    QTest::newRow("nothing written") << qint64(0) << false << qint64(-1);
    QTest::newRow("more than offered") << qint64(1200) << false << qint64(-1);
    QTest::newRow("file gone") << qint64(-1) << false << qint64(-1);
    QTest::newRow("still being written") << qint64(400) << true << qint64(0);
}

void PartialFileIndexTest::recoversWhatAKilledReceptionLeft()
{
    QFETCH(qint64, onDisk);
    QFETCH(bool, held);
    QFETCH(qint64, kept);

    const QString id = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
    const QString writing = m_dir.filePath(QStringLiteral(".brisko-%1.part").arg(id));
    if (onDisk >= 0)
        QVERIFY(writeBytes(writing, onDisk));
    QFile lock(writing);
    if (held) {
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    }
    {
        // Recorded as a reception records its file when it opens it; then the process dies.
        PartialFileIndex index(indexPath());
        PartialFileIndex::Entry entry = part(id, 0);
        entry.path = writing;
        entry.writing = true;
        index.add(entry);
        QVERIFY(!index.usable(id).has_value());
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    PartialFileIndex next(indexPath());
    QCOMPARE(next.recoverAbandoned(now), kept > 0 ? 1 : 0);
    const std::optional<PartialFileIndex::Entry> entry = next.entry(id);
    if (kept < 0) {
        QVERIFY(!entry.has_value());
        QVERIFY(!QFile::exists(writing));
    } else if (held) {
        QVERIFY(entry.has_value() && entry->writing);
        QCOMPARE(entry->path, writing);
    } else {
        const std::optional<PartialFileIndex::Entry> part = next.usable(id);
        QVERIFY(part.has_value());
        QCOMPARE(part->bytesHeld, kept);
        QCOMPARE(part->path, PartialFileIndex::keptPath(writing));
        QVERIFY(part->path.endsWith(QLatin1String(".resume")));
        QVERIFY(!QFile::exists(writing));
        // Kept from now on, for the same week as any other part.
        QCOMPARE(part->keptAt.toSecsSinceEpoch(), now.toSecsSinceEpoch());
    }
}

QTEST_GUILESS_MAIN(PartialFileIndexTest)
#include "tst_partialfileindex.moc"
