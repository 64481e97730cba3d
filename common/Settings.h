#pragma once
// The settings file that the window and the command-line tool share:
// $XDG_CONFIG_HOME/Kelvane/Kelvane.conf (default ~/.config/Kelvane/Kelvane.conf), INI format,
// as QSettings writes it. Its one key is fallbackPassword in [General].

#include <QString>

#include <string>

namespace kelvane {

struct FallbackPassword {
    /// The password to use, in code-page bytes; never empty.
    std::string bytes;
    /// Empty when the setting was read or is simply absent; otherwise why the default is used
    /// (unreadable file, not text, an empty value, a character outside the code page).
    QString problem;
};

/// Path of the settings file.
QString settingsFilePath();

/// Reads fallbackPassword. A missing file or key gives the default without a problem; every
/// other fault gives the default and says why in `problem`.
FallbackPassword readFallbackPassword();

} // namespace kelvane
