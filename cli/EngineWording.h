#pragma once
// How kelvane-cli words a failure of the engine.

#include "CliError.h"
#include "EngineError.h"

namespace kelvane::cli {

/// The engine's failure as the tool reports it (exit code 1): the operation, what went wrong
/// in the user's terms, `context` (for example the key size and packing tried) and the position.
CliError engineFailure(const EngineError& error, const QString& context = {});

/// "the input is not an encrypted text: ..." naming the first character that is not a digit and
/// its 1-based position, or saying that it holds no digits when there is none.
QString notEncrypted(std::optional<std::uint64_t> position, std::optional<unsigned char> character);

} // namespace kelvane::cli
