#pragma once

#include "service/ServiceError.h"

#include <QJsonValue>
#include <QObject>

#include <functional>

/// One asynchronous service result: emits exactly one of finished() or failed() once, then deletes itself.
class ServiceReply : public QObject
{
    Q_OBJECT
    /// True once the result has been delivered.
    Q_PROPERTY(bool done READ isDone NOTIFY doneChanged)

public:
    /// Turns the raw answer into the value the caller gets.
    using Transform = std::function<QJsonValue(const QJsonValue &)>;

    explicit ServiceReply(QObject *parent = nullptr);

    bool isDone() const { return m_done; }

    /// Delivers a result; later calls are ignored so that the signals fire once.
    void complete(const QJsonValue &result);
    void fail(const ServiceError &error);

    /// Applies \a transform to the result before finished() is emitted.
    void setTransform(Transform transform) { m_transform = std::move(transform); }

    /// A reply that completes (or fails) exactly as \a source does, after \a transform.
    static ServiceReply *chain(ServiceReply *source, QObject *parent, Transform transform = {});
    /// A reply that hands back the value under \a key of the answer object.
    static ServiceReply *readKey(ServiceReply *source, const QString &key);
    /// A reply that hands back null, whatever the answer.
    static ServiceReply *discardResult(ServiceReply *source);

signals:
    void finished(const QJsonValue &result);
    void failed(const ServiceError &error);
    void doneChanged();

private:
    bool m_done = false;
    Transform m_transform;
};
