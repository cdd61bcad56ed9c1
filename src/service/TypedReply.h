#pragma once

#include "service/ServiceReply.h"

#include <QObject>

#include <utility>

/// A ServiceReply whose answer is read into a T once it arrives, so that callers never see the wire form.
/// It is a small handle: copying it shares the one reply, which still deletes itself when done.
template <typename T> class TypedReply
{
public:
    using Reader = T (*)(const QJsonValue &);

    TypedReply(ServiceReply *reply, Reader read)
        : m_reply(reply)
        , m_read(read)
    {
    }

    /// The underlying reply, for what only needs to know that the call ended.
    ServiceReply *reply() const { return m_reply; }

    /// Calls \a handler with the answer as a T, unless \a context is gone by then.
    template <typename Handler> const TypedReply &onFinished(const QObject *context, Handler handler) const
    {
        QObject::connect(m_reply, &ServiceReply::finished, context,
                         [read = m_read, handler = std::move(handler)](const QJsonValue &answer) {
                             handler(read(answer));
                         });
        return *this;
    }

    /// Calls \a handler with the failure, unless \a context is gone by then.
    template <typename Handler> const TypedReply &onFailed(const QObject *context, Handler handler) const
    {
        QObject::connect(m_reply, &ServiceReply::failed, context, std::move(handler));
        return *this;
    }

private:
    ServiceReply *m_reply;
    Reader m_read;
};
