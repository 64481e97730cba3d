/*
 * Turns the arguments of kelvane-cli into one checked CliOptions, and builds the help and version
 * texts. parseCommandLine() has a Parser split the arguments, refuses repeated options, answers
 * help and version early, and then checks the command together with the options that belong to it.
 * A bad command line ends in usage(), which throws a CliError with ExitUsage, so options that are
 * returned have passed the checks for their command. No file is opened and no password read here:
 * paths, descriptor and password source are only recorded.
 */
#include "CliOptions.h"

#include "CliError.h"
#include "CommandLineText.h"
#include "Version.h"

#include <QCommandLineParser>

#include <array>
#include <utility>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

// Names are compared exactly, case included. The array size has to grow with a new entry; a size
// too large would leave an entry with an empty name, which an empty command argument would match.
constexpr std::array<std::pair<QLatin1StringView, Command>, 5> commandNames{{
    {"encrypt"_L1, Command::Encrypt},
    {"decrypt"_L1, Command::Decrypt},
    {"pack"_L1, Command::Pack},
    {"unpack"_L1, Command::Unpack},
    {"scramble"_L1, Command::Scramble},
}};

// The help text and the messages about --rule spell these names out themselves, so a new rule has
// to be added there too.
constexpr std::array<std::pair<QLatin1StringView, ScrambleRule>, 3> ruleNames{{
    {"reverse-1"_L1, ScrambleRule::Reverse1},
    {"reverse-2"_L1, ScrambleRule::Reverse2},
    {"switch"_L1, ScrambleRule::Switch},
}};

QString keySizeList()
{
    // Built from key_sizes, so the help and the error messages follow that table.
    QStringList bits;
    for (const KeySize& size : key_sizes)
        bits << QString::number(size.bits);
    return bits.join(u", "_s);
}

// The parser and its options live together, so that later checks ask by member and not by a
// repeated name. Where an option has a short and a long name the long one comes last, because the
// messages print names().constLast() after "--".
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Show this help."_s};
    QCommandLineOption version{u"version"_s, u"Show the version."_s};
    QCommandLineOption keySize{u"key-size"_s,
                               u"Key size in bits: %1 (decrypt: also auto)."_s.arg(keySizeList()),
                               u"BITS"_s};
    QCommandLineOption pack{u"pack"_s, u"encrypt: pack the digits into 8-bit characters."_s};
    QCommandLineOption packed{u"packed"_s, u"decrypt: the text is packed."_s};
    QCommandLineOption unpacked{u"unpacked"_s, u"decrypt: the text is not packed."_s};
    QCommandLineOption rule{u"rule"_s, u"scramble: reverse-1, reverse-2 or switch."_s, u"RULE"_s};
    QCommandLineOption passwordFile{u"password-file"_s,
                                    u"Read the password from the first line of FILE."_s, u"FILE"_s};
    QCommandLineOption passwordFd{
        u"password-fd"_s, u"Read the password from the first line of descriptor N."_s, u"N"_s};
    QCommandLineOption fallback{u"fallback"_s,
                                u"Use the fallbackPassword setting as the password."_s};
    QCommandLineOption output{
        {u"o"_s, u"output"_s}, u"Write to OUT instead of standard output."_s, u"OUT"_s};
    QCommandLineOption force{u"force"_s, u"Replace OUT if it exists."_s};

    Parser()
    {
        // The adjacent literals join into one string, which takes the u of the first and the _s of
        // the last.
        parser.setApplicationDescription(
            u"Encrypts, decrypts, packs, unpacks and scrambles texts as Kelvane does.\n\n"
            "  kelvane-cli encrypt --key-size BITS [--pack]\n"
            "                      [--password-file FILE | --password-fd N | --fallback]\n"
            "                      [-o OUT] [--force] [IN]\n"
            "  kelvane-cli decrypt [--key-size BITS|auto] [--packed|--unpacked]\n"
            "                      [--password-file FILE | --password-fd N | --fallback]\n"
            "                      [-o OUT] [--force] [IN]\n"
            "  kelvane-cli pack|unpack [-o OUT] [--force] [IN]\n"
            "  kelvane-cli scramble --rule reverse-1|reverse-2|switch [-o OUT] [--force] [IN]\n\n"
            "Without a password option the password is asked for on the terminal.\n"
            "IN absent or - is standard input; OUT absent or - is standard output.\n"
            "Exit codes: 0 done, 1 the operation failed on this input, 2 usage, 3 input/output."_s);
        parser.addPositionalArgument(u"command"_s,
                                     u"encrypt, decrypt, pack, unpack or scramble."_s);
        parser.addPositionalArgument(u"IN"_s, u"The input file (default: standard input)."_s,
                                     u"[IN]"_s);
        // An option missing from this list would be refused by the parser as unknown. A new one
        // also belongs in refuseRepeatedOptions() and in the refuseOptions() call of each command
        // that does not take it.
        parser.addOptions({help, version, keySize, pack, packed, unpacked, rule, passwordFile,
                           passwordFd, fallback, output, force});
    }
};

