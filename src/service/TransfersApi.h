#pragma once

#include "service/RelayGrant.h"
#include "service/TransferRecord.h"
#include "service/TypedReply.h"
#include "service/User.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ServiceClient;

/// Transfer history calls, plus the profile updates that the service files under users.
class TransfersApi : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultHistoryLimit = 50;

    explicit TransfersApi(ServiceClient *client, QObject *parent = nullptr);

    /// Newest first.
    TypedReply<QList<TransferRecord>> getHistory(int limit = DefaultHistoryLimit);
    /// Completes with the new record, status `pending`; with none when the answer holds no record.
    TypedReply<std::optional<TransferRecord>> initiate(const QString &receiverId, const QString &fileName,
                                                       qint64 fileSize, const QString &fileType);
    TypedReply<TransferRecord> updateStatus(const QString &id, const QString &status);
    /// The relay servers the service lends this user, with fresh credentials; a service that lends
    /// none answers 404.
    TypedReply<RelayGrant> relayServers();
    /// Completes with the user's updated own record.
    TypedReply<User> updateBio(const QString &userId, const QString &bio);
    /// \a dataUrl is a base64 `data:image/…` address; completes with the user's updated own record.
    TypedReply<User> updateProfilePicture(const QString &userId, const QString &dataUrl);

private:
    TypedReply<User> updateProfile(const QString &userId, const QJsonObject &changes);

    ServiceClient *m_client;
};
