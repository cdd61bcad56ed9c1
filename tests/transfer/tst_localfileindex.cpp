// The local index of received files: where each transfer's file was saved, kept across runs, and
// answering only for files still where they were saved.

#include "transfer/LocalFileIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeBytes(const QString &path, const QByteArray &data)
{
    // WriteOnly truncates, so writing 10 bytes over a file of 1000 leaves 10. The file is closed
    // on return, so its size on disk is final by then; the folder has to exist already.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

class LocalFileIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void answersOnlyForFilesStillInPlace_data();
    void answersOnlyForFilesStillInPlace();
    void survivesARestart();
    void sentFilesAnswerOnlyWhileUnchanged_data();
    void sentFilesAnswerOnlyWhileUnchanged();
    void damagedIndexFileStartsEmpty();
    void unwritableIndexStillServesThisRun();
    void oldestEntriesGoBeyondTheLimit();
    void changesInQuickSuccessionLeaveTheLastState();
    void twoRunsOnOneIndexKeepEachOthersEntries();

private:
    QString indexPath() const { return m_dir.filePath(QStringLiteral("data/received-files.json")); }
    QString downloads(const QString &name) const { return m_dir.filePath(QStringLiteral("Downloads/") + name); }

    QTemporaryDir m_dir;
};

void LocalFileIndexTest::init()
{
    // Removes the temporary folder itself along with any index file of the previous test or row,
    // so no entry carries over. The mkpath() below makes it again as the parent of Downloads, but
    // leaves out the data folder, which the index has to make for itself.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Downloads"))));
}

void LocalFileIndexTest::answersOnlyForFilesStillInPlace_data()
{
    QTest::addColumn<QString>("change"); // what happens to the saved file afterwards
    QTest::addColumn<bool>("answers");

    QTest::newRow("untouched") << "none" << true;
    QTest::newRow("moved away") << "move" << false;
    QTest::newRow("deleted") << "delete" << false;
    // The path still exists here, so checking for existence alone would wrongly answer: 10 bytes
    // are found where 1000 were recorded.
    QTest::newRow("replaced by a file of another size") << "replace" << false;
    // Something exists at the path, but it is not a regular file.
    QTest::newRow("replaced by a folder") << "folder" << false;
}

void LocalFileIndexTest::answersOnlyForFilesStillInPlace()
{
    QFETCH(QString, change);
    QFETCH(bool, answers);

    const QString saved = downloads(QStringLiteral("photo.jpg"));
    QVERIFY(writeBytes(saved, QByteArray(1000, 'p')));
    LocalFileIndex index(indexPath());
    QSignalSpy changed(&index, &LocalFileIndex::changed);
    QVERIFY(index.add(QStringLiteral("t-1"), saved, 1000));
    // The signal has to come from within add(), as no event loop runs between the two.
    QCOMPARE(changed.size(), 1);

    if (change == QLatin1String("move")) {
        // The target lies in the same temporary folder but outside Downloads, so a plain rename is
        // enough.
        QVERIFY(QFile::rename(saved, m_dir.filePath(QStringLiteral("photo.jpg"))));
    } else if (change == QLatin1String("delete")) {
        QVERIFY(QFile::remove(saved));
    } else if (change == QLatin1String("replace")) {
        QVERIFY(writeBytes(saved, QByteArray(10, 'x')));
    } else if (change == QLatin1String("folder")) {
        QVERIFY(QFile::remove(saved));
        QVERIFY(QDir().mkpath(saved));
    }
    QCOMPARE(index.pathOf(QStringLiteral("t-1")), answers ? saved : QString());
    QCOMPARE(index.pathOf(QStringLiteral("t-unknown")), QString());
}

void LocalFileIndexTest::sentFilesAnswerOnlyWhileUnchanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("answers");

    QTest::newRow("untouched") << "none" << true;
    // The size stays at 500 bytes and only the modification time moves, so this row fails if sizes
    // alone are compared.
    QTest::newRow("same size, written again") << "touch" << false;
    QTest::newRow("grown") << "append" << false;
}

