#pragma once
// The program's command line: --help, --version and one optional file to open at start.

#include <QByteArray>

#include <optional>

namespace kelvane {

class Form1;

struct CommandLine {
    /// The file named, exactly the bytes it was given as; nullopt when none was.
    std::optional<QByteArray> file;
    /// Set when the program ends at once with this status: after --help or --version (0),
    /// after a usage error (2).
    std::optional<int> exitCode;
};

/// Whether `argv` asks for --help or --version (or their short forms). Such a command line is
/// is read before the QApplication is made, so that it needs no display.
bool onlyPrints(int argc, char** argv);

/// Reads `argv` as QApplication left it, Qt's own options taken out. --help and --version are
/// printed on standard output, a usage error on standard error; nothing here shows a window.
CommandLine parseCommandLine(int argc, char** argv);

/// Opens the file `name` as Open does, a relative name against the current folder. A missing
/// or unreadable file is reported and the window stays untitled; so is a name that is not text
/// in the system's encoding, since the document could not be saved back under it.
void openFromCommandLine(Form1& form, const QByteArray& name);

} // namespace kelvane
