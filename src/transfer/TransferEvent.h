#pragma once

#include "transfer/Transfer.h"

/// What the engine reports to its listeners: a type and a copy of the record at that moment.
struct TransferEvent
{
    QString type;  // "started", "progress", "completed", "failed" or "incoming"
    Transfer transfer;
};
