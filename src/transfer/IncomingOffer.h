#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

/// A received file_offer, held until the user accepts or declines it.
struct IncomingOffer {
    QString transferId;
    QString fromUserId;
    QString fromUsername;
    QJsonObject offer; // {"type","sdp"}
    QString fileName;
    qint64 fileSize = 0;
    QString fileType;
    /// The transfer this offer continues, from a sender that resumes one; empty otherwise.
    QString resumeOf;

    /// The largest file size an offer may name: the largest whole number JSON carries exactly.
    static constexpr qint64 MaxFileSize = qint64(1) << 53;

    /// An id as text; services may send ids as whole numbers, and anything else reads as empty.
    static QString idText(const QJsonValue &value);
    /// Why \a json is not an offer that can be shown or answered (ids, file description, session
    /// description); an empty text for one that can. Every way an offer comes in asks this.
    static QString problem(const QJsonObject &json);

    static IncomingOffer fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QVariantMap toVariantMap() const;
};

Q_DECLARE_METATYPE(IncomingOffer)
