#pragma once

#include <QString>

#include "AutostartBackend.h"

/// Start-with-session through a freedesktop.org autostart entry ($XDG_CONFIG_HOME/autostart/<app id>.desktop).
class DesktopEntryAutostart : public AutostartBackend
{
public:
    /// \a entryPath is the .desktop file; its base name doubles as the icon name.
    DesktopEntryAutostart(const QString &entryPath, const QString &productName, const QString &executable);

    Result isEnabled() override;
    Result enable() override;
    Result disable() override;

    /// Where the session manager looks for this user's entry named after \a appId.
    static QString defaultEntryPath(const QString &appId);
    /// \a executable as one quoted Exec= argument, escaped for both the quoting and the string rules.
    static QString execValue(const QString &executable);

private:
    QString m_entryPath;
    QString m_productName;
    QString m_executable;
};
