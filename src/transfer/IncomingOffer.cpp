#include "transfer/IncomingOffer.h"

#include "service/JsonFields.h"
#include "transfer/webrtc/PeerConnection.h"

#include <QJsonValue>

#include <cmath>

namespace {

bool isWholeNumber(const QJsonValue &value)
{
    const double number = value.toDouble();
    return value.isDouble() && std::isfinite(number) && std::floor(number) == number;
}

bool isId(const QJsonValue &value)
{
    return (value.isString() && !value.toString().isEmpty()) || (isWholeNumber(value) && value.toDouble() >= 0);
}

} // namespace

QString IncomingOffer::idText(const QJsonValue &value)
{
    return JsonFields::id(value);
}

QString IncomingOffer::problem(const QJsonObject &json)
{
    if (!isId(json.value(QStringLiteral("transferId"))))
        return QStringLiteral("no transfer id");
    if (!isId(json.value(QStringLiteral("fromUserId"))))
        return QStringLiteral("no sender");
    const QJsonValue name = json.value(QStringLiteral("fileName"));
    if (!name.isString() || name.toString().isEmpty())
        return QStringLiteral("no file name");
    const QJsonValue size = json.value(QStringLiteral("fileSize"));
    if (!isWholeNumber(size) || size.toDouble() < 0 || size.toDouble() > double(MaxFileSize))
        return QStringLiteral("no usable file size");
    for (const char *key : { "fromUsername", "fileType" }) {
        const QJsonValue text = json.value(QLatin1String(key));
        if (!text.isUndefined() && !text.isNull() && !text.isString())
            return QStringLiteral("%1 is not a text").arg(QLatin1String(key));
    }
    const QJsonValue offer = json.value(QStringLiteral("offer"));
    if (!offer.isObject())
        return QStringLiteral("no session description");
    return PeerConnection::offerProblem(offer.toObject());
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
    offer.resumeOf = idText(json.value(QStringLiteral("resumeOf")));
    return offer;
}

QJsonObject IncomingOffer::toJson() const
{
    return { { QStringLiteral("transferId"), transferId },     { QStringLiteral("fromUserId"), fromUserId },
             { QStringLiteral("fromUsername"), fromUsername }, { QStringLiteral("offer"), offer },
             { QStringLiteral("fileName"), fileName },         { QStringLiteral("fileSize"), fileSize },
             { QStringLiteral("fileType"), fileType },         { QStringLiteral("resumeOf"), resumeOf } };
}

QVariantMap IncomingOffer::toVariantMap() const
{
    return toJson().toVariantMap();
}
