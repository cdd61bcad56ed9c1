/*
 * Delivers one asynchronous outcome through signals. The first complete() or fail() wins, emits
 * and schedules the reply's deletion. chain() feeds a source's outcome into a new reply, which
 * applies its own transform to results but passes errors on as they are.
 */
#include "ServiceReply.h"

#include <QJsonObject>

ServiceReply::ServiceReply(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<ServiceError>();
}

void ServiceReply::complete(const QJsonValue &result)
{
    if (m_done)
        return;
    // Set before emitting, so a slot that calls complete() or fail() again is turned away.
    m_done = true;
    emit doneChanged();
    emit finished(m_transform ? m_transform(result) : result);
    deleteLater();
}

void ServiceReply::fail(const ServiceError &error)
{
    if (m_done)
        return;
    m_done = true;
    emit doneChanged();
    emit failed(error);
    deleteLater();
}

ServiceReply *ServiceReply::chain(ServiceReply *source, QObject *parent, Transform transform)
{
    auto *reply = new ServiceReply(parent);
    reply->setTransform(std::move(transform));
    connect(source, &ServiceReply::finished, reply, &ServiceReply::complete);
    connect(source, &ServiceReply::failed, reply, &ServiceReply::fail);
    return reply;
}

// An answer that is not an object, or lacks the key, yields an undefined value, not a failure.
ServiceReply *ServiceReply::readKey(ServiceReply *source, const QString &key)
{
    // Same parent as the source, so the result lives as long as the client that made it.
    return chain(source, source->parent(), [key](const QJsonValue &answer) { return answer.toObject().value(key); });
}

ServiceReply *ServiceReply::discardResult(ServiceReply *source)
{
    return chain(source, source->parent(), [](const QJsonValue &) { return QJsonValue(); });
}