void LocalFileIndexTest::sentFilesAnswerOnlyWhileUnchanged()
{
    QFETCH(QString, change);
    QFETCH(bool, answers);

    const QString sent = downloads(QStringLiteral("report.pdf"));
    QVERIFY(writeBytes(sent, QByteArray(500, 'r')));
    const QFileInfo info(sent);
    // Each entry takes its size and time from the one QFileInfo filled before the file is changed,
    // so all three record the same original state and differ only in peer and time of adding.
    const auto entry = [&](const QString &peerId) {
        LocalFileIndex::Entry e;
        e.path = sent;
        e.size = info.size();
        e.modified = info.lastModified();
        e.peerId = peerId;
        e.peerName = QStringLiteral("bob");
        return e;
    };
    {
        // The scope ends this index before the file is changed and the index read again. Nothing
        // calls flush(), so destroying the index has to be enough to get its entries to disk.
        LocalFileIndex index(indexPath());
        QVERIFY(index.add(QStringLiteral("older"), entry(QStringLiteral("bob-id"))));
        // Added after "older" for the same file: once "newer" is removed, a lookup that ignored
        // the peer could return this one for bob.
        QVERIFY(index.add(QStringLiteral("to-carol"), entry(QStringLiteral("carol-id"))));
        QTest::qWait(5); // a later time of adding, to the millisecond
        QVERIFY(index.add(QStringLiteral("newer"), entry(QStringLiteral("bob-id"))));
    }

    if (change == QLatin1String("touch")) {
        QFile file(sent);
        // ReadWrite keeps the 500 bytes, where WriteOnly would empty the file and turn this into a
        // change of size. The file must be open for setFileTime() to work.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(info.lastModified().addSecs(30), QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("append")) {
        QFile file(sent);
        QVERIFY(file.open(QIODevice::Append) && file.write("more") == 4);
    }

    // Read back as the next run reads it: the time is kept to the millisecond.
    LocalFileIndex index(indexPath());
    QCOMPARE(index.pathOf(QStringLiteral("newer")), answers ? info.absoluteFilePath() : QString());
    QCOMPARE(index.newestFor(sent, QStringLiteral("bob-id")), answers ? QStringLiteral("newer") : QString());
    QCOMPARE(index.newestFor(sent, QStringLiteral("dave-id")), QString());
    // entry() gives the record without checking the file, so it can be dereferenced in the changed
    // rows too, where pathOf() answers nothing.
    QCOMPARE(index.entry(QStringLiteral("newer"))->peerName, QStringLiteral("bob"));
    index.remove(QStringLiteral("newer"));
    // The lookup falls back to the next newest entry for the same peer. In the changed rows that
    // one is stale as well, since it recorded the same size and time.
    QCOMPARE(index.newestFor(sent, QStringLiteral("bob-id")), answers ? QStringLiteral("older") : QString());
}

void LocalFileIndexTest::survivesARestart()
{
    const QString first = downloads(QStringLiteral("a.txt"));
    const QString second = downloads(QStringLiteral("b.txt"));
    QVERIFY(writeBytes(first, "first"));
    QVERIFY(writeBytes(second, "second"));
    {
        LocalFileIndex index(indexPath());
        // The sizes must match the bytes written above, 5 for "first" and 6 for "second", or
        // pathOf() would refuse the files for the wrong reason.
        QVERIFY(index.add(QStringLiteral("t-a"), first, 5));
        QVERIFY(index.add(QStringLiteral("t-b"), second, 6));
    }
    // The next run reads what the last one wrote, and still checks the files themselves.
    QVERIFY(QFile::remove(second));
    LocalFileIndex reopened(indexPath());
    QCOMPARE(reopened.pathOf(QStringLiteral("t-a")), first);
    QCOMPARE(reopened.pathOf(QStringLiteral("t-b")), QString());
}

void LocalFileIndexTest::damagedIndexFileStartsEmpty()
{
    QVERIFY(QDir().mkpath(QFileInfo(indexPath()).absolutePath()));
    // The JSON breaks off inside a key, after a complete transferId, so the check below also shows
    // that no half-read entry is taken over.
    QVERIFY(writeBytes(indexPath(), "{\"files\": [ {\"transferId\": \"t-1\", \"pa"));
    LocalFileIndex index(indexPath());
    QCOMPARE(index.pathOf(QStringLiteral("t-1")), QString());

    // It is written whole again on the next change.
    const QString saved = downloads(QStringLiteral("c.bin"));
    QVERIFY(writeBytes(saved, "c"));
    QVERIFY(index.add(QStringLiteral("t-c"), saved, 1));
    // The index is still alive and writes on another thread, so the file has to be finished before
    // a second index reads it.
    index.flush();
    QCOMPARE(LocalFileIndex(indexPath()).pathOf(QStringLiteral("t-c")), saved);
}

