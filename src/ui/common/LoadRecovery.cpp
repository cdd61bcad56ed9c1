#include "LoadRecovery.h"

LoadRecovery::LoadRecovery(QObject *parent)
    : QObject(parent)
{
}

void LoadRecovery::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

bool LoadRecovery::setRealtime(RealtimeConnection *realtime)
{
    if (m_realtime == realtime)
        return false;
    if (m_realtime)
        m_realtime->disconnect(this);
    m_realtime = realtime;
    // Connecting covers both the first connect after a failed start and a return after a drop
    // (RealtimeConnection::reconnected fires only for the latter).
    if (m_realtime)
        connect(m_realtime, &RealtimeConnection::connectedChanged, this, &LoadRecovery::onConnectedChanged);
    return true;
}

void LoadRecovery::onConnectedChanged()
{
    // Only a standing failure is retried: a load that failed while the link was up is left to
    // the user's retry, so a service that keeps refusing is not asked in a loop.
    if (m_realtime && m_realtime->connected() && failed())
        emit retryDue();
}
