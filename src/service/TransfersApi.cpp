#include "TransfersApi.h"

#include "service/ServiceClient.h"

namespace {
TransferRecord transferOf(const QJsonValue &answer)
{
    return TransferRecord::fromJson(answer[QLatin1String("transfer")].toObject());
}
} // namespace

TransfersApi::TransfersApi(ServiceClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

TypedReply<QList<TransferRecord>> TransfersApi::getHistory(int limit)
{
    return { m_client->get(QStringLiteral("/transfers"), { { QStringLiteral("limit"), QString::number(limit) } }),
             [](const QJsonValue &answer) {
                 return TransferRecord::listFromJson(answer[QLatin1String("transfers")]);
             } };
}

TypedReply<std::optional<TransferRecord>> TransfersApi::initiate(const QString &receiverId, const QString &fileName,
                                                                 qint64 fileSize, const QString &fileType)
{
    return { m_client->post(QStringLiteral("/transfers/initiate"),
                            QJsonObject { { QStringLiteral("receiverId"), receiverId },
                                          { QStringLiteral("fileName"), fileName },
                                          { QStringLiteral("fileSize"), fileSize },
                                          { QStringLiteral("fileType"), fileType } }),
             [](const QJsonValue &answer) -> std::optional<TransferRecord> {
                 const QJsonValue transfer = answer[QLatin1String("transfer")];
                 if (!transfer.isObject())
                     return std::nullopt;
                 return TransferRecord::fromJson(transfer.toObject());
             } };
}

TypedReply<TransferRecord> TransfersApi::updateStatus(const QString &id, const QString &status)
{
    return { m_client->patch(QStringLiteral("/transfers/") + id, QJsonObject { { QStringLiteral("status"), status } }),
             &transferOf };
}

TypedReply<RelayGrant> TransfersApi::relayServers()
{
    return { m_client->get(QStringLiteral("/ice-servers")), &RelayGrant::fromJson };
}

TypedReply<User> TransfersApi::updateBio(const QString &userId, const QString &bio)
{
    return updateProfile(userId, { { QStringLiteral("bio"), bio } });
}

TypedReply<User> TransfersApi::updateProfilePicture(const QString &userId, const QString &dataUrl)
{
    return updateProfile(userId, { { QStringLiteral("profilePicture"), dataUrl } });
}

TypedReply<User> TransfersApi::updateProfile(const QString &userId, const QJsonObject &changes)
{
    // Only the keys present are changed by the service.
    return { m_client->patch(QStringLiteral("/users/") + userId, changes),
             [](const QJsonValue &answer) { return User::fromJson(answer[QLatin1String("user")].toObject()); } };
}
