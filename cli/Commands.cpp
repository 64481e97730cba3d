#include "Commands.h"

#include "CutBack.h"
#include "EngineWording.h"
#include "Password.h"
#include "ScrambleRules.h"
#include "Streaming.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <unistd.h>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

/// The encryption, ending with a line break when the digits go to a terminal, so that the
/// shell's prompt does not stick to them. A file or pipe gets the cipher text alone.
struct EncryptionForTerminal {
    Vornalenc::Encryptor& encryptor;
    bool lineBreak;
    void update(std::string_view plain, std::string& out) { encryptor.update(plain, out); }
    void finish(std::string& out)
    {
        encryptor.finish(out);
        if (lineBreak)
            out += '\n';
    }
};

/// Packing that leaves out the blanks and line breaks after the last digit (echo 123 | pack).
struct PackingOfALine {
    Vornalenc::Packer packer;
    Vornaldec::TrailingBlanks trailing;
    void update(std::string_view digits, std::string& out)
    {
        trailing.update(digits, [&](std::string_view part) { packer.update(part, out); });
    }
    void finish(std::string& out) { packer.finish(out); }
};

} // namespace

void runEncrypt(const CliOptions& options)
{
    InputStream in(options.input);
    OutputSink out(options.output, options.force, Spooling::Direct);
    out.refuseToOverwrite(in);
    const Password password = obtainPassword(options.password, PasswordUse::Encrypt);
    SystemRandom random;
    try {
        Vornalenc::Encryptor encryptor(*options.keySize, password.password.view(),
                                       password.fallback.view(), *options.packed, random);
        EncryptionForTerminal encryption{encryptor, !*options.packed && options.output.isEmpty() &&
                                                        ::isatty(STDOUT_FILENO)};
        streamThrough(encryption, in, out, 8);
    } catch (const EngineError& error) {
        throw engineFailure(error);
    }
}

void runPack(const CliOptions& options)
{
    InputStream in(options.input);
    // A non-digit deep in the input fails the run, which then leaves no part of the output: -o
    // replaces its file only at the end, standard output that is a file is cut back, and a pipe
    // or terminal gets the output once it is whole.
    const bool cutBack = options.output.isEmpty() && standardOutputIsFileAtItsEnd();
    CutBackOnFailure undo(cutBack); // outlives the writer of `out`
    OutputSink out(options.output, options.force,
                   cutBack ? Spooling::Direct : Spooling::UntilCommit);
    PackingOfALine packer;
    try {
        streamThrough(packer, in, out, 1);
    } catch (const EngineError& error) {
        throw engineFailure(error);
    }
    undo.keep();
}

void runUnpack(const CliOptions& options)
{
    InputStream in(options.input);
    OutputSink out(options.output, options.force, Spooling::Direct);
    out.refuseToOverwrite(in);
    Vornaldec::Unpacker unpacker;
    try {
        streamThrough(unpacker, in, out, 3);
    } catch (const EngineError& error) {
        throw engineFailure(error);
    }
}

void runScramble(const CliOptions& options)
{
    InputStream in(options.input);
    OutputSink out(options.output, options.force, Spooling::Direct);
    const std::string text = in.readAll();
    std::string result;
    switch (options.rule) {
    case ScrambleRule::Reverse1:
        result = reverse_all(text);
        break;
    case ScrambleRule::Reverse2:
        result = reverse_halves(text);
        break;
    case ScrambleRule::Switch:
        result = swap_pairs(text);
        break;
    }
    out.write(result);
    out.commit();
}

} // namespace kelvane::cli
