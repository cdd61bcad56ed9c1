#pragma once

#include "TransferCommand.h"

#include "transfer/Transfer.h"
#include "transfer/TransferEngine.h"

#include <QList>
#include <QTimer>

/// `send USERNAME FILE...`: records each file on the service, then sends it peer to peer;
/// succeeds when the receiver has confirmed every file.
class SendCommand : public TransferCommand
{
    Q_OBJECT

public:
    /// How long a sent file may wait for the receiver to confirm that it was saved.
    static constexpr int ConfirmationTimeoutMs = 30000;

    using TransferCommand::TransferCommand;

    QString validate() override;

protected:
    bool prepare() override;
    void connected() override;
    void handleEvent(const TransferEvent &event) override;
    void timedOut() override;

private:
    enum class State { Waiting, Sending, HandedOver, Confirmed, Failed };

    struct Outgoing {
        QString path;
        QString transferId;
        State state = State::Waiting;
        Transfer last; // the latest record the engine reported
        QTimer *confirmation = nullptr;
    };

    void initiateNext();
    void startSending(int index, const QString &transferId);
    void handleRemoteStatus(const QString &transferId, TransferEngine::PeerStatus status);
    void markFailed(int index, const QString &reason);
    void markConfirmed(int index);
    int indexOf(const QString &transferId) const;
    void finishWhenDone();

    User m_recipient;
    QList<Outgoing> m_files;
    int m_nextToInitiate = 0;
    bool m_serviceFailed = false;
};
