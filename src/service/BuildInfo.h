#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include "transfer/webrtc/IceServer.h"

/// The build-time settings, as Qt types.
namespace BuildInfo {
QString serviceUrl();
QString appId();
QString productName();
QString version();
QString description();
QString donationUrl();
/// The ICE servers built in; an entry that cannot be read is left out, with a warning.
QList<IceServer> iceServers();
/// Where the installed program lives; empty where installs have no fixed place.
QString installedExecutable();
} // namespace BuildInfo
