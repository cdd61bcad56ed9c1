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
}
