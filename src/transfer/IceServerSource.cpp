#include "transfer/IceServerSource.h"

#include "service/ServiceError.h"
#include "service/SessionStore.h"
#include "service/TransfersApi.h"

#include <QLoggingCategory>

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcIceServers, "brisko.transfer.iceservers")

IceServerSource::IceServerSource(SessionStore *session, const QList<IceServer> &builtIn, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_api(new TransfersApi(session->client(), this))
    , m_builtIn(builtIn)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &IceServerSource::fetch);
    connect(session, &SessionStore::tokenChanged, this, &IceServerSource::tokenChanged);
    tokenChanged();
}

QList<IceServer> IceServerSource::servers() const
{
    return m_builtIn + m_lent;
}

void IceServerSource::retryIfUnanswered()
{
    if (m_unanswered)
        fetch();
}

void IceServerSource::tokenChanged()
{
    ++m_generation;
    m_timer.stop();
    // Credentials lent to one user are never used for the next.
    setLent({});
    m_unanswered = false;
    if (!m_session->token().isEmpty())
        fetch();
}

void IceServerSource::fetch()
{
    if (m_session->token().isEmpty())
        return;
    m_timer.stop();
    m_unanswered = false;
    const int generation = m_generation;
    m_api->relayServers()
        .onFinished(this,
                    [this, generation](const RelayGrant &grant) {
                        if (generation != m_generation)
                            return;
                        setLent(grant.servers);
                        // The service says how long they hold; renewed well before that.
                        const qint64 ttlMs = (grant.ttlSeconds > 0 ? grant.ttlSeconds : AssumedTtlSecs) * 1000;
                        const qint64 renewMs =
                            std::clamp<qint64>(qint64(double(ttlMs) * RenewAt), std::min(ShortestRenewalMs, m_retryMs),
                                               std::numeric_limits<int>::max());
                        m_timer.start(int(renewMs));
                        qCInfo(lcIceServers).noquote()
                            << "Relay servers from the service:" << IceServer::displayList(grant.servers);
                    })
        .onFailed(this, [this, generation](const ServiceError &error) {
            if (generation != m_generation)
                return;
            if (error.status == 404) {
                // A service that lends no relays: the built-in list is all there is.
                setLent({});
                return;
            }
            // Lent credentials may still hold; they are kept until a fetch replaces them.
            m_unanswered = true;
            qCWarning(lcIceServers).noquote() << "Could not fetch relay servers:" << error.message;
            m_timer.start(m_retryMs);
        });
}

void IceServerSource::setLent(const QList<IceServer> &servers)
{
    if (servers == m_lent)
        return;
    m_lent = servers;
    emit serversChanged();
}
