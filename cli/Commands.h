#pragma once
// The commands of kelvane-cli. Each reads its input, writes its output and returns normally
// only on success; every failure is a CliError with its exit code and message.

#include "CliOptions.h"

#include <QStringList>

namespace kelvane::cli {

void runEncrypt(const CliOptions& options);
void runDecrypt(const CliOptions& options);
void runPack(const CliOptions& options);
void runUnpack(const CliOptions& options);
void runScramble(const CliOptions& options);

/// The whole program on the arguments after its name: messages on standard error, the exit
/// code as the result.
int runCli(const QStringList& arguments);

} // namespace kelvane::cli
