// Rules of the transfer engine that need no network: safe names, clash resolution, leftover
// partial files, text from peers on a terminal, progress reporting and the speed estimate.

#include "transfer/ControlCharacters.h"
#include "transfer/DownloadFolder.h"
#include "transfer/FileChunkWriter.h"
#include "transfer/SpeedEstimator.h"
#include "transfer/TransferProgress.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TransferRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void safeFileName_data();
    void safeFileName();
    void safeFileNameFitsByteLimit_data();
    void safeFileNameFitsByteLimit();
    void commitNeverOverwrites_data();
    void commitNeverOverwrites();
    void partialFilesAreHiddenAndDistinct();
    void sweepRemovesOnlyStaleOwnPartialFiles_data();
    void sweepRemovesOnlyStaleOwnPartialFiles();
    void escapedForTerminal_data();
    void escapedForTerminal();
    void logMessagesGoOnEscaped();
    void senderProgressCount_data();
    void senderProgressCount();
    void receiverProgressCount_data();
    void receiverProgressCount();
    void speed_data();
    void speed();
};

void TransferRulesTest::safeFileName_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "report.pdf"
                           << "report.pdf";
    QTest::newRow("unicode kept") << "Grüße 日本.txt"
                                  << "Grüße 日本.txt";
    QTest::newRow("parent dirs") << "../../x"
                                 << "x";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "passwd";
    QTest::newRow("backslashes") << "..\\..\\Windows\\evil.exe"
                                 << "evil.exe";
    QTest::newRow("mixed separators") << "a/b\\c.txt"
                                      << "c.txt";
    QTest::newRow("trailing separator") << "dir/"
                                        << "download";
    QTest::newRow("dot dot") << ".."
                             << "download";
    QTest::newRow("empty") << ""
                           << "download";
    QTest::newRow("only spaces and dots") << " . . "
                                          << "download";
    QTest::newRow("forbidden characters") << "a<b>c:d\"e|f?g*h.txt"
                                          << "a_b_c_d_e_f_g_h.txt";
    QTest::newRow("control characters") << QStringLiteral("a\u0001b\tc\nd\u007f.txt") << "abcd.txt";
    QTest::newRow("C1 controls") << QStringLiteral("a\u0085b.txt") << "ab.txt";
    QTest::newRow("right-to-left override") << QStringLiteral("evil\u202etxt.exe") << "eviltxt.exe";
    QTest::newRow("every bidi control") << QStringLiteral(
        "a\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\u200e\u200f\u061cb.txt")
                                        << "ab.txt";
    QTest::newRow("bidi control before a dot") << QStringLiteral("\u2066.bashrc") << "_bashrc";
    QTest::newRow("only bidi controls") << QStringLiteral("\u202e\u2069") << "download";
    QTest::newRow("reserved CON") << "CON"
                                  << "_CON";
    QTest::newRow("reserved with extension") << "CON.txt"
                                             << "_CON.txt";
    QTest::newRow("reserved lower case") << "nul.tar.gz"
                                         << "_nul.tar.gz";
    QTest::newRow("reserved COM1") << "com1.log"
                                   << "_com1.log";
    QTest::newRow("reserved LPT9") << "LPT9"
                                   << "_LPT9";
    // Windows reserves the superscript digits one to three as well.
    QTest::newRow("reserved COM superscript one")
        << QStringLiteral("COM\u00b9.txt") << QStringLiteral("_COM\u00b9.txt");
    QTest::newRow("reserved LPT superscript three") << QStringLiteral("lpt\u00b3") << QStringLiteral("_lpt\u00b3");
    QTest::newRow("not reserved COM0") << "COM0.txt"
                                       << "COM0.txt";
    QTest::newRow("not reserved CONSOLE") << "console.txt"
                                          << "console.txt";
    QTest::newRow("leading dot") << ".bashrc"
                                 << "_bashrc";
    QTest::newRow("leading dots") << "...hidden.txt"
                                  << "___hidden.txt";
    QTest::newRow("trailing dots and spaces") << "name.txt. . "
                                              << "name.txt";
}

