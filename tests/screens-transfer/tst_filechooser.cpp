// Every file chooser of the app, opened as a user opens it, in the real windows: the window
// survives; where Qt's own file dialog cannot load (its folder model missing from the QML import
// path), the user reads why, and dropping files keeps working.
//
// The second case runs as a process of its own (BRISKO_TEST_HIDE_FOLDER_MODEL=1): a module once
// loaded stays loaded for the whole process.

#include "TestDesktop.h"
#include "TestFiles.h"
#include "TestService.h"

#include "common/FileChooser.h"
#include "theme/Typography.h"

#include <QDir>
#include <QLibraryInfo>
#include <QMimeData>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

namespace {

/// Mirrors Qt's QML module folder into \a root through links, leaving out \a hidden (a path
/// relative to that folder); false when a link cannot be made.
bool mirrorWithout(const QString &root, const QString &hidden)
{
    const QDir qt(QLibraryInfo::path(QLibraryInfo::QmlImportsPath));
    // Walk down the hidden path, linking every sibling on the way.
    QString relative;
    for (const QString &part : hidden.split(u'/')) {
        const QDir from(qt.filePath(relative));
        const QDir to(QDir(root).filePath(relative));
        if (!QDir().mkpath(to.path()))
            return false;
        for (const QString &entry : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry != part && !QFile::link(from.filePath(entry), to.filePath(entry)))
                return false;
        }
        relative = relative.isEmpty() ? part : relative + u'/' + part;
    }
    return true;
}

/// The objects hung directly under any item of \a window's visual tree: choosers and their
/// dialogs belong to the page item that declares them.
QList<QObject *> objectsUnderItems(QQuickWindow *window)
{
    QList<QObject *> found;
    QList<QQuickItem *> pending { window->contentItem() };
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        found += item->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
        pending += item->childItems();
    }
    return found;
}

QList<FileChooser *> choosers(QQuickWindow *window)
{
    QList<FileChooser *> found;
    for (QObject *object : objectsUnderItems(window)) {
        if (auto *chooser = qobject_cast<FileChooser *>(object))
            found.append(chooser);
    }
    return found;
}

/// The visible file dialog of \a window, or nullptr.
QObject *openDialog(QQuickWindow *window)
{
    for (QObject *object : objectsUnderItems(window)) {
        if (QByteArray(object->metaObject()->className()).contains("FileDialog")
            && object->metaObject()->indexOfProperty("selectedFiles") >= 0 && object->property("visible").toBool())
            return object;
    }
    return nullptr;
}

void clickItem(QQuickWindow *window, QQuickItem *item)
{
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class FileChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void chooserOpensOrSaysWhy_data();
    void chooserOpensOrSaysWhy();

private:
    /// Puts \a where on screen and clicks what opens its chooser; returns the window it is in.
    QQuickWindow *clickChooser(const QString &where);

    bool m_hideFolderModel = false;
    QTemporaryDir m_shadowQml;
    QTemporaryDir m_files;
    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_ben;
    std::unique_ptr<Desktop> m_desktop;
};

void FileChooserTest::initTestCase()
{
    m_hideFolderModel = qEnvironmentVariableIntValue("BRISKO_TEST_HIDE_FOLDER_MODEL") == 1;
    QStringList importPaths;
    if (m_hideFolderModel) {
        QVERIFY(mirrorWithout(m_shadowQml.path(), QStringLiteral("Qt/labs/folderlistmodel")));
        importPaths = { m_shadowQml.path() };
    }
    Typography::installApplicationFonts();
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
    m_ben = m_service.registerUser(QStringLiteral("ben"));
    m_service.befriend(m_ann, m_ben);

    m_desktop = std::make_unique<Desktop>(m_service.baseUrl(), importPaths);
    QCOMPARE(m_desktop->host->start(), QString());
    QVERIFY(QTest::qWaitForWindowExposed(m_desktop->window()));
    QVERIFY(m_desktop->signIn(m_ann));
}

void FileChooserTest::cleanupTestCase()
{
    m_desktop.reset();
}

