/*
 * Caches the Windows light or dark setting and keeps it current by polling, announcing a change
 * only when the value read differs from the cached one.
 */
#include "WindowsColorSchemeSource.h"

#ifdef Q_OS_WIN
#include <QSettings>
#include <QTimer>

WindowsColorSchemeSource::WindowsColorSchemeSource(QObject *parent)
    : ColorSchemeSource(parent)
    , m_scheme(readScheme())
    , m_timer(new QTimer(this))
{
    // Qt 6.4 offers no change notice for this value, so it is polled.
    connect(m_timer, &QTimer::timeout, this, &WindowsColorSchemeSource::poll);
    // In milliseconds, so a switch is noticed about two seconds later at most.
    m_timer->start(2000);
}

QString WindowsColorSchemeSource::readScheme() const
{
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant value = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // An absent value gives an empty scheme, distinct from both "dark" and "light".
    if (!value.isValid())
        return {};
    return value.toInt() == 0 ? QStringLiteral("dark") : QStringLiteral("light");
}

void WindowsColorSchemeSource::poll()
{
    const QString scheme = readScheme();
    if (scheme == m_scheme)
        return;
    // Stored before the signal, since listeners calling systemScheme() get this field.
    m_scheme = scheme;
    emit changed();
}
#endif
