// Opening received files and showing them in their folder: what reaches the desktop, the fallback
// to the folder where no file manager selects files, and the errors a user sees.

#include "host/FileActions.h"
#include "transfer/LocalFileIndex.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class FileActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void openHandsTheFileToTheDesktop_data();
    void openHandsTheFileToTheDesktop();
    void showInFolderSelectsOrFallsBack_data();
    void showInFolderSelectsOrFallsBack();
    void movedFileOffersNothing();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocalFileIndex> m_index;
    QString m_saved;
};

void FileActionsTest::init()
{
    m_index = std::make_unique<LocalFileIndex>(m_dir.filePath(QStringLiteral("index.json")));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Downloads"))));
    m_saved = m_dir.filePath(QStringLiteral("Downloads/report (1).pdf"));
    QFile file(m_saved);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();
    m_index->add(QStringLiteral("t-1"), m_saved, 4);
}

void FileActionsTest::openHandsTheFileToTheDesktop_data()
{
    QTest::addColumn<bool>("desktopOpens");
    QTest::addColumn<QString>("error");
    QTest::newRow("opened") << true << QString();
    QTest::newRow("no application") << false << QStringLiteral("No application could open report (1).pdf.");
}

void FileActionsTest::openHandsTheFileToTheDesktop()
{
    QFETCH(bool, desktopOpens);
    QFETCH(QString, error);
    QList<QUrl> opened;
    FileActions actions(m_index.get(), nullptr, [&](const QUrl &url) {
        opened.append(url);
        return desktopOpens;
    });
    QVERIFY(actions.canOpen(QStringLiteral("t-1")));
    QCOMPARE(actions.open(QStringLiteral("t-1")), desktopOpens);
    QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(m_saved) });
    QCOMPARE(actions.errorText(), error);
    // An error goes away by itself.
    if (!error.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(actions.errorText(), QString(), FileActions::ErrorShowMs + 2000);
}

void FileActionsTest::showInFolderSelectsOrFallsBack_data()
{
    QTest::addColumn<bool>("fileManagerSelects");
    QTest::addColumn<bool>("folderOpens");
    QTest::addColumn<QList<QUrl>>("opened");
    QTest::addColumn<QString>("error");

    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("Downloads"));
    QTest::newRow("file manager selects it") << true << true << QList<QUrl> {} << QString();
    QTest::newRow("no file manager: the folder")
        << false << true << QList<QUrl> { QUrl::fromLocalFile(folder) } << QString();
    QTest::newRow("nothing opens the folder") << false << false << QList<QUrl> { QUrl::fromLocalFile(folder) }
                                              << QStringLiteral("The folder %1 could not be opened.").arg(folder);
}

void FileActionsTest::showInFolderSelectsOrFallsBack()
{
    QFETCH(bool, fileManagerSelects);
    QFETCH(bool, folderOpens);
    QFETCH(QList<QUrl>, opened);
    QFETCH(QString, error);

    QList<QUrl> handed;
    QStringList selected;
    FileActions actions(
        m_index.get(), nullptr,
        [&](const QUrl &url) {
            handed.append(url);
            return folderOpens;
        },
        [&](const QString &path, std::function<void(bool)> done) {
            selected.append(path);
            done(fileManagerSelects);
        });
    actions.showInFolder(QStringLiteral("t-1"));
    QCOMPARE(selected, QStringList { m_saved });
    QCOMPARE(handed, opened);
    QCOMPARE(actions.errorText(), error);
}

void FileActionsTest::movedFileOffersNothing()
{
    int desktopCalls = 0;
    FileActions actions(
        m_index.get(), nullptr,
        [&](const QUrl &) {
            ++desktopCalls;
            return true;
        },
        [&](const QString &, std::function<void(bool)> done) {
            ++desktopCalls;
            done(true);
        });
    QVERIFY(QFile::rename(m_saved, m_dir.filePath(QStringLiteral("elsewhere.pdf"))));

    QVERIFY(!actions.canOpen(QStringLiteral("t-1")));
    QVERIFY(!actions.canOpen(QStringLiteral("never-received")));
    QVERIFY(!actions.open(QStringLiteral("t-1")));
    actions.showInFolder(QStringLiteral("t-1"));
    QCOMPARE(desktopCalls, 0);
    QCOMPARE(actions.errorText(), QStringLiteral("The file is no longer where it was saved."));

    // Without an index nothing can be opened.
    FileActions none(nullptr);
    QVERIFY(!none.canOpen(QStringLiteral("t-1")));
}

QTEST_GUILESS_MAIN(FileActionsTest)
#include "tst_fileactions.moc"
