/*
 * Passes each request to a backend chosen at compile time, unless one is given, and wraps its
 * immediate result in a reply object that reports later.
 */
#include "Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

#include "AutostartReply.h"
#include "service/BuildInfo.h"

#ifdef Q_OS_WIN
#include "RegistryAutostart.h"
#include "WindowsRegistryStore.h"
#else
#include "DesktopEntryAutostart.h"
#endif

// The parameter is tested before it is moved from, so a null backend selects the platform's own.
Autostart::Autostart(std::unique_ptr<AutostartBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend ? std::move(backend) : createPlatformBackend())
{
}

Autostart::~Autostart() = default;

AutostartReply *Autostart::isEnabled()
{
    return answer(m_backend->isEnabled());
}

AutostartReply *Autostart::enable()
{
    return answer(m_backend->enable());
}

AutostartReply *Autostart::disable()
{
    return answer(m_backend->disable());
}

std::unique_ptr<AutostartBackend> Autostart::createPlatformBackend()
{
    const QString executable = QDir::toNativeSeparators(
        executableToStart(QCoreApplication::applicationFilePath(), BuildInfo::installedExecutable()));
#ifdef Q_OS_WIN
    return std::make_unique<RegistryAutostart>(std::make_unique<WindowsRegistryStore>(), BuildInfo::productName(),
                                               executable);
#else
    return std::make_unique<DesktopEntryAutostart>(DesktopEntryAutostart::defaultEntryPath(BuildInfo::appId()),
                                                   BuildInfo::productName(), executable);
#endif
}

// Compares both paths with links resolved, but returns the installed path unresolved. If
// /usr/bin/app links to the running /opt/app-2/app, the registration gets /usr/bin/app, which
// still works when the link later points elsewhere.
QString Autostart::executableToStart(const QString &running, const QString &installed)
{
    if (installed.isEmpty())
        return running;
    // The running path is the resolved file; the installed path is the one upgrades keep in place.
    const QString installedFile = QFileInfo(installed).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so a missing installation must
    // not count as a match.
    if (!installedFile.isEmpty() && installedFile == QFileInfo(running).canonicalFilePath())
        return installed;
    return running;
}

AutostartReply *Autostart::answer(const AutostartBackend::Result &result)
{
    // Parented, so QML's garbage collector cannot take it before it has reported.
    auto *reply = new AutostartReply(this);
    QQmlEngine::setObjectOwnership(reply, QQmlEngine::CppOwnership);
    // The result is already known here; reporting it later gives the caller time to connect to the
    // reply.
    reply->finishLater(result.enabled, result.error);
    return reply;
}
