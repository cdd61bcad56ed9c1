#include "QuickTransferModel.h"

#include "service/FriendsApi.h"
#include "service/ServiceReply.h"

#include <QDebug>
#include <QJsonArray>

QuickTransferModel::QuickTransferModel(QObject *parent)
    : SendToFriendModel({ QStringLiteral("Quick send error:"), NoticeMs, false }, parent)
{
}

void QuickTransferModel::load()
{
    ServiceReply *reply = friendsApi()->getFriends();
    connect(reply, &ServiceReply::finished, this, [this](const QJsonValue &value) {
        setFriends(value.toArray().toVariantList());
        setLoadError({});
    });
    connect(reply, &ServiceReply::failed, this, [this](const ServiceError &error) {
        qWarning().noquote() << error.message;
        setLoadError(error.message);
    });
}
