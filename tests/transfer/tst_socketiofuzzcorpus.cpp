#include <QDir>
#include <QFile>
#include <QTest>

#include "fuzz/SocketIoPacketFuzz.h"

/// Replays the saved fuzzing corpus through the packet parsers as a regular test.
class TestSocketIoFuzzCorpus : public QObject
{
    Q_OBJECT

private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(BRISKO_FUZZ_CORPUS_DIR));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!files.isEmpty(), "the corpus folder is empty");
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << dir.filePath(file);
    }

    void replay()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        // Aborts the process on a broken invariant, which fails the test.
        fuzzSocketIoPackets(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
    }
};

QTEST_GUILESS_MAIN(TestSocketIoFuzzCorpus)
#include "tst_socketiofuzzcorpus.moc"
