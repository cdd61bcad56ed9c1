#include "FileChooser.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcFileChooser, "brisko.ui.filechooser")

namespace {

// Where no native dialog exists, Qt Quick builds its own file dialog from this component at the
// moment it opens. Qt 6.4 does not survive a failure to load it (the process crashes in open()),
// so it is compiled here first: a component that does not load means the dialog must not be opened.
QUrl quickImplUrl(bool folder)
{
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/%1.qml")
                    .arg(folder ? QStringLiteral("FolderDialog") : QStringLiteral("FileDialog")));
}

QByteArray dialogSource(bool folder)
{
    return folder ? QByteArrayLiteral("import QtQuick.Dialogs\nFolderDialog {}\n")
                  : QByteArrayLiteral("import QtQuick.Dialogs\nFileDialog {}\n");
}

// FileDialog.FileMode
constexpr int OpenFile = 0;
constexpr int OpenFiles = 1;

} // namespace

FileChooser::FileChooser(QObject *parent)
    : QObject(parent)
{
    m_errorTimer.setSingleShot(true);
    m_errorTimer.setInterval(ErrorShownMs);
    connect(&m_errorTimer, &QTimer::timeout, this, [this] { setErrorText({}); });
}

FileChooser::~FileChooser()
{
    delete m_dialog;
}

void FileChooser::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

void FileChooser::setMultiple(bool multiple)
{
    if (m_multiple == multiple)
        return;
    m_multiple = multiple;
    emit multipleChanged();
}

void FileChooser::setSelectFolder(bool selectFolder)
{
    if (m_selectFolder == selectFolder)
        return;
    m_selectFolder = selectFolder;
    emit selectFolderChanged();
}

void FileChooser::setFolder(const QUrl &folder)
{
    if (m_folder == folder)
        return;
    m_folder = folder;
    emit folderChanged();
}

void FileChooser::setNameFilters(const QStringList &filters)
{
    if (m_nameFilters == filters)
        return;
    m_nameFilters = filters;
    emit nameFiltersChanged();
}

void FileChooser::open()
{
    const QString problem = ensureDialog();
    if (!problem.isEmpty()) {
        setErrorText(
            QStringLiteral("The file chooser cannot open: %1. Drag files into the window instead.").arg(problem));
        return;
    }
    setErrorText({});
    m_dialog->setProperty("title", m_title);
    if (!m_selectFolder) {
        m_dialog->setProperty("fileMode", m_multiple ? OpenFiles : OpenFile);
        // Qt's own dialog shows the filters in a box that looks broken when empty: a chooser
        // without filters names the one it applies.
        m_dialog->setProperty("nameFilters", m_nameFilters.isEmpty() ? QStringList { QStringLiteral("All files (*)") }
                                                                     : m_nameFilters);
    }
    // Where the user last chose from, at first the home folder, never the directory the process
    // happened to start in.
    if (m_folder.isEmpty())
        setFolder(QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)));
    m_dialog->setProperty("currentFolder", m_folder);
    QMetaObject::invokeMethod(m_dialog, "open");
}

QString FileChooser::ensureDialog()
{
    if (m_dialog)
        return {};
    QQmlEngine *engine = qmlEngine(this);
    auto *anchor = qobject_cast<QQuickItem *>(parent());
    if (!engine || !anchor || !anchor->window()) {
        qCWarning(lcFileChooser) << "file chooser used outside a window";
        return QStringLiteral("it is not placed in a window");
    }

    // The plain dialog first: loading QtQuick.Dialogs also makes its built-in components known.
    QQmlComponent dialogComponent(engine);
    dialogComponent.setData(dialogSource(m_selectFolder), QUrl());
    if (!dialogComponent.isReady()) {
        qCWarning(lcFileChooser).noquote() << "QtQuick.Dialogs is not usable:" << dialogComponent.errorString();
        return QStringLiteral("Qt's dialog module (QtQuick.Dialogs) is missing");
    }
    QQmlComponent quickImpl(engine, quickImplUrl(m_selectFolder));
    if (!quickImpl.isReady()) {
        qCWarning(lcFileChooser).noquote() << "Qt Quick's file dialog does not load:" << quickImpl.errorString();
        const QString missing = quickImpl.errorString().contains(QLatin1String("folderlistmodel"))
                                    ? QStringLiteral("the Qt module Qt.labs.folderlistmodel is not installed")
                                    : QStringLiteral("Qt's file dialog is incomplete on this system");
        return missing;
    }

    QObject *dialog = dialogComponent.beginCreate(qmlContext(this));
    if (!dialog) {
        qCWarning(lcFileChooser).noquote() << "file dialog not created:" << dialogComponent.errorString();
        return QStringLiteral("the dialog could not be created");
    }
    dialog->setParent(anchor);
    dialog->setProperty("parentWindow", QVariant::fromValue<QWindow *>(anchor->window()));
    dialogComponent.completeCreate();
    connect(dialog, SIGNAL(accepted()), this, SLOT(onDialogAccepted()));
    m_dialog = dialog;
    return {};
}

void FileChooser::onDialogAccepted()
{
    if (m_selectFolder) {
        const QUrl folder = m_dialog->property("selectedFolder").toUrl();
        if (folder.isEmpty())
            return;
        setFolder(folder);
        emit accepted({ folder });
        return;
    }
    const QList<QUrl> files = m_multiple ? m_dialog->property("selectedFiles").value<QList<QUrl>>()
                                         : QList<QUrl> { m_dialog->property("selectedFile").toUrl() };
    if (files.isEmpty() || files.first().isEmpty())
        return;
    setFolder(QUrl::fromLocalFile(QFileInfo(files.first().toLocalFile()).absolutePath()));
    emit accepted(files);
}

void FileChooser::setErrorText(const QString &text)
{
    if (text.isEmpty())
        m_errorTimer.stop();
    else
        m_errorTimer.start();
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}
