/*
 * Turns the program's arguments into either an exit status or a file to open.
 * withoutToolkitOptions() filters the array, parseCommandLine() reads what is left, and
 * openFromCommandLine() takes the resulting name to the window. QCommandLineParser judges the
 * options, while the file name comes from the raw bytes through fileArguments(), so both must
 * agree on which arguments are options.
 */
#include "CommandLine.h"

#include "CommandLineText.h"
#include "FileCommands.h"
#include "Form1.h"
#include "Toolkit.h"
#include "Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace kelvane {

namespace {

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    // Flushed so that the text has left the stdio buffer when the function returns.
    std::fflush(stream);
}

// The parser has no option that takes a value, so every argument that is not an option is a
// file: one given after "--", or one that does not start with "-" (a lone "-" included).
QList<QByteArray> fileArguments(int argc, char** argv)
{
    QList<QByteArray> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Only the first "--" is a separator; a later one counts as a file. An empty argument is a
        // file too, since its first character is not "-".
        if (!optionsEnded && std::strcmp(arg, "--") == 0)
            optionsEnded = true;
        else if (optionsEnded || arg[0] != '-' || arg[1] == '\0')
            files.append(QByteArray(arg));
    }
    return files;
}

} // namespace

// The result holds the pointers of `argv` itself, not copies of the strings, so those must outlive
// it. Its argument count is size() - 1, because of the closing null pointer.
std::vector<char*> withoutToolkitOptions(int argc, char** argv)
{
    // Those of QGuiApplication, QApplication and the X11 platform; each may also be written
    // with two dashes.
    static constexpr std::array<std::string_view, 15> withValue{"-platform",
                                                                "-platformpluginpath",
                                                                "-platformtheme",
                                                                "-plugin",
                                                                "-qwindowgeometry",
                                                                "-geometry",
                                                                "-qwindowtitle",
                                                                "-title",
                                                                "-qwindowicon",
                                                                "-icon",
                                                                "-session",
                                                                "-style",
                                                                "-stylesheet",
                                                                "-display",
                                                                "-name"};
    static constexpr std::array<std::string_view, 4> alone{"-reverse", "-widgetcount",
                                                           "-testability", "-sync"};
    // These carry their value in the same argument, so they are matched by prefix and the argument
    // after them is left alone.
    static constexpr std::array<std::string_view, 3> joined{
        "-qmljsdebugger=", "-style=", "-stylesheet="};
    const auto among = [](const auto& names, std::string_view arg) {
        return std::find(names.begin(), names.end(), arg) != names.end();
    };
    std::vector<char*> kept{argv[0]};
    int i = 1;
    // Stops at "--", so that a file named like a toolkit option can still be given after it.
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        std::string_view arg = argv[i];
        // One dash is dropped for the comparison alone; an argument that is kept goes on in its
        // original spelling.
        if (arg.starts_with("--"))
            arg.remove_prefix(1);
        // Skips the value along with the option: of "-style fusion a.txt" only "a.txt" stays. An
        // option at the very end has no value to skip; it falls through to the next branch and is
        // kept for the parser to judge. The bound also keeps `i` from passing `argc`, which the
        // insert below relies on.
        if (among(withValue, arg) && i + 1 < argc)
            ++i;
        else if (!among(alone, arg) &&
                 std::none_of(joined.begin(), joined.end(),
                              [arg](std::string_view name) { return arg.starts_with(name); }))
            kept.push_back(argv[i]);
    }
    // Copies "--" and all that follows unfiltered; the range is empty when the loop ran to the
    // end.
    kept.insert(kept.end(), argv + i, argv + argc);
    kept.push_back(nullptr);
    return kept;
}

// The checks run in a fixed order: parse errors, help, version, then the number of files. So
// --help together with two file names prints the help and gives status 0, but an unknown option
// beside --help gives 2.
CommandLine parseCommandLine(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine", "A text editor that encrypts its document with a password."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QCoreApplication::translate("CommandLine", "The text file to open."),
        QStringLiteral("[FILE]"));

    const QString program = QStringLiteral("kelvane");
    QStringList arguments;
    // Starts at 0 because parse() expects the program's name as the first entry.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // parse() reports failure to its caller, whereas process() would print and end the program
    // itself.
    if (!parser.parse(arguments)) {
        print(stderr,
              program + QStringLiteral(": ") + errorText(parser, arguments) + QLatin1Char('\n'));
        return {std::nullopt, 2};
    }
    if (parser.isSet(help)) {
        print(stdout, helpText(parser, program));
        return {std::nullopt, 0};
    }
    if (parser.isSet(version)) {
        print(stdout, program + QLatin1Char(' ') + programVersion() + QLatin1Char('\n'));
        return {std::nullopt, 0};
    }
    const QList<QByteArray> files = fileArguments(argc, argv);
    if (files.size() > 1) {
        print(stderr,
              program + QStringLiteral(": ") +
                  QCoreApplication::translate("CommandLine", "only one file can be opened") +
                  QLatin1Char('\n'));
        return {std::nullopt, 2};
    }
    // Neither a file nor an exit status: the program goes on without a document to open.
    if (files.isEmpty())
        return {};
    return {files.first(), std::nullopt};
}

void openFromCommandLine(Form1& form, const QByteArray& name)
{
    const QString path = QFile::decodeName(name);
    // Encoding the decoded name again must give the same bytes. In UTF-8 a stray byte FF decodes
    // to U+FFFD, which encodes as EF BF BD, so the name differs and is refused before anything is
    // opened.
    if (QFile::encodeName(path) != name) {
        Toolkit::instance().message(
            &form,
            {QCoreApplication::translate(
                 "CommandLine", "The file %1 could not be read:\r\nIts name is not valid UTF-8.")
                 .arg(path),
             FileCommands::title, Toolkit::Buttons::Ok, Toolkit::Button::Ok});
        return;
    }
    // Made absolute so that the path no longer depends on the current folder; an empty name is
    // passed on as it is.
    form.fileCommands().openPath(path.isEmpty() ? path : QFileInfo(path).absoluteFilePath());
}

} // namespace kelvane
