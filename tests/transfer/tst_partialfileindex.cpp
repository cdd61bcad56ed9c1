// The kept parts of broken-off receptions: usable only while their file holds what was recorded,
// kept across runs, and swept after a week.

#include "transfer/PartialFileIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
    void sweepRemovesPartsOlderThanAWeek();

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
    QVERIFY(!QFile::exists(entry.path));
    QVERIFY(!PartialFileIndex(indexPath()).entry(QStringLiteral("kept")).has_value());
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

QTEST_GUILESS_MAIN(PartialFileIndexTest)
#include "tst_partialfileindex.moc"
