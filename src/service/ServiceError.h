#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>

/// Why a service call failed: the HTTP status and body when an answer came, and a text for the user.
struct ServiceError {
    Q_GADGET
    /// The HTTP status of the answer; 0 when no answer came (network failure, time-out).
    Q_PROPERTY(int status MEMBER status)
    /// The parsed answer body; undefined when no answer came.
    Q_PROPERTY(QJsonValue body MEMBER body)
    /// A text a user can act on: the service's own "error" text when it sent one.
    Q_PROPERTY(QString message MEMBER message)
    /// True when the service answered at all.
    Q_PROPERTY(bool hasStatus READ hasStatus)
    /// The "error" text of the answer body, or an empty text.
    Q_PROPERTY(QString serviceText READ serviceText)
    /// The seconds the service's Retry-After asks to wait (a 429 or 503); 0 when it named none.
    Q_PROPERTY(int retryAfterSecs MEMBER retryAfterSecs)

public:
    int status = 0;
    QJsonValue body = QJsonValue(QJsonValue::Undefined);
    QString message;
    int retryAfterSecs = 0;

    bool hasStatus() const { return status != 0; }
    QString serviceText() const;
};

Q_DECLARE_METATYPE(ServiceError)
