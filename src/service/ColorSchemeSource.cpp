/*
 * Chooses the platform's colour-scheme source at compile time and implements the hand-set one.
 */
#include "ColorSchemeSource.h"

#include "service/PortalColorSchemeSource.h"
#include "service/WindowsColorSchemeSource.h"

#include <QDBusConnection>

FixedColorSchemeSource::FixedColorSchemeSource(const QString &scheme, QObject *parent)
    : ColorSchemeSource(parent)
    , m_scheme(scheme)
{
}

void FixedColorSchemeSource::setScheme(const QString &scheme)
{
    if (scheme == m_scheme)
        return;
    // Stored before the signal goes out, so a slot that calls systemScheme() already gets the new
    // scheme.
    m_scheme = scheme;
    emit changed();
}

std::unique_ptr<ColorSchemeSource> ColorSchemeSource::createForPlatform(QObject *parent)
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsColorSchemeSource>(parent);
#else
    return std::make_unique<PortalColorSchemeSource>(QDBusConnection::sessionBus(), parent);
#endif
}
