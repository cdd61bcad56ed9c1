#pragma once

#include "Command.h"

#include "service/TransferRecord.h"

/// `history [--limit N]`: the signed-in user's transfers, newest first.
class HistoryCommand : public Command
{
    Q_OBJECT

public:
    using Command::Command;

protected:
    void run() override;

private:
    void print(const TransferRecord &record);
};
