#pragma once

#include "transfer/webrtc/IceServer.h"

#include <QJsonValue>
#include <QList>

/// Relay servers the service lends a signed-in user, with credentials that expire.
struct RelayGrant {
    /// The servers with their credentials; only turn: and turns: ones are kept.
    QList<IceServer> servers;
    /// How long the credentials hold, in seconds from the answer; 0 when the service did not say.
    qint64 ttlSeconds = 0;

    /// Reads {"iceServers": [{"urls", "username", "credential"}...], "ttl"}.
    static RelayGrant fromJson(const QJsonValue &answer);
};
