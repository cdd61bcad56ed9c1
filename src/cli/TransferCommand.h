#pragma once

#include "CliSession.h"
#include "Command.h"
#include "TransferReporter.h"

#include <QList>
#include <QTimer>

#include <memory>

class CliTransfers;
struct TransferEvent;

/// What `send` and `receive` share: the friends list, the realtime connection, the engine and
/// store, the time limit and the reporting.
class TransferCommand : public Command
{
    Q_OBJECT

public:
    TransferCommand(const CliOptions &options, CliSession *session, Console *console, QObject *parent = nullptr);
    ~TransferCommand() override;

    bool interrupt() override;

protected:
    void run() final;

    /// Runs once the friends are known; returns false after failing the command.
    virtual bool prepare() { return true; }
    /// Runs once the realtime connection is up for the first time.
    virtual void connected() = 0;
    /// Every engine event, for every transfer.
    virtual void handleEvent(const TransferEvent &event) = 0;
    /// The time limit ran out; finishes with Timeout.
    virtual void timedOut();

    CliTransfers *transfers() const { return m_transfers.get(); }
    const QList<User> &friends() const { return m_friends; }

    TransferReporter m_reporter;

private:
    void startTransfers();

    QList<User> m_friends;
    std::unique_ptr<CliTransfers> m_transfers;
    QTimer m_deadline;
    bool m_connectedOnce = false;
};
