#pragma once
// Where the password of encrypt and decrypt comes from: the first line of a file or descriptor,
// the fallbackPassword setting, or the terminal.

#include "CliOptions.h"
#include "Secret.h"

namespace kelvane::cli {

struct Password {
    /// The password in code-page bytes; empty with --fallback, so that the engine uses `fallback`.
    Secret password;
    /// The fallbackPassword setting with --fallback, otherwise its default (then never used,
    /// since a refused empty password never reaches the engine).
    Secret fallback;
};

enum class PasswordUse { Encrypt, Decrypt };

/// Reads the password from the source `choice` names. On the terminal it is asked for without
/// echo, twice for Encrypt. Throws CliError: ExitUsage for no source and no terminal, a
/// character outside the code page, two different entries, or an empty or one-blank password;
/// ExitInputOutput when the file or descriptor cannot be read.
Password obtainPassword(const PasswordChoice& choice, PasswordUse use);

} // namespace kelvane::cli