void TransferRulesTest::safeFileName()
{
    QFETCH(QString, offered);
    QFETCH(QString, expected);
    QCOMPARE(DownloadFolder::safeFileName(offered), expected);
}

void TransferRulesTest::safeFileNameFitsByteLimit_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("extension");

    QTest::newRow("ascii") << QString(300, QLatin1Char('a')) + ".txt"
                           << ".txt";
    QTest::newRow("two-byte characters") << QString(200, QChar(0x00e9)) + ".jpeg"
                                         << ".jpeg";
    QTest::newRow("three-byte characters") << QString(100, QChar(0x65e5)) + ".md"
                                           << ".md";
    QTest::newRow("surrogate pairs") << QString::fromUtf8(QByteArray(4 * 80, 'x')).replace("x", "😀") + ".png"
                                     << ".png";
    QTest::newRow("no extension") << QString(400, QLatin1Char('b')) << "";
}

void TransferRulesTest::safeFileNameFitsByteLimit()
{
    QFETCH(QString, offered);
    QFETCH(QString, extension);
    for (int attempt : { 0, 1, 12, 12345 }) {
        const QString name = DownloadFolder::numberedName(DownloadFolder::safeFileName(offered), attempt);
        QVERIFY2(name.toUtf8().size() <= DownloadFolder::MaxNameBytes, qPrintable(name));
        QVERIFY(name.endsWith(extension));
        // Cut on a character boundary: the text survives a round trip through UTF-8.
        QCOMPARE(QString::fromUtf8(name.toUtf8()), name);
        QVERIFY(!name.contains(QChar::ReplacementCharacter));
        if (attempt > 0)
            QVERIFY(name.contains(QStringLiteral(" (%1)").arg(attempt)));
    }
}

void TransferRulesTest::commitNeverOverwrites_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free") << QStringList {} << "a.txt"
                          << "a.txt";
    QTest::newRow("one clash") << QStringList { "a.txt" } << "a.txt"
                               << "a (1).txt";
    QTest::newRow("two clashes") << QStringList { "a.txt", "a (1).txt" } << "a.txt"
                                 << "a (2).txt";
    QTest::newRow("gap is reused") << QStringList { "a.txt", "a (2).txt" } << "a.txt"
                                   << "a (1).txt";
    QTest::newRow("no extension") << QStringList { "README" } << "README"
                                  << "README (1)";
    QTest::newRow("double extension") << QStringList { "x.tar.gz" } << "x.tar.gz"
                                      << "x.tar (1).gz";
    QTest::newRow("sanitised name clashes") << QStringList { "x" } << "../../x"
                                            << "x (1)";
    QTest::newRow("directory of that name") << QStringList { "dir/" } << "dir"
                                            << "dir (1)";
}

void TransferRulesTest::commitNeverOverwrites()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, offered);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : existing) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
            continue;
        }
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old " + name.toUtf8());
    }

    QString error;
    const QString partial = DownloadFolder::createPartialFile(dir.path(), &error);
    QVERIFY2(!partial.isEmpty(), qPrintable(error));
    {
        QFile file(partial);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("new");
    }
    const QString saved = DownloadFolder::commitPartialFile(partial, dir.path(), offered, &error);
    QCOMPARE(saved, dir.filePath(expected));
    QVERIFY(!QFile::exists(partial));

    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new"));
    for (const QString &name : existing) {
        if (name.endsWith(QLatin1Char('/')))
            continue;
        QFile old(dir.filePath(name));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), "old " + name.toUtf8());
    }
}

void TransferRulesTest::partialFilesAreHiddenAndDistinct()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("not/yet/there"));
    QString error;
    const QString first = DownloadFolder::createPartialFile(missing, &error);
    const QString second = DownloadFolder::createPartialFile(missing, &error);
    QVERIFY2(!first.isEmpty() && !second.isEmpty(), qPrintable(error));
    QVERIFY(first != second);
    QVERIFY(QFileInfo(first).fileName().startsWith(QLatin1Char('.')));
}

