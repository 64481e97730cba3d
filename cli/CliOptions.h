#pragma once
// The command line of kelvane-cli, parsed and checked. Every fault of it is a usage error.

#include "KeySizes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane::cli {

enum class Command { Encrypt, Decrypt, Pack, Unpack, Scramble, Help, Version };

enum class ScrambleRule { Reverse1, Reverse2, Switch };

enum class PasswordSourceKind { None, File, Descriptor, Fallback };

struct PasswordChoice {
    PasswordSourceKind kind = PasswordSourceKind::None;
    QString file; ///< for File
    int fd = -1;  ///< for Descriptor
};

struct CliOptions {
    Command command = Command::Help;
    /// encrypt: always set. decrypt: empty for auto-detection.
    const KeySize* keySize = nullptr;
    /// encrypt: --pack. decrypt: --packed / --unpacked, empty for detection.
    std::optional<bool> packed;
    ScrambleRule rule = ScrambleRule::Switch;
    PasswordChoice password;
    QString input;  ///< empty for standard input
    QString output; ///< empty for standard output
    bool force = false;
};

/// Parses the arguments after the program name. Throws CliError(ExitUsage) on any fault.
CliOptions parseCommandLine(const QStringList& arguments);

/// The text of --help.
QString helpText();

/// The text of --version.
QString versionText();

} // namespace kelvane::cli
