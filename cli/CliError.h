#pragma once
// The one failure type of kelvane-cli: what to tell the user and which class of exit code.

#include <QString>

namespace kelvane::cli {

enum ExitCode : int {
    ExitDone = 0,
    ExitFailed = 1, ///< the operation failed on this input
    ExitUsage = 2,
    ExitInputOutput = 3,
};

struct CliError {
    ExitCode code;
    QString message; ///< without the program prefix
};

[[noreturn]] inline void fail(ExitCode code, const QString& message)
{
    throw CliError{code, message};
}

/// Writes "kelvane-cli: " and `message` as a line on standard error.
void warn(const QString& message);

/// The system's reason for the last failed call, as strerror words it.
QString systemReason(int error);

} // namespace kelvane::cli