// Only what createPartialFile() names, unwritten for a day and held by no writer, goes; whatever
// else lies in the folder is the user's.
void TransferRulesTest::sweepRemovesOnlyStaleOwnPartialFiles_data()
{
    QTest::addColumn<QString>("name"); // empty: made by createPartialFile()
    QTest::addColumn<bool>("writing"); // a writer still has it open
    QTest::addColumn<qint64>("ageSecs");
    QTest::addColumn<bool>("removed");

    const qint64 stale = DownloadFolder::StalePartialAgeSecs + 60;
    QTest::newRow("own, stale") << QString() << false << stale << true;
    QTest::newRow("own, recent") << QString() << false << qint64(3600) << false;
    QTest::newRow("own, stale, still written") << QString() << true << stale << false;
    QTest::newRow("user's part file") << "movie.part" << false << stale << false;
    QTest::newRow("similar hidden name") << ".brisko-notours.part" << false << stale << false;
    QTest::newRow("own name with more after it") << ".brisko-0123456789abcdef.part.bak" << false << stale << false;
    QTest::newRow("upper-case digits") << ".brisko-0123456789ABCDEF.part" << false << stale << false;
}

void TransferRulesTest::sweepRemovesOnlyStaleOwnPartialFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, writing);
    QFETCH(qint64, ageSecs);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    QString error;
    QString path;
    std::unique_ptr<FileChunkWriter> writer;
    if (writing) {
        writer = std::make_unique<FileChunkWriter>(dir.path(), QStringLiteral("x.bin"));
        writer->write("abc");
        const QStringList made = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(made.size(), 1);
        path = dir.filePath(made.first());
    } else if (name.isEmpty()) {
        path = DownloadFolder::createPartialFile(dir.path(), &error);
    } else {
        path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral(".brisko-00000000000000aa.part")))); // a folder is never ours

    const QDateTime now = QFileInfo(path).lastModified().addSecs(ageSecs);
    QCOMPARE(DownloadFolder::sweepStalePartialFiles(dir.path(), now), removed ? 1 : 0);
    QCOMPARE(QFileInfo::exists(path), !removed);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral(".brisko-00000000000000aa.part"))).isDir());
}

void TransferRulesTest::escapedForTerminal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << QStringLiteral("Grüße 日本.txt") << QStringLiteral("Grüße 日本.txt");
    QTest::newRow("escape sequence") << QStringLiteral("a\x1b]0;owned\x07"
                                                       "b")
                                     << QStringLiteral("a\\x1b]0;owned\\x07b");
    QTest::newRow("forged line") << QStringLiteral("a.txt\nbrisko-cli: ok")
                                 << QStringLiteral("a.txt\\x0abrisko-cli: ok");
    QTest::newRow("carriage return and tab") << QStringLiteral("a\rb\tc") << QStringLiteral("a\\x0db\\x09c");
    QTest::newRow("DEL and C1") << QStringLiteral("a\x7f\u009bb") << QStringLiteral("a\\x7f\\x9bb");
    QTest::newRow("bidi override") << QStringLiteral("evil\u202etxt.exe") << QStringLiteral("evil\\u202etxt.exe");
    QTest::newRow("isolate and marks") << QStringLiteral("\u2066\u200f\u061c")
                                       << QStringLiteral("\\u2066\\u200f\\u061c");
}

void TransferRulesTest::escapedForTerminal()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ControlCharacters::escaped(text), shown);
}

// A log line that quotes a peer's transfer id reaches the handler installed before, escaped.
void TransferRulesTest::logMessagesGoOnEscaped()
{
    static QString received;
    const QtMessageHandler testHandler = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { received = message; });
    ControlCharacters::escapeLogMessages();
    qWarning().noquote() << "Transfer" << QStringLiteral("id\x1b]0;owned\x07\nforged") << "failed";
    qInstallMessageHandler(testHandler);
    QCOMPARE(received, QStringLiteral("Transfer id\\x1b]0;owned\\x07\\x0aforged failed"));
}

