#pragma once

#include "Command.h"

/// `register USERNAME`: creates the account with the given e-mail address and password.
class AccountCommand : public Command
{
    Q_OBJECT

public:
    using Command::Command;

protected:
    bool needsSignIn() const override { return false; }
    void run() override;
};
