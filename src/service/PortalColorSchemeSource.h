#pragma once

#include "service/ColorSchemeSource.h"

#include <QDBusConnection>

class QDBusVariant;

/// The colour scheme from the freedesktop settings portal (org.freedesktop.appearance color-scheme).
class PortalColorSchemeSource : public ColorSchemeSource
{
    Q_OBJECT

public:
    static constexpr int DefaultCallTimeoutMs = 1000;

    /// Asks the portal on \a bus once, waiting at most \a callTimeoutMs, then follows its changes.
    explicit PortalColorSchemeSource(const QDBusConnection &bus, QObject *parent = nullptr,
                                     int callTimeoutMs = DefaultCallTimeoutMs);

    QString systemScheme() const override { return m_scheme; }

    /// The scheme for a portal color-scheme value: 1 dark, 0 (no preference) and 2 light.
    static QString schemeForValue(uint value);

private slots:
    void onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    QVariant read(int timeoutMs);
    void setScheme(const QString &scheme);

    QDBusConnection m_bus;
    QString m_scheme;
};
