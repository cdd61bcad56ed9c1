#pragma once

#include "FileSendModel.h"

/// State of the quick-transfer window: friend chips, the drop zone that takes files only once a
/// friend is chosen, and the send. The friends are loaded once; nothing is reloaded after a send.
class QuickTransferModel : public FileSendModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int NoticeMs = 2500;

    explicit QuickTransferModel(QObject *parent = nullptr);

    /// Asks for the friends once.
    void start() override;

private:
    bool m_started = false;
};
