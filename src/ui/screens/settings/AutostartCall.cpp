/*
 * Reaches a host object by method name through the meta-object system and turns its reply's
 * signals into one of two callbacks. The success, failure and destruction of the reply all pass
 * through the same m_reported flag, so the first to arrive wins and later ones are ignored.
 */
#include "AutostartCall.h"

#include <QMetaMethod>

AutostartCall::AutostartCall(QObject *reply, Done done, Failed failed, QObject *parent)
    : QObject(parent)
    , m_done(std::move(done))
    , m_failed(std::move(failed))
{
    // String-based: the reply's class belongs to the host, which this library does not link.
    connect(reply, SIGNAL(finished(bool)), this, SLOT(onFinished(bool)));
    connect(reply, SIGNAL(failed(QString)), this, SLOT(onFailed(QString)));
    connect(reply, &QObject::destroyed, this, &AutostartCall::onReplyDestroyed);
}

QObject *AutostartCall::invoke(QObject *target, const char *method)
{
    if (!target)
        return nullptr;
    const QMetaObject *meta = target->metaObject();
    // The lookup takes a full signature, so "enable" is searched for as "enable()".
    const int index = meta->indexOfMethod(QByteArray(method) + "()");
    if (index < 0)
        return nullptr;
    const QMetaMethod call = meta->method(index);
    // The result is written into a QObject pointer below, so a method returning another kind of
    // value must be turned away first.
    if (!call.returnMetaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    QObject *reply = nullptr;
    // A direct call is needed to get a return value, and passing the method's own type name lets a
    // reply of a QObject subclass match.
    if (!call.invoke(target, Qt::DirectConnection, QGenericReturnArgument(call.typeName(), &reply)))
        return nullptr;
    return reply;
}

void AutostartCall::onFinished(bool enabled)
{
    if (m_reported)
        return;
    // Set before the callback, which could itself destroy the reply and so re-enter through
    // onReplyDestroyed().
    m_reported = true;
    m_done(enabled);
    deleteLater();
}

void AutostartCall::onFailed(const QString &error)
{
    if (m_reported)
        return;
    m_reported = true;
    m_failed(error);
    deleteLater();
}

void AutostartCall::onReplyDestroyed()
{
    // A reply that vanished without an answer must not leave the switch waiting for ever.
    onFailed(QStringLiteral("the request ended without an answer"));
}
