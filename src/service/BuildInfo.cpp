#include "BuildInfo.h"

#include "BriskoConfig.h"

#include <QDebug>

namespace BuildInfo {
QString serviceUrl()
{
    return QString::fromUtf8(BriskoConfig::kServiceUrl);
}
QString appId()
{
    return QString::fromUtf8(BriskoConfig::kAppId);
}
QString productName()
{
    return QString::fromUtf8(BriskoConfig::kProductName);
}
QString version()
{
    return QString::fromUtf8(BriskoConfig::kVersion);
}
QString description()
{
    return QString::fromUtf8(BriskoConfig::kDescription);
}
QString donationUrl()
{
    return QString::fromUtf8(BriskoConfig::kDonationUrl);
}
QString installedExecutable()
{
    return QString::fromUtf8(BriskoConfig::kInstalledExecutable);
}

QList<IceServer> iceServers()
{
    QList<IceServer> servers;
    for (const QString &entry : QString::fromUtf8(BriskoConfig::kIceServers).split(u',', Qt::SkipEmptyParts)) {
        QString error;
        if (const std::optional<IceServer> server = IceServer::parse(entry, &error))
            servers.append(*server);
        else
            qWarning().noquote() << "Left out a built-in ICE server:" << error;
    }
    return servers;
}
} // namespace BuildInfo
