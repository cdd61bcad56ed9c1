#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cmath>

/// Tolerant readers for the fields of the service's JSON records: a missing field or one of the wrong
/// type reads as empty, so a record from a newer or broken service can never crash the app.
namespace JsonFields {

/// A text field; anything but a string reads as empty.
inline QString text(const QJsonObject &object, QLatin1String key)
{
    return object.value(key).toString();
}

/// An id: the service sends strings, but a whole number is read as its digits rather than lost.
inline QString id(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        return std::isfinite(number) && std::floor(number) == number ? QString::number(value.toInteger()) : QString();
    }
    return value.toString();
}

inline QString id(const QJsonObject &object, QLatin1String key)
{
    return id(object.value(key));
}

/// A whole number of bytes or the like; a negative, fractional or non-numeric value reads as 0.
inline qint64 count(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || number < 0 || std::floor(number) != number)
        return 0;
    return value.toInteger();
}

/// The strings of an array field; other entries are skipped.
inline QStringList texts(const QJsonObject &object, QLatin1String key)
{
    QStringList result;
    for (const QJsonValue &entry : object.value(key).toArray()) {
        if (entry.isString())
            result.append(entry.toString());
    }
    return result;
}

/// Each object of an array read with \a read; entries that are not objects are skipped.
template <typename T, typename Read> QList<T> list(const QJsonValue &value, Read read)
{
    QList<T> result;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject())
            result.append(read(entry.toObject()));
    }
    return result;
}

} // namespace JsonFields
