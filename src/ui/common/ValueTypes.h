#pragma once

#include "service/ChatMessage.h"
#include "service/Friendship.h"
#include "service/TransferRecord.h"
#include "service/User.h"

#include <QtQml/qqml.h>

// The service's records live in brisko_core, which knows no QML; these make them QML value types, so
// that QML can declare `property user someone` and read `someone.username`.

/// QML's `user`: a User.
struct UserValueType {
    Q_GADGET
    QML_FOREIGN(User)
    QML_VALUE_TYPE(user)
};

/// QML's `chatMessage`: a ChatMessage.
struct ChatMessageValueType {
    Q_GADGET
    QML_FOREIGN(ChatMessage)
    QML_VALUE_TYPE(chatMessage)
};

/// QML's `transferRecord`: a TransferRecord.
struct TransferRecordValueType {
    Q_GADGET
    QML_FOREIGN(TransferRecord)
    QML_VALUE_TYPE(transferRecord)
};

/// QML's `friendship`: a Friendship.
struct FriendshipValueType {
    Q_GADGET
    QML_FOREIGN(Friendship)
    QML_VALUE_TYPE(friendship)
};