// Being noreturn lets commandByName() end with this call and return nothing after it.
[[noreturn]] void usage(const QString& message)
{
    fail(ExitUsage, message + u" (see kelvane-cli --help)"_s);
}

Command commandByName(const QString& name)
{
    for (const auto& [text, command] : commandNames)
        if (name == text)
            return command;
    usage(u"unknown command '%1'"_s.arg(name));
}

const KeySize* keySizeByText(const QString& text)
{
    bool ok = false;
    const int bits = text.toInt(&ok);
    // The flag keeps text that is no number, such as "2048x", from being looked up as 0. The word
    // auto fails here as well, which is how encrypt refuses it.
    const KeySize* size = ok ? key_size_by_bits(bits) : nullptr;
    if (!size)
        usage(u"unknown key size '%1'; choose one of %2"_s.arg(text, keySizeList()));
    return size;
}

PasswordChoice passwordChoice(const Parser& p)
{
    const QCommandLineParser& parser = p.parser;
    // Counts the sources given: --password-fd with --fallback makes 2 and is refused. With none,
    // the choice keeps its default kind.
    const int sources = int(parser.isSet(p.passwordFile)) + int(parser.isSet(p.passwordFd)) +
                        int(parser.isSet(p.fallback));
    if (sources > 1)
        usage(u"give only one of --password-file, --password-fd and --fallback"_s);
    PasswordChoice choice;
    if (parser.isSet(p.passwordFile)) {
        choice.kind = PasswordSourceKind::File;
        choice.file = parser.value(p.passwordFile);
    } else if (parser.isSet(p.passwordFd)) {
        choice.kind = PasswordSourceKind::Descriptor;
        bool ok = false;
        choice.fd = parser.value(p.passwordFd).toInt(&ok);
        // toInt() accepts "-1" as a number, so the sign is checked separately; 0 is allowed.
        if (!ok || choice.fd < 0)
            usage(u"--password-fd needs a descriptor number, not '%1'"_s.arg(
                parser.value(p.passwordFd)));
    } else if (parser.isSet(p.fallback)) {
        choice.kind = PasswordSourceKind::Fallback;
    }
    return choice;
}

// An option given twice is a mistake, not a choice of the last one: two key sizes or two outputs
// in a script mean that one of them is not what its writer thinks.
void refuseRepeatedOptions(const Parser& p)
{
    // optionNames() has one entry per occurrence, under the name that was typed. For "-o A
    // --output B" it holds "o" and "output" once each, so the counts are summed over all names of
    // an option, giving 2.
    const QStringList given = p.parser.optionNames();
    for (const QCommandLineOption* option :
         {&p.help, &p.version, &p.keySize, &p.pack, &p.packed, &p.unpacked, &p.rule,
          &p.passwordFile, &p.passwordFd, &p.fallback, &p.output, &p.force}) {
        qsizetype times = 0;
        for (const QString& name : option->names())
            times += given.count(name);
        if (times > 1)
            usage(u"--%1 is given more than once"_s.arg(option->names().constLast()));
    }
}

// Refuses options that are valid for the tool but have no meaning for this command, so that they
// are not silently ignored. The callers never list --output and --force, which every command
// takes.
void refuseOptions(const Parser& p, const QString& command,
                   std::initializer_list<const QCommandLineOption*> notHere)
{
    for (const QCommandLineOption* option : notHere)
        if (p.parser.isSet(*option))
            usage(u"%1 takes no --%2"_s.arg(command, option->names().constLast()));
}

} // namespace

