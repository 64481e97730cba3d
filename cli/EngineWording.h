#pragma once
// How kelvane-cli words a failure of the engine.

#include "CliError.h"
#include "EngineError.h"

namespace kelvane::cli {

/// The engine's failure as the tool reports it (exit code 1): the operation, what went wrong
/// in the user's terms, `context` (for example the key size and packing tried) and the position.
CliError engineFailure(const EngineError& error, const QString& context = {});

/// "the input is not an encrypted text: " and the engine's `reason` (not_encrypted::empty, ...),
/// so the tool and the window say the same.
QString notEncrypted(std::string_view reason);

} // namespace kelvane::cli
