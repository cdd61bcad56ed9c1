#pragma once

#include "service/User.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

/// The service's record of one file transfer, as transfer history lists it; not the live transfer.
struct TransferRecord {
    Q_GADGET
    /// The record id, which the live transfer also goes by.
    Q_PROPERTY(QString id MEMBER id)
    /// Who offered the file.
    Q_PROPERTY(QString senderId MEMBER senderId)
    /// Whom it was offered to.
    Q_PROPERTY(QString receiverId MEMBER receiverId)
    /// The sender's record, as far as the service sent it.
    Q_PROPERTY(User sender MEMBER sender)
    /// The receiver's record, as far as the service sent it.
    Q_PROPERTY(User receiver MEMBER receiver)
    /// The file's name as the sender gave it, never a path.
    Q_PROPERTY(QString fileName MEMBER fileName)
    /// Size in bytes.
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)
    /// The MIME type the sender gave; may be empty.
    Q_PROPERTY(QString fileType MEMBER fileType)
    /// `pending`, `accepted`, `completed`, `declined` or `failed`.
    Q_PROPERTY(QString status MEMBER status)
    /// When the transfer was offered, as the service's ISO 8601 text.
    Q_PROPERTY(QString createdAt MEMBER createdAt)

public:
    QString id;
    QString senderId;
    QString receiverId;
    User sender;
    User receiver;
    QString fileName;
    qint64 fileSize = 0;
    QString fileType;
    QString status;
    QString createdAt;

    bool isNull() const { return id.isEmpty(); }
    /// Whether \a userId sent it; never for an empty id.
    bool isSentBy(const QString &userId) const { return !userId.isEmpty() && senderId == userId; }
    /// The user at the other end from \a userId.
    User otherParty(const QString &userId) const { return isSentBy(userId) ? receiver : sender; }

    static TransferRecord fromJson(const QJsonObject &json);
    static QList<TransferRecord> listFromJson(const QJsonValue &json);

    friend bool operator==(const TransferRecord &, const TransferRecord &) = default;
};

Q_DECLARE_METATYPE(TransferRecord)
