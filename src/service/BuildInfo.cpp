#include "BuildInfo.h"

#include "BriskoConfig.h"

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

QStringList stunServers()
{
    return QString::fromUtf8(BriskoConfig::kStunServers).split(u',', Qt::SkipEmptyParts);
}
} // namespace BuildInfo
