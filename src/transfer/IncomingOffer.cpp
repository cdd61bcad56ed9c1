#include "transfer/IncomingOffer.h"

#include <QJsonValue>

QString IncomingOffer::idText(const QJsonValue &value)
{
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

IncomingOffer IncomingOffer::fromJson(const QJsonObject &json)
{
    IncomingOffer offer;
    offer.transferId = idText(json.value(QStringLiteral("transferId")));
    offer.fromUserId = idText(json.value(QStringLiteral("fromUserId")));
    offer.fromUsername = json.value(QStringLiteral("fromUsername")).toString();
    offer.offer = json.value(QStringLiteral("offer")).toObject();
    offer.fileName = json.value(QStringLiteral("fileName")).toString();
    offer.fileSize = json.value(QStringLiteral("fileSize")).toInteger();
    offer.fileType = json.value(QStringLiteral("fileType")).toString();
    return offer;
}

QJsonObject IncomingOffer::toJson() const
{
    return { { QStringLiteral("transferId"), transferId },
             { QStringLiteral("fromUserId"), fromUserId },
             { QStringLiteral("fromUsername"), fromUsername },
             { QStringLiteral("offer"), offer },
             { QStringLiteral("fileName"), fileName },
             { QStringLiteral("fileSize"), fileSize },
             { QStringLiteral("fileType"), fileType } };
}

IncomingOffer IncomingOffer::fromVariantMap(const QVariantMap &map)
{
    return fromJson(QJsonObject::fromVariantMap(map));
}

QVariantMap IncomingOffer::toVariantMap() const
{
    return toJson().toVariantMap();
}
