#pragma once

#include <QObject>
#include <QString>

class ColorSchemeSource;
class PersistedStorage;

/// The colour-theme preference of one window and the theme in force.
class ThemeStore : public QObject
{
    Q_OBJECT
    /// The preference: "system", "light" or "dark" (a stored unknown value is kept as it is).
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    /// The theme in force: the system's when the preference is "system", otherwise the preference itself.
    Q_PROPERTY(QString resolvedTheme READ resolvedTheme NOTIFY resolvedThemeChanged)
    /// The system's theme: "dark" or "light"; "dark" when the system cannot be asked.
    Q_PROPERTY(QString systemTheme READ systemTheme NOTIFY systemThemeChanged)

public:
    /// \a source is not owned and must outlive the store (or be its child).
    ThemeStore(PersistedStorage *storage, ColorSchemeSource *source, QObject *parent = nullptr);

    QString theme() const { return m_theme; }
    QString resolvedTheme() const;
    QString systemTheme() const { return m_systemTheme; }

    /// Sets the preference and persists it as brisko_theme.
    Q_INVOKABLE void setTheme(const QString &theme);

signals:
    void themeChanged();
    void resolvedThemeChanged();
    void systemThemeChanged();

private:
    void updateSystemTheme();
    void emitIfResolvedChanged(const QString &before);

    PersistedStorage *m_storage;
    ColorSchemeSource *m_source;
    QString m_theme;
    QString m_systemTheme;
};
