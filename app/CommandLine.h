#pragma once
// The program's command line: --help, --version and one optional file to open at start.

#include <QByteArray>

#include <optional>
#include <vector>

namespace kelvane {

class Form1;

struct CommandLine {
    /// The file named, exactly the bytes it was given as (taken from argv, since the parser
    /// sees the arguments decoded); nullopt when none was.
    std::optional<QByteArray> file;
    /// Set when the program ends at once with this status: after --help or --version (0),
    /// after a usage error (2).
    std::optional<int> exitCode;
};

/// `argv` without the options QApplication takes out of it (and their values), followed by a
/// null pointer: the command line as parseCommandLine reads it, known before the window system
/// is started, so that --help, --version and a usage error need no display. Written out here
/// because QApplication takes them out only when it is constructed, which needs a display.
std::vector<char*> withoutToolkitOptions(int argc, char** argv);

/// Reads `argv` without Qt's own options. --help and --version are printed on standard output,
/// a usage error on standard error; nothing here shows a window or needs a display.
CommandLine parseCommandLine(int argc, char** argv);

/// Opens the file `name` as Open does, a relative name against the current folder. A missing
/// or unreadable file is reported and the window stays untitled; so is a name that is not text
/// in the system's encoding, since the document could not be saved back under it.
void openFromCommandLine(Form1& form, const QByteArray& name);

} // namespace kelvane
