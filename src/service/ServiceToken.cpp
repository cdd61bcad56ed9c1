/*
 * Guards the token with a mutex, so each reader gets a whole value.
 */
#include "ServiceToken.h"

#include <QMutexLocker>

QString ServiceToken::value() const
{
    const QMutexLocker locker(&m_mutex);
    return m_token;
}

void ServiceToken::set(const QString &token)
{
    const QMutexLocker locker(&m_mutex);
    m_token = token;
}
