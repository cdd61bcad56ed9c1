#pragma once

#include "service/ColorSchemeSource.h"

#ifdef Q_OS_WIN
class QTimer;

/// The colour scheme from the Windows AppsUseLightTheme setting, re-read every few seconds.
class WindowsColorSchemeSource : public ColorSchemeSource
{
    Q_OBJECT

public:
    explicit WindowsColorSchemeSource(QObject *parent = nullptr);

    QString systemScheme() const override { return m_scheme; }

private:
    QString readScheme() const;
    void poll();

    QString m_scheme;
    QTimer *m_timer;
};
#endif
