#pragma once
// Asking for a password on the controlling terminal, without echo. Standard input is not used:
// it may carry the text.

#include "Secret.h"

#include <QString>

#include <optional>

namespace kelvane::cli {

/// Opens the controlling terminal for the prompts below; false when there is none.
class Terminal {
public:
    Terminal();
    /// The terminal open at `fd` instead (a password source that is a terminal), through a copy
    /// of the descriptor; `fd` stays open.
    explicit Terminal(int fd);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    /// Shows `prompt`, reads one line with echo off and returns it without its line ending
    /// (raw bytes as the terminal sent them). Stopped (Ctrl+Z), it gives the terminal its echo
    /// back; resumed, it turns echo off and asks again. Throws CliError(ExitUsage) when the
    /// input ends (Ctrl+D) before anything was typed, CliError(ExitInputOutput) on a read error.
    Secret askHidden(const QString& prompt);

private:
    Terminal(int ownFd, bool); // takes `ownFd`, which it closes
    int fd_ = -1;
    int resumePipe_[2] = {-1, -1};
};

} // namespace kelvane::cli