void LocalFileIndexTest::unwritableIndexStillServesThisRun()
{
    // A file where the index's folder should be: the index cannot be written.
    const QString blocker = m_dir.filePath(QStringLiteral("blocked"));
    // No folder can be made at a path that a plain file already occupies.
    QVERIFY(writeBytes(blocker, "not a folder"));
    LocalFileIndex index(blocker + QStringLiteral("/received-files.json"));
    const QString saved = downloads(QStringLiteral("d.bin"));
    QVERIFY(writeBytes(saved, "dd"));
    // The failure is logged where the index is written, and the entry is kept all the same.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Cannot write .*/blocked/received-files.json")));
    // add() succeeds although the write fails, so its result says nothing about the disk. The
    // warning may come at any time from here on, which is why it is announced beforehand.
    QVERIFY(index.add(QStringLiteral("t-d"), saved, 2));
    // Waits for the attempt to write, so that the expected warning arrives before the test ends;
    // Qt Test fails a test whose announced message never came.
    index.flush();
    QCOMPARE(index.pathOf(QStringLiteral("t-d")), saved);
}

void LocalFileIndexTest::oldestEntriesGoBeyondTheLimit()
{
    const QString saved = downloads(QStringLiteral("e.bin"));
    QVERIFY(writeBytes(saved, "e"));
    constexpr int Limit = 10;
    LocalFileIndex index(indexPath(), Limit);
    // The bound is inclusive: 11 entries, t-0 to t-10, go into an index for 10, so exactly one has
    // to go.
    for (int i = 0; i <= Limit; ++i) {
        index.add(QStringLiteral("t-%1").arg(i), saved, 1);
        // Entries are ordered by when they were added, to the millisecond.
        if (i == 0)
            QTest::qWait(5);
    }
    QCOMPARE(index.pathOf(QStringLiteral("t-0")), QString());
    // The second oldest must stay, which shows that no more was dropped than needed.
    QCOMPARE(index.pathOf(QStringLiteral("t-1")), saved);
    QCOMPARE(index.pathOf(QStringLiteral("t-%1").arg(Limit)), saved);
    // The file holds no more than the limit either.
    index.flush();
    QCOMPARE(LocalFileIndex(indexPath(), Limit).pathOf(QStringLiteral("t-0")), QString());
}

void LocalFileIndexTest::changesInQuickSuccessionLeaveTheLastState()
{
    // Changes are written off the caller's thread; however they pile up, the file ends as the
    // index does, never as an earlier state.
    constexpr int Count = 40;
    QStringList kept;
    {
        LocalFileIndex index(indexPath());
        for (int i = 0; i < Count; ++i) {
            const QString saved = downloads(QStringLiteral("f-%1.bin").arg(i));
            QVERIFY(writeBytes(saved, "f"));
            QVERIFY(index.add(QStringLiteral("t-%1").arg(i), saved, 1));
            // Every third entry is removed right after it was added: 14 of the 40 go (0, 3, up to
            // 39) and 26 stay. An earlier state written last would bring a removed entry back or
            // lose a kept one.
            if (i % 3 == 0)
                index.remove(QStringLiteral("t-%1").arg(i));
            else
                kept.append(QStringLiteral("t-%1").arg(i));
        }
    }
    LocalFileIndex reopened(indexPath());
    for (int i = 0; i < Count; ++i) {
        const QString id = QStringLiteral("t-%1").arg(i);
        // All the saved files are still in place with their recorded size, so an empty path can
        // only mean that the entry is not in the index.
        QCOMPARE(reopened.pathOf(id).isEmpty(), !kept.contains(id));
    }
}

// Two runs of brisko-cli (or the app and brisko-cli) write one index at once: each writes its own
// changes into what the file holds then, so neither loses the other's entries.
void LocalFileIndexTest::twoRunsOnOneIndexKeepEachOthersEntries()
{
    constexpr int Count = 30;
    {
        LocalFileIndex one(indexPath());
        LocalFileIndex two(indexPath());
        for (int i = 0; i < Count; ++i) {
            for (LocalFileIndex *index : { &one, &two }) {
                const QString id = QStringLiteral("%1-%2").arg(index == &one ? "one" : "two").arg(i);
                const QString saved = downloads(id);
                QVERIFY(writeBytes(saved, "f"));
                QVERIFY(index->add(id, saved, 1));
            }
        }
        // The second forgets one of its own, and nothing of the first's.
        two.remove(QStringLiteral("two-0"));
    }
    LocalFileIndex reopened(indexPath());
    for (int i = 0; i < Count; ++i) {
        QVERIFY2(!reopened.pathOf(QStringLiteral("one-%1").arg(i)).isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(reopened.pathOf(QStringLiteral("two-%1").arg(i)).isEmpty(), i == 0);
    }
}

QTEST_GUILESS_MAIN(LocalFileIndexTest)
#include "tst_localfileindex.moc"