QQuickWindow *FileChooserTest::clickChooser(const QString &where)
{
    if (where == QLatin1String("quick send")) {
        if (!m_desktop->host->openQuickTransfer().isEmpty())
            return nullptr;
        HostWindow *quick = m_desktop->host->quickTransferWindow();
        if (!QTest::qWaitForWindowExposed(quick))
            return nullptr;
        // The zone takes files once a friend is chosen.
        const auto await = [quick](const QString &objectName) {
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor([&] { return (item = findVisibleItem(quick->contentItem(), objectName)); },
                                 DesktopTimeouts::UiMs))
                return item;
            QTest::qWait(DesktopTimeouts::SettleMs);
            return item;
        };
        QQuickItem *chip = await(QStringLiteral("friendChip"));
        if (!chip)
            return nullptr;
        clickItem(quick, chip);
        QQuickItem *zone = await(QStringLiteral("quickDropZone"));
        if (!zone)
            return nullptr;
        clickItem(quick, zone);
        return quick;
    }
    QQuickItem *target = nullptr;
    if (where == QLatin1String("send files")) {
        m_desktop->context()->navigation()->push(QStringLiteral("/dashboard"));
        QQuickItem *friendCard = m_desktop->await(QStringLiteral("friendCard"));
        if (!friendCard)
            return nullptr;
        m_desktop->click(friendCard);
        target = m_desktop->await(QStringLiteral("dropHint"));
    } else {
        m_desktop->context()->navigation()->push(QStringLiteral("/profile"));
        target = m_desktop->await(QStringLiteral("pictureButton"));
    }
    if (!target)
        return nullptr;
    m_desktop->click(target);
    return m_desktop->window();
}

void FileChooserTest::chooserOpensOrSaysWhy_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("filterStart");
    QTest::newRow("Send Files") << QStringLiteral("send files") << QStringLiteral("All files (*)");
    QTest::newRow("profile picture") << QStringLiteral("profile picture") << QStringLiteral("Images (");
    QTest::newRow("Quick Send") << QStringLiteral("quick send") << QStringLiteral("All files (*)");
}

void FileChooserTest::chooserOpensOrSaysWhy()
{
    QFETCH(QString, where);
    QFETCH(QString, filterStart);
    QQuickWindow *window = clickChooser(where);
    QVERIFY(window);

    if (!m_hideFolderModel) {
        QTRY_VERIFY_WITH_TIMEOUT(openDialog(window), DesktopTimeouts::UiMs);
        for (FileChooser *chooser : choosers(window))
            QCOMPARE(chooser->errorText(), QString());
        // The picture chooser offers images only, its filters made as it opens; the others name
        // the one filter they apply rather than leave the dialog's filter box empty.
        const QStringList filters = openDialog(window)->property("nameFilters").toStringList();
        QCOMPARE(filters.size(), 1);
        QVERIFY2(filters.first().startsWith(filterStart), qPrintable(filters.first()));
        if (where == QLatin1String("profile picture"))
            QVERIFY2(filters.first().contains(QLatin1String("*.png")), qPrintable(filters.first()));
        QVERIFY(QMetaObject::invokeMethod(openDialog(window), "reject"));
        QTRY_VERIFY(!openDialog(window));
        QVERIFY(window->isExposed());
        return;
    }

    // Without the module the window stays, and says what is missing.
    const auto reported = [window] {
        for (FileChooser *chooser : choosers(window)) {
            if (chooser->errorText().contains(QLatin1String("Qt.labs.folderlistmodel")))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(reported(), DesktopTimeouts::UiMs);
    QTRY_VERIFY(findVisibleItem(window->contentItem(), QStringLiteral("chooserError")));
    QVERIFY(!openDialog(window));
    QVERIFY(window->isExposed());

    if (where != QLatin1String("send files"))
        return;
    // Dropping still works.
    const QString file = TestFiles::writeRandomFile(m_files.filePath(QStringLiteral("dropped.bin")), 1000);
    QQuickItem *dropArea = m_desktop->await(QStringLiteral("sendDropArea"));
    QVERIFY(dropArea);
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(file) });
    const QPoint at = dropArea->mapToScene(QPointF(dropArea->width() / 2, dropArea->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QQuickItem *sendButton = m_desktop->await(QStringLiteral("sendButton"));
    QVERIFY(sendButton);
    QTRY_VERIFY(sendButton->isEnabled());
}

QTEST_MAIN(FileChooserTest)
#include "tst_filechooser.moc"
