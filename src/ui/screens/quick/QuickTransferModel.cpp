/*
 * Supplies the friends for the sending logic inherited from SendToFriendModel: load() makes the
 * request and passes its outcome to the base's setters.
 */
#include "QuickTransferModel.h"

#include "service/FriendsApi.h"
#include "service/ServiceReply.h"

#include <QDebug>

QuickTransferModel::QuickTransferModel(QObject *parent)
    : SendToFriendModel({ QStringLiteral("Quick send error:"), NoticeMs, false }, parent)
{
}

void QuickTransferModel::load()
{
    friendsApi()
        ->getFriends()
        .onFinished(this,
                    [this](const QList<Friendship> &friends) {
                        setFriends(friends);
                        // A success wipes the message of an earlier failed load; a failure leaves
                        // the friends as they were.
                        setLoadError({});
                    })
        .onFailed(this, [this](const ServiceError &error) {
            qWarning().noquote() << error.message;
            setLoadError(error.message);
        });
}
