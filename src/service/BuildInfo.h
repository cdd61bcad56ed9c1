#pragma once

#include <QString>
#include <QStringList>

/// The build-time settings, as Qt types.
namespace BuildInfo {
QString serviceUrl();
QString appId();
QString productName();
QString version();
QString description();
QString donationUrl();
QStringList stunServers();
/// Where the installed program lives; empty where installs have no fixed place.
QString installedExecutable();
} // namespace BuildInfo
