#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

/// A received file_offer, held until the user accepts or declines it.
struct IncomingOffer
{
    QString transferId;
    QString fromUserId;
    QString fromUsername;
    QJsonObject offer;  // {"type","sdp"}
    QString fileName;
    qint64 fileSize = 0;
    QString fileType;

    /// An id as text; services may send ids as numbers.
    static QString idText(const QJsonValue &value);

    static IncomingOffer fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    static IncomingOffer fromVariantMap(const QVariantMap &map);
    QVariantMap toVariantMap() const;
};
