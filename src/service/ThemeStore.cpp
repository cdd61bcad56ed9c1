/*
 * Combines the stored theme preference with the system's light or dark setting. Both setTheme()
 * and updateSystemTheme() note the resolved theme before their change and let
 * emitIfResolvedChanged() compare afterwards. That way resolvedThemeChanged() is emitted only when
 * the theme in force really differs.
 */
#include "ThemeStore.h"

#include "service/ColorSchemeSource.h"
#include "service/PersistedStorage.h"

namespace {
const QString kThemeKey = QStringLiteral("brisko_theme");
const QString kSystem = QStringLiteral("system");

QString systemThemeFor(const ColorSchemeSource *source)
{
    // Only an explicit light preference is light; a system that cannot be asked counts as dark.
    return source && source->systemScheme() == QLatin1String("light") ? QStringLiteral("light")
                                                                      : QStringLiteral("dark");
}
} // namespace

ThemeStore::ThemeStore(PersistedStorage *storage, ColorSchemeSource *source, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_source(source)
    , m_systemTheme(systemThemeFor(source))
{
    const QString stored = m_storage ? m_storage->value(kThemeKey) : QString();
    m_theme = stored.isEmpty() ? kSystem : stored;
    if (m_source)
        connect(m_source, &ColorSchemeSource::changed, this, &ThemeStore::updateSystemTheme);
}

QString ThemeStore::resolvedTheme() const
{
    return m_theme == kSystem ? m_systemTheme : m_theme;
}

void ThemeStore::setTheme(const QString &theme)
{
    const QString before = resolvedTheme();
    // Written even when the preference stays the same, so choosing "system" while nothing is
    // stored is saved too.
    if (m_storage)
        m_storage->setValue(kThemeKey, theme);
    if (theme == m_theme)
        return;
    m_theme = theme;
    emit themeChanged();
    // Going from "system" to "dark" on a dark system emits themeChanged() but not
    // resolvedThemeChanged().
    emitIfResolvedChanged(before);
}

void ThemeStore::updateSystemTheme()
{
    const QString before = resolvedTheme();
    const QString system = systemThemeFor(m_source);
    if (system == m_systemTheme)
        return;
    m_systemTheme = system;
    emit systemThemeChanged();
    // With a fixed preference such as "light", a system change gets this far but leaves the
    // resolved theme alone.
    emitIfResolvedChanged(before);
}

void ThemeStore::emitIfResolvedChanged(const QString &before)
{
    if (resolvedTheme() != before)
        emit resolvedThemeChanged();
}
