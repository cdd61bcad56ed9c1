/*
 * Extracts the service's own error text from a failed answer's JSON body.
 */
#include "ServiceError.h"

#include <QJsonObject>

QString ServiceError::serviceText() const
{
    if (!body.isObject())
        return {};
    const QJsonValue text = body.toObject().value(QLatin1String("error"));
    return text.isString() ? text.toString() : QString();
}
