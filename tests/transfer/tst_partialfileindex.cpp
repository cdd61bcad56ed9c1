// The kept parts of broken-off receptions: usable only while their file holds what was recorded,
// kept across runs, and swept after a week; an index file edited by hand touches no file of the user's.

#include "transfer/DownloadFolder.h"
#include "transfer/PartialFileIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>

namespace {

// Only the length matters to these tests; the content is filler.
bool writeBytes(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'k')) == size;
}

/// The hidden name a part of \a id gets, as the app names them: sixteen hex digits.
QString partName(const QString &id, const QString &suffix)
{
    const QByteArray digits = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5).toHex().left(16);
    return QStringLiteral(".brisko-%1.%2").arg(QString::fromLatin1(digits), suffix);
}

} // namespace

class PartialFileIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_folder.setPath(m_dir.path()); }
    void usableOnlyWhileTheFileHoldsWhatWasRecorded_data();
    void usableOnlyWhileTheFileHoldsWhatWasRecorded();
    void survivesARestart();
    void partGivenUpWhileRenamedIsRemoved();
    void sweepRemovesPartsOlderThanAWeek();
    void recoversWhatAKilledReceptionLeft_data();
    void recoversWhatAKilledReceptionLeft();
    void editedIndexTouchesNoFileOfTheUsers_data();
    void editedIndexTouchesNoFileOfTheUsers();
    void twoRunsOnOneIndexKeepEachOthersParts();

private:
    PartialFileIndex::Entry part(const QString &id, qint64 held,
                                 const QDateTime &keptAt = QDateTime::currentDateTimeUtc())
    {
        return { id,
                 QStringLiteral("sender-1"),
                 QStringLiteral("movie.mkv"),
                 1000,
                 held,
                 m_dir.filePath(partName(id, QStringLiteral("resume"))),
                 keptAt };
    }
    QString indexPath() const { return m_dir.filePath(QStringLiteral("partial-files.json")); }

    QTemporaryDir m_dir;
    QTemporaryDir m_elsewhere;
    DownloadFolder m_folder;
};

void PartialFileIndexTest::usableOnlyWhileTheFileHoldsWhatWasRecorded_data()
{
    QTest::addColumn<qint64>("onDisk"); // -1: no file
    QTest::addColumn<bool>("usable");
    QTest::newRow("as kept") << qint64(400) << true;
    // More bytes than recorded are refused just as fewer are: the size has to match exactly.
    QTest::newRow("grown since") << qint64(450) << false;
    QTest::newRow("shrunk since") << qint64(10) << false;
    QTest::newRow("gone") << qint64(-1) << false;
}

void PartialFileIndexTest::usableOnlyWhileTheFileHoldsWhatWasRecorded()
{
    QFETCH(qint64, onDisk);
    QFETCH(bool, usable);
    const QString id = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    PartialFileIndex index(indexPath(), &m_folder);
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
        PartialFileIndex index(indexPath(), &m_folder);
        index.add(entry);
    }
    PartialFileIndex reopened(indexPath(), &m_folder);
    const std::optional<PartialFileIndex::Entry> found = reopened.usable(QStringLiteral("kept"));
    QVERIFY(found.has_value());
    QCOMPARE(found->bytesHeld, 300);
    QCOMPARE(found->senderId, QStringLiteral("sender-1"));
    QCOMPARE(found->fileName, QStringLiteral("movie.mkv"));
    reopened.remove(QStringLiteral("kept"), true);
    reopened.flush();
    QVERIFY(!QFile::exists(entry.path));
    QVERIFY(!PartialFileIndex(indexPath(), &m_folder).entry(QStringLiteral("kept")).has_value());
}

