#include "AppContext.h"

AppContext::AppContext(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
}

AppContext::AppContext(QObject *parent)
    : QObject(parent)
{
}

bool AppContext::framed() const
{
    return m_parts.homeRoute != QLatin1String("/quick-transfer");
}

QString AppContext::openQuickTransfer()
{
    if (!m_parts.openQuickTransfer)
        return QStringLiteral("Quick Transfer cannot be opened from this window.");
    return m_parts.openQuickTransfer();
}

void AppContext::setTrayAvailable(bool available)
{
    if (m_parts.trayAvailable == available)
        return;
    m_parts.trayAvailable = available;
    emit trayAvailableChanged();
}
