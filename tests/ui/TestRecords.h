#pragma once

#include "service/User.h"

#include <QJsonObject>
#include <QObject>

/// Lets QML tests make the typed records that the app itself only gets from the service.
class TestRecords : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// A user read from a record in the service's shape.
    Q_INVOKABLE User user(const QJsonObject &record) const { return User::fromJson(record); }
};