// Sender: one "progress" when the channel opens, then one per reported chunk.
void TransferRulesTest::senderProgressCount_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<int>("reports");

    const qint64 chunk = TransferProgress::ChunkSize;
    QTest::newRow("empty") << qint64(0) << qint64(1) << 0;
    QTest::newRow("1 byte") << qint64(1) << qint64(1) << 1;
    QTest::newRow("one full chunk") << chunk << qint64(1) << 1;
    QTest::newRow("one chunk and a byte") << chunk + 1 << qint64(1) << 2;
    QTest::newRow("99 chunks") << 99 * chunk << qint64(1) << 99;
    QTest::newRow("100 chunks") << 100 * chunk << qint64(2) << 50;
    QTest::newRow("149 chunks, last reported too") << 149 * chunk << qint64(2) << 75;
    QTest::newRow("150 chunks") << 150 * chunk << qint64(3) << 50;
    QTest::newRow("1 GiB") << (qint64(1) << 30) << qint64(327) << 51;
}

void TransferRulesTest::senderProgressCount()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, interval);
    QFETCH(int, reports);

    QCOMPARE(TransferProgress::reportInterval(fileSize), interval);
    int count = 0;
    qint64 offset = 0;
    qint64 chunks = 0;
    while (offset < fileSize) {
        offset = std::min(offset + TransferProgress::ChunkSize, fileSize);
        ++chunks;
        if (TransferProgress::senderReports(chunks, offset, fileSize))
            ++count;
    }
    QCOMPARE(count, reports);
}

void TransferRulesTest::receiverProgressCount_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<int>("reports");

    const qint64 chunk = TransferProgress::ChunkSize;
    QTest::newRow("1 byte") << qint64(1) << 1;
    QTest::newRow("one chunk and a byte") << chunk + 1 << 2;
    QTest::newRow("ten chunks: five steps each") << 10 * chunk << 10;
    QTest::newRow("50 chunks: one step each") << 50 * chunk << 50;
    QTest::newRow("1000 chunks: one per step") << 1000 * chunk << 50;
    QTest::newRow("1001 chunks") << 1001 * chunk << 50;
}

void TransferRulesTest::receiverProgressCount()
{
    QFETCH(qint64, fileSize);
    QFETCH(int, reports);

    int count = 0;
    qint64 received = 0;
    while (received < fileSize) {
        const qint64 next = std::min(received + TransferProgress::ChunkSize, fileSize);
        if (TransferProgress::receiverReports(received, next, fileSize))
            ++count;
        received = next;
    }
    QCOMPARE(count, reports);
}

void TransferRulesTest::speed_data()
{
    QTest::addColumn<QList<qint64>>("bytes");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("samplesLeft");

    QTest::newRow("first sample") << QList<qint64> { 1000 } << QList<qint64> { 5000 } << 0.0 << 1;
    QTest::newRow("two samples") << QList<qint64> { 0, 1000 } << QList<qint64> { 0, 500 } << 2000.0 << 2;
    QTest::newRow("same instant") << QList<qint64> { 0, 1000 } << QList<qint64> { 7, 7 } << 0.0 << 2;
    QTest::newRow("window edge kept") << QList<qint64> { 0, 4000 } << QList<qint64> { 0, 2000 } << 2000.0 << 2;
    QTest::newRow("old samples dropped") << QList<qint64> { 0, 1000, 3000, 5000 }
                                         << QList<qint64> { 0, 1000, 2500, 3000 } << 2000.0 << 3;
    QTest::newRow("newest always stays") << QList<qint64> { 0, 1000 } << QList<qint64> { 0, 10000 } << 0.0 << 1;
}

void TransferRulesTest::speed()
{
    QFETCH(QList<qint64>, bytes);
    QFETCH(QList<qint64>, times);
    QFETCH(double, expected);
    QFETCH(int, samplesLeft);

    SpeedEstimator estimator;
    double speed = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        speed = estimator.addSample(bytes.at(i), times.at(i));
    QCOMPARE(speed, expected);
    QCOMPARE(estimator.sampleCount(), samplesLeft);
}

QTEST_GUILESS_MAIN(TransferRulesTest)
#include "tst_transferrules.moc"
