#include "LinkStates.h"

LinkStates::LinkStates(QObject *parent)
    : QObject(parent)
{
}

QString LinkStates::label(const QString &linkState)
{
    if (linkState == QLatin1String("connected"))
        return QStringLiteral("Online");
    if (linkState == QLatin1String("connecting"))
        return QStringLiteral("Connecting…");
    if (linkState == QLatin1String("reconnecting"))
        return QStringLiteral("Reconnecting…");
    if (linkState == QLatin1String("offline"))
        return QStringLiteral("Offline");
    return {};
}

QString LinkStates::tone(const QString &linkState)
{
    if (linkState == QLatin1String("connected"))
        return QStringLiteral("success");
    if (linkState == QLatin1String("connecting") || linkState == QLatin1String("reconnecting"))
        return QStringLiteral("warning");
    if (linkState == QLatin1String("offline"))
        return QStringLiteral("danger");
    return QStringLiteral("muted");
}