void PartialFileIndexTest::partGivenUpWhileRenamedIsRemoved()
{
    PartialFileIndex index(indexPath(), &m_folder);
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
    PartialFileIndex index(indexPath(), &m_folder);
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
    QTest::addColumn<bool>("held"); // a live writer still holds the file
    QTest::addColumn<qint64>("kept"); // -1: forgotten, and its file removed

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
    const QString writing = m_dir.filePath(partName(id, QStringLiteral("part")));
    if (onDisk >= 0)
        QVERIFY(writeBytes(writing, onDisk));
    QFile lock(writing);
    if (held) {
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    }
    {
        // Recorded as a reception records its file when it opens it; then the process dies.
        PartialFileIndex index(indexPath(), &m_folder);
        PartialFileIndex::Entry entry = part(id, 0);
        entry.path = writing;
        entry.writing = true;
        index.add(entry);
        QVERIFY(!index.usable(id).has_value());
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    PartialFileIndex next(indexPath(), &m_folder);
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

// The index is a file in the user's data folder that anyone can edit: a path in it must not make the
// recovery at start, the weekly sweep or a removal rename or delete a file the app did not make.
void PartialFileIndexTest::editedIndexTouchesNoFileOfTheUsers_data()
{
    QTest::addColumn<QString>("target"); // where the edited entry points
    QTest::addColumn<bool>("ours"); // whether the app may remove it

    QTest::newRow("a user's file in the download folder") << m_dir.filePath(QStringLiteral("thesis.odt")) << false;
    QTest::newRow("a part's name outside the folder")
        << m_elsewhere.filePath(partName(QStringLiteral("x"), QStringLiteral("resume"))) << false;
    QTest::newRow("a link with a part's name")
        << m_dir.filePath(partName(QStringLiteral("link"), QStringLiteral("part"))) << false;
    QTest::newRow("a part of ours") << m_dir.filePath(partName(QStringLiteral("ours"), QStringLiteral("part"))) << true;
}

void PartialFileIndexTest::editedIndexTouchesNoFileOfTheUsers()
{
    QFETCH(QString, target);
    QFETCH(bool, ours);
    // The file the entry names, or behind the link, with the user's bytes in it.
    const QString linkedTo = m_elsewhere.filePath(QStringLiteral("notes.txt"));
    const bool isLink = QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("link"));
    const QString watched = isLink ? linkedTo : target;
    if (isLink)
        QVERIFY(QFile::link(linkedTo, target));

    // Recovered at start as a reception a killed run left; swept as a part kept since 2020; removed.
    for (const bool writing : { true, false }) {
        QVERIFY(writeBytes(watched, 400));
        QJsonObject edited { { QStringLiteral("transferId"), QStringLiteral("edited") },
                             { QStringLiteral("senderId"), QStringLiteral("sender-1") },
                             { QStringLiteral("fileName"), QStringLiteral("movie.mkv") },
                             { QStringLiteral("fileSize"), 1000 },
                             { QStringLiteral("bytesHeld"), 400 },
                             { QStringLiteral("path"), target },
                             { QStringLiteral("keptAt"), QStringLiteral("2020-01-01T00:00:00Z") },
                             { QStringLiteral("writing"), writing } };
        QFile file(indexPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject { { QStringLiteral("parts"), QJsonArray { edited } } }).toJson());
        file.close();

        PartialFileIndex index(indexPath(), &m_folder);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        index.recoverAbandoned(now);
        index.sweep(now);
        if (!ours)
            QVERIFY(!index.usable(QStringLiteral("edited")).has_value());
        index.remove(QStringLiteral("edited"), true);
        index.flush();
        if (ours) {
            QVERIFY(!QFile::exists(target));
            QVERIFY(!QFile::exists(PartialFileIndex::keptPath(target)));
        } else {
            QVERIFY2(QFile::exists(watched), qPrintable(watched));
            QCOMPARE(QFileInfo(watched).size(), 400);
        }
    }
    QFile::remove(target);
}

// Two runs of the app, or of brisko-cli, on one index: each keeps the parts it records, and neither
// drops the other's.
void PartialFileIndexTest::twoRunsOnOneIndexKeepEachOthersParts()
{
    const PartialFileIndex::Entry first = part(QStringLiteral("first run"), 10);
    const PartialFileIndex::Entry second = part(QStringLiteral("second run"), 20);
    QVERIFY(writeBytes(first.path, 10));
    QVERIFY(writeBytes(second.path, 20));
    {
        PartialFileIndex one(indexPath(), &m_folder);
        PartialFileIndex two(indexPath(), &m_folder);
        one.add(first);
        one.flush();
        two.add(second);
        two.flush();
        one.add(part(QStringLiteral("third"), 0));
        one.remove(QStringLiteral("third"), false);
    }
    PartialFileIndex reopened(indexPath(), &m_folder);
    QVERIFY(reopened.usable(first.transferId).has_value());
    QVERIFY(reopened.usable(second.transferId).has_value());
    QVERIFY(!reopened.entry(QStringLiteral("third")).has_value());
}

QTEST_GUILESS_MAIN(PartialFileIndexTest)
#include "tst_partialfileindex.moc"
