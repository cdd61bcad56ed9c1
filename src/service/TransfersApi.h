#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class ServiceClient;
class ServiceReply;

/// Transfer history calls, plus the profile update that the service files under users.
class TransfersApi : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultHistoryLimit = 50;

    explicit TransfersApi(ServiceClient *client, QObject *parent = nullptr);

    /// Completes with the `transfers` array.
    Q_INVOKABLE ServiceReply *getHistory(int limit = DefaultHistoryLimit);
    /// Completes with the `transfer` object.
    Q_INVOKABLE ServiceReply *initiate(const QString &receiverId, const QString &fileName, qint64 fileSize,
                           const QString &fileType);
    /// Completes with the `transfer` object.
    Q_INVOKABLE ServiceReply *updateStatus(const QString &id, const QString &status);
    /// Sends only the keys present in \a changes (`bio`, `profilePicture`); completes with the `user` object.
    Q_INVOKABLE ServiceReply *updateProfile(const QString &userId, const QJsonObject &changes);

private:
    ServiceClient *m_client;
};
