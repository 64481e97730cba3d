/*
 * Takes one run of the tool from its arguments to its exit code. The arguments are parsed first,
 * then the standard streams and the password descriptor they call for are checked, and only after
 * that does a command start its work. Help and version are printed here; the other commands run in
 * functions that return on success and throw a CliError on failure, which becomes a message and an
 * exit code.
 */
#include "Commands.h"

#include "CliError.h"
#include "StandardDescriptors.h"

#include <cstdio>
#include <new>
#include <unistd.h>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

// Started without one of them, the program holds it with /dev/null: reading that as the input
// or writing the output into it would pass for a success, so a command that needs it stops.
void refuseClosedStandardStreams(const CliOptions& options)
{
    // Help and version print to standard output in every case, while for the other commands an
    // empty output name stands for it.
    const bool printsToOutput = options.command == Command::Help ||
                                options.command == Command::Version || options.output.isEmpty();
    if (printsToOutput && wasClosedAtStart(STDOUT_FILENO))
        fail(ExitInputOutput, u"standard output is closed; give -o OUT"_s);
    const bool readsInput = options.command != Command::Help &&
                            options.command != Command::Version && options.input.isEmpty();
    if (readsInput && wasClosedAtStart(STDIN_FILENO))
        fail(ExitInputOutput, u"standard input is closed; name IN"_s);
    if (options.password.kind == PasswordSourceKind::Descriptor &&
        wasClosedAtStart(options.password.fd))
        fail(ExitInputOutput,
             u"descriptor %1 of the password is closed"_s.arg(options.password.fd));
}

} // namespace

int runCli(const QStringList& arguments)
{
    try {
        // Parsing stands inside the try, so a usage fault ends as a failed command does: one
        // warning and the code carried by the error.
        const CliOptions options = parseCommandLine(arguments);
        refuseClosedStandardStreams(options);
        switch (options.command) {
        case Command::Help:
            std::fputs(helpText().toLocal8Bit().constData(), stdout);
            // fputs may only fill a buffer; the flush makes a write error, such as a full disk,
            // show here and become an input/output exit code.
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
