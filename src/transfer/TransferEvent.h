#pragma once

#include "transfer/Transfer.h"

/// What the engine reports about one transfer: what happened and a copy of the record at that moment.
struct TransferEvent {
    Q_GADGET
    /// What happened.
    Q_PROPERTY(Type type MEMBER type)
    /// The record right after it happened.
    Q_PROPERTY(Transfer transfer MEMBER transfer)

public:
    /// Started once per transfer; Progress about fifty times; then Completed or Failed once.
    enum class Type { Started, Progress, Completed, Failed };
    Q_ENUM(Type)

    Type type = Type::Started;
    Transfer transfer;
};

Q_DECLARE_METATYPE(TransferEvent)
