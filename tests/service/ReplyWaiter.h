#pragma once

#include "service/ServiceReply.h"
#include "service/TypedReply.h"

#include <QtTest>

/// The outcome of one ServiceReply, collected while the test waits.
struct ReplyOutcome {
    int finishedCount = 0;
    int failedCount = 0;
    QJsonValue result;
    ServiceError error;

    bool done() const { return finishedCount + failedCount > 0; }
};

/// Waits for \a reply to deliver its result (at most \a timeoutMs) and returns what it delivered.
inline ReplyOutcome waitFor(ServiceReply *reply, int timeoutMs = 20000)
{
    auto outcome = std::make_shared<ReplyOutcome>();
    QObject::connect(reply, &ServiceReply::finished, [outcome](const QJsonValue &value) {
        ++outcome->finishedCount;
        outcome->result = value;
    });
    QObject::connect(reply, &ServiceReply::failed, [outcome](const ServiceError &error) {
        ++outcome->failedCount;
        outcome->error = error;
    });
    (void)QTest::qWaitFor([&] { return outcome->done(); }, timeoutMs);
    return *outcome;
}

/// The outcome of one TypedReply: the answer as the caller gets it.
template <typename T> struct TypedOutcome {
    int finishedCount = 0;
    int failedCount = 0;
    T result {};
    ServiceError error;

    bool done() const { return finishedCount + failedCount > 0; }
};

/// Waits for \a reply to deliver its result (at most \a timeoutMs) and returns what it delivered.
template <typename T> TypedOutcome<T> waitFor(const TypedReply<T> &reply, int timeoutMs = 20000)
{
    auto outcome = std::make_shared<TypedOutcome<T>>();
    reply.onFinished(reply.reply(), [outcome](const T &value) {
        ++outcome->finishedCount;
        outcome->result = value;
    });
    reply.onFailed(reply.reply(), [outcome](const ServiceError &error) {
        ++outcome->failedCount;
        outcome->error = error;
    });
    (void)QTest::qWaitFor([&] { return outcome->done(); }, timeoutMs);
    return *outcome;
}
