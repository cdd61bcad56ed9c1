#pragma once

#include <QString>

/// One platform's start-with-session registration; each call completes before it returns.
class AutostartBackend
{
public:
    /// The registration state after an operation, or the error that stopped it.
    struct Result {
        bool enabled = false;
        QString error;

        bool ok() const { return error.isEmpty(); }
        static Result state(bool enabled) { return { enabled, {} }; }
        static Result failure(const QString &error) { return { false, error }; }
    };

    virtual ~AutostartBackend() = default;

    /// True when the registration exists and the user has not switched it off in the system's settings.
    virtual Result isEnabled() = 0;
    /// Writes the registration and marks it approved.
    virtual Result enable() = 0;
    /// Removes the registration; fails when there is none.
    virtual Result disable() = 0;
};
