#include "Commands.h"

#include "CliError.h"

#include <cstdio>
#include <new>

namespace kelvane::cli {

int runCli(const QStringList& arguments)
{
    try {
        const CliOptions options = parseCommandLine(arguments);
        switch (options.command) {
        case Command::Help:
            std::fputs(helpText().toLocal8Bit().constData(), stdout);
            return std::fflush(stdout) == 0 ? ExitDone : ExitInputOutput;
        case Command::Version:
            std::fputs(versionText().toLocal8Bit().constData(), stdout);
            return std::fflush(stdout) == 0 ? ExitDone : ExitInputOutput;
        case Command::Encrypt:
            runEncrypt(options);
            break;
        case Command::Decrypt:
            runDecrypt(options);
            break;
        case Command::Pack:
            runPack(options);
            break;
        case Command::Unpack:
            runUnpack(options);
            break;
        case Command::Scramble:
            runScramble(options);
            break;
        }
        return ExitDone;
    } catch (const CliError& error) {
        warn(error.message);
        return error.code;
    } catch (const std::bad_alloc&) {
        warn(QStringLiteral("not enough memory; nothing was written"));
        return ExitFailed;
    }
}

} // namespace kelvane::cli