CliOptions parseCommandLine(const QStringList& arguments)
{
    Parser p;
    QCommandLineParser& parser = p.parser;
    // The parser takes the first entry for the program's name and skips it; without it the command
    // itself would be lost.
    const QStringList withName = QStringList{u"kelvane-cli"_s} + arguments;
    // parse() reports failure to the caller, where process() would print and exit by itself.
    if (!parser.parse(withName))
        usage(errorText(parser, withName));

    refuseRepeatedOptions(p);
    CliOptions options;
    // Help and version need no command, so they return before the positional arguments are
    // checked. Given both, help wins.
    if (parser.isSet(p.help)) {
        options.command = Command::Help;
        return options;
    }
    if (parser.isSet(p.version)) {
        options.command = Command::Version;
        return options;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        usage(u"no command given"_s);
    if (positional.size() > 2)
        usage(u"more than one input given"_s);
    const QString name = positional.constFirst();
    options.command = commandByName(name);
    // An empty name is an unset variable in a script, not a wish for standard input or output.
    if (positional.size() == 2 && positional.at(1).isEmpty())
        usage(u"IN is empty; give - for standard input"_s);
    if (parser.isSet(p.output) && parser.value(p.output).isEmpty())
        usage(u"-o is given an empty OUT; give - for standard output"_s);
    if (parser.isSet(p.passwordFile) && parser.value(p.passwordFile).isEmpty())
        usage(u"--password-file is given an empty FILE"_s);
    // A "-" leaves the input as if it were absent; the output below is treated likewise.
    if (positional.size() == 2 && positional.at(1) != u"-"_s)
        options.input = positional.at(1);
    if (parser.isSet(p.output) && parser.value(p.output) != u"-"_s)
        options.output = parser.value(p.output);
    options.force = parser.isSet(p.force);

    switch (options.command) {
    case Command::Encrypt:
        // The two commands name packing differently: encrypt takes --pack, decrypt --packed or
        // --unpacked. Both end up in options.packed.
        refuseOptions(p, name, {&p.packed, &p.unpacked, &p.rule});
        if (!parser.isSet(p.keySize))
            usage(u"encrypt needs --key-size BITS (one of %1)"_s.arg(keySizeList()));
        options.keySize = keySizeByText(parser.value(p.keySize));
        options.packed = parser.isSet(p.pack);
        options.password = passwordChoice(p);
        break;
    case Command::Decrypt:
        refuseOptions(p, name, {&p.pack, &p.rule});
        // With auto, or without the option, the key size stays at its default. Only the exact
        // lower-case word counts; "AUTO" goes on to keySizeByText() and is refused.
        if (parser.isSet(p.keySize) && parser.value(p.keySize) != u"auto"_s)
            options.keySize = keySizeByText(parser.value(p.keySize));
        if (parser.isSet(p.packed) && parser.isSet(p.unpacked))
            usage(u"give only one of --packed and --unpacked"_s);
        // Assigned only when one of the two was given: --unpacked stores false, while neither
        // leaves the default in place.
        if (parser.isSet(p.packed) || parser.isSet(p.unpacked))
            options.packed = parser.isSet(p.packed);
        options.password = passwordChoice(p);
        break;
    case Command::Pack:
    case Command::Unpack:
        refuseOptions(p, name,
                      {&p.keySize, &p.pack, &p.packed, &p.unpacked, &p.rule, &p.passwordFile,
                       &p.passwordFd, &p.fallback});
        break;
    case Command::Scramble: {
        refuseOptions(p, name,
                      {&p.keySize, &p.pack, &p.packed, &p.unpacked, &p.passwordFile, &p.passwordFd,
                       &p.fallback});
        if (!parser.isSet(p.rule))
            usage(u"scramble needs --rule reverse-1, reverse-2 or switch"_s);
        const QString rule = parser.value(p.rule);
        // Whether a name matched is kept apart from options.rule, whose value alone would not show
        // it.
        bool known = false;
        for (const auto& [text, value] : ruleNames)
            if (rule == text) {
                options.rule = value;
                known = true;
            }
        if (!known)
            usage(u"unknown rule '%1'; choose reverse-1, reverse-2 or switch"_s.arg(rule));
        break;
    }
    case Command::Help:
    case Command::Version:
        break;
    }
    return options;
}

QString helpText()
{
    // Nothing is parsed here; the declared options and description are enough for the text.
    const Parser p;
    return kelvane::helpText(p.parser, u"kelvane-cli"_s);
}

QString versionText()
{
    // One arg() call fills both places, since it replaces every occurrence of the lowest-numbered
    // marker.
    return u"kelvane-cli %1 (Kelvane %1)\n"_s.arg(programVersion());
}

} // namespace kelvane::cli
