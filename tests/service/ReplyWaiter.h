#pragma once

#include "service/ServiceReply.h"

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
