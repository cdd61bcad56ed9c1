#include "service/RelayGrant.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

RelayGrant RelayGrant::fromJson(const QJsonValue &answer)
{
    RelayGrant grant;
    for (const QJsonValue &entry : answer[QLatin1String("iceServers")].toArray()) {
        // What reaches the stack from the service is only ever a relay: the built-in list says which
        // STUN servers are asked, and a service cannot add hosts to learn this side's addresses.
        for (const IceServer &server : IceServer::fromJson(entry.toObject())) {
            if (server.isRelay())
                grant.servers.append(server);
        }
    }
    grant.ttlSeconds = std::max<qint64>(0, answer[QLatin1String("ttl")].toInteger(0));
    return grant;
}
