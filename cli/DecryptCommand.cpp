#include "Commands.h"

#include "EngineWording.h"
#include "ParallelDecryptor.h"
#include "Password.h"
#include "Streaming.h"
#include "Vornaldec.h"

#include <vector>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

QString describe(const KeySize* size, std::optional<bool> packed)
{
    const QString sizeText = size ? u"%1 bit"_s.arg(size->bits) : u"any key size"_s;
    if (!packed)
        return sizeText + u", packed or not"_s;
    return sizeText + (*packed ? u", packed"_s : u", unpacked"_s);
}

/// The one choice the options leave open under which `first` decodes. Throws
/// CliError(ExitFailed) when there is none or more than one, naming them.
Vornaldec::Choice detectChoice(const CliOptions& options, std::string_view first, bool complete,
                               const Password& password)
{
    std::vector<Vornaldec::Choice> fitting;
    for (const Vornaldec::Choice& choice :
         Vornaldec::detect(first, password.password.view(), password.fallback.view(), complete)) {
        if ((!options.keySize || *options.keySize == choice.size) &&
            (!options.packed || *options.packed == choice.packed))
            fitting.push_back(choice);
    }
    if (fitting.empty()) {
        // Say what the input is where it shows: no digits at all, or (when it may be unpacked)
        // a character that is not a digit before its end.
        const std::size_t last = first.find_last_not_of(" \t\r\n");
        const std::string_view text =
            first.substr(0, last == std::string_view::npos ? 0 : last + 1);
        const std::size_t bad = text.find_first_not_of("0123456789");
        if (complete && text.empty())
            fail(ExitFailed, u"cannot decrypt: "_s + notEncrypted({}, {}));
        if (options.packed != true && bad != std::string_view::npos) {
            const QString what = notEncrypted(bad + 1, static_cast<unsigned char>(text[bad]));
            if (options.packed == false)
                fail(ExitFailed, u"cannot decrypt: "_s + what);
            fail(ExitFailed,
                 u"cannot decrypt: %1; read as packed, it decodes under no key size "
                 "with this password (tried %2)"_s.arg(what, describe(options.keySize, true)));
        }
        fail(ExitFailed,
             u"cannot decrypt: the text decodes under no key size and packing with "
             "this password (tried %1): the password may be wrong, or the text "
             "damaged or not encrypted"_s.arg(describe(options.keySize, options.packed)));
    }
    if (fitting.size() > 1) {
        QStringList names;
        for (const Vornaldec::Choice& choice : fitting)
            names << describe(&choice.size, choice.packed);
        fail(ExitFailed, u"cannot decrypt: the text decodes under more than one choice (%1); "
                         "give --key-size and --packed or --unpacked"_s.arg(names.join(u"; "_s)));
    }
    return fitting.front();
}

} // namespace

void runDecrypt(const CliOptions& options)
{
    InputStream in(options.input);
    OutputSink out(options.output, options.force, Spooling::UntilCommit);
    const Password password = obtainPassword(options.password, PasswordUse::Decrypt);

    // Detection judges by the beginning of the text: a larger one rules out more choices.
    constexpr std::size_t detectionChunk = std::size_t(1) << 20;
    const std::string_view first = in.read(detectionChunk);
    std::optional<Vornaldec::Choice> choice;
    if (options.keySize && options.packed) {
        choice = Vornaldec::Choice{*options.keySize, *options.packed};
    } else {
        try {
            choice = detectChoice(options, first, in.atEnd(), password);
        } catch (const EngineError& error) {
            throw engineFailure(error, describe(options.keySize, options.packed));
        }
    }
    try {
        ParallelDecryptor decryptor(choice->size, password.password.view(),
                                    password.fallback.view(), choice->packed);
        streamThrough(decryptor, first, in, out, 1);
    } catch (const EngineError& error) {
        throw engineFailure(error, describe(&choice->size, choice->packed));
    }
}

} // namespace kelvane::cli
