#pragma once

/// The process exit codes of brisko-cli, as documented in its help.
enum class ExitCode : int {
    Success = 0,
    TransferFailed = 1,
    Usage = 2,
    ServiceFailure = 3,
    Timeout = 4,
};
