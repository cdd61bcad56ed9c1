#pragma once

#include <QObject>
#include <QString>

#include <memory>

/// The system's colour-scheme preference and its changes, kept apart so that stores stay GUI-free.
class ColorSchemeSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// "dark", "light", or an empty text when the system cannot be asked.
    virtual QString systemScheme() const = 0;

    /// The source for this platform: the settings portal on Linux, the registry on Windows.
    static std::unique_ptr<ColorSchemeSource> createForPlatform(QObject *parent = nullptr);

signals:
    void changed();
};

/// A source whose scheme is set by hand: for tests and for systems without a preference facility.
class FixedColorSchemeSource : public ColorSchemeSource
{
    Q_OBJECT

public:
    explicit FixedColorSchemeSource(const QString &scheme = {}, QObject *parent = nullptr);

    QString systemScheme() const override { return m_scheme; }
    void setScheme(const QString &scheme);

private:
    QString m_scheme;
};
