#include "TransfersApi.h"

#include "service/ServiceClient.h"

TransfersApi::TransfersApi(ServiceClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

ServiceReply *TransfersApi::getHistory(int limit)
{
    return ServiceReply::readKey(
        m_client->get(QStringLiteral("/transfers"), {{QStringLiteral("limit"), QString::number(limit)}}),
        QStringLiteral("transfers"));
}

ServiceReply *TransfersApi::initiate(const QString &receiverId, const QString &fileName, qint64 fileSize,
                                     const QString &fileType)
{
    return ServiceReply::readKey(m_client->post(QStringLiteral("/transfers/initiate"),
                                                QJsonObject{{QStringLiteral("receiverId"), receiverId},
                                                            {QStringLiteral("fileName"), fileName},
                                                            {QStringLiteral("fileSize"), fileSize},
                                                            {QStringLiteral("fileType"), fileType}}),
                                 QStringLiteral("transfer"));
}

ServiceReply *TransfersApi::updateStatus(const QString &id, const QString &status)
{
    return ServiceReply::readKey(
        m_client->patch(QStringLiteral("/transfers/") + id, QJsonObject{{QStringLiteral("status"), status}}),
        QStringLiteral("transfer"));
}

ServiceReply *TransfersApi::updateProfile(const QString &userId, const QJsonObject &changes)
{
    return ServiceReply::readKey(m_client->patch(QStringLiteral("/users/") + userId, changes),
                                 QStringLiteral("user"));
}
