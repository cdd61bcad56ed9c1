#include "FileActions.h"

#include "transfer/LocalFileIndex.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>

namespace {
// A file manager that does not answer within this long is taken as missing.
constexpr int FileManagerTimeoutMs = 3000;
} // namespace

FileActions::FileActions(LocalFileIndex *index, QObject *parent, Opener opener, Selector selector)
    : QObject(parent)
    , m_index(index)
    , m_opener(opener ? std::move(opener) : Opener(&QDesktopServices::openUrl))
    , m_selector(selector ? std::move(selector) : Selector(&FileActions::selectWithFileManager))
    , m_error(new TimedNotice(ErrorShowMs, this))
{
    connect(m_error, &TimedNotice::textChanged, this, &FileActions::errorTextChanged);
}

bool FileActions::canOpen(const QString &transferId) const
{
    return m_index && !m_index->pathOf(transferId).isEmpty();
}

bool FileActions::open(const QString &transferId)
{
    const QString path = existingFile(transferId);
    if (path.isEmpty())
        return false;
    if (m_opener(QUrl::fromLocalFile(path)))
        return true;
    showError(QStringLiteral("No application could open %1.").arg(QFileInfo(path).fileName()));
    return false;
}

void FileActions::showInFolder(const QString &transferId)
{
    const QString path = existingFile(transferId);
    if (path.isEmpty())
        return;
    const QPointer<FileActions> self(this);
    m_selector(path, [self, path](bool shown) {
        if (!self || shown)
            return;
        // Without a file manager that selects files, the folder alone is the next best thing.
        const QString folder = QFileInfo(path).absolutePath();
        if (!self->m_opener(QUrl::fromLocalFile(folder)))
            self->showError(QStringLiteral("The folder %1 could not be opened.").arg(folder));
    });
}

void FileActions::selectWithFileManager(const QString &path, std::function<void(bool shown)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList { QUrl::fromLocalFile(path).toString() } << QString();
    // Asked without waiting: the file manager may first have to start.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, FileManagerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done] {
        watcher->deleteLater();
        done(!watcher->isError());
    });
}

QString FileActions::existingFile(const QString &transferId)
{
    const QString path = m_index ? m_index->pathOf(transferId) : QString();
    if (path.isEmpty())
        showError(QStringLiteral("The file is no longer where it was saved."));
    return path;
}

void FileActions::showError(const QString &text)
{
    m_error->show(text);
}
