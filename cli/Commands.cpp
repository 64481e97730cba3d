#include "Commands.h"

#include "EngineWording.h"
#include "Password.h"
#include "ScrambleRules.h"
#include "Streaming.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

namespace kelvane::cli {

using namespace Qt::StringLiterals;

void runEncrypt(const CliOptions& options)
{
    InputStream in(options.input);
    OutputSink out(options.output, options.force, Spooling::Direct);
    const Password password = obtainPassword(options.password, PasswordUse::Encrypt);
    SystemRandom random;
    try {
        Vornalenc::Encryptor encryptor(*options.keySize, password.password.view(),
                                       password.fallback.view(), *options.packed, random);
        streamThrough(encryptor, in, out, 8);
    } catch (const EngineError& error) {
        throw engineFailure(error);
    }
}

void runPack(const CliOptions& options)
{
    InputStream in(options.input);
    // A non-digit deep in the input fails the run, so standard output is held back too.
    OutputSink out(options.output, options.force, Spooling::UntilCommit);
    Vornalenc::Packer packer;
    try {
        streamThrough(packer, in, out, 1);
    } catch (const EngineError& error) {
        throw engineFailure(error);
    }
}

void runUnpack(const CliOptions& options)
{
    InputStream in(options.input);
    OutputSink out(options.output, options.force, Spooling::Direct);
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
