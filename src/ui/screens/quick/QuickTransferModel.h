#pragma once

#include "screens/send/SendToFriendModel.h"

/// State of the quick-transfer window: friend chips, the drop zone that takes files only once a
/// friend is chosen, and the send. The friends are loaded when the window opens and again after a
/// failed load; nothing is reloaded after a send.
class QuickTransferModel : public SendToFriendModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int NoticeMs = 2500;

    explicit QuickTransferModel(QObject *parent = nullptr);

protected:
    /// Asks for the friends.
    void load() override;
};
