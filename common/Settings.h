#pragma once
// The settings file that the window and the command-line tool share:
// $XDG_CONFIG_HOME/Kelvane/Kelvane.conf (default ~/.config/Kelvane/Kelvane.conf), INI format,
// as QSettings writes it. Its keys: fallbackPassword in [General], layout in [Keys] and remember
// in [Session]. The program reads it (see IniFile) and never writes it.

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

enum class KeyLayout {
    Menus,    ///< the menus' own keys: Exit Ctrl+X, About Ctrl+A
    Standard, ///< Cut Ctrl+X, Select All Ctrl+A, Exit Ctrl+Q, About without a key
};

struct KeyLayoutSetting {
    KeyLayout layout = KeyLayout::Menus;
    QString problem; ///< as for FallbackPassword
};

/// Reads layout in [Keys]: "standard" gives KeyLayout::Standard; a missing file or key gives
/// the menus' keys without a problem, any other value or fault the menus' keys with one.
KeyLayoutSetting readKeyLayout();

struct SessionSetting {
    bool remember = false;
    QString problem; ///< as for FallbackPassword
};

/// Reads remember in [Session]: "true" keeps the window's place, the file dialogs' folder and
/// the recent files between runs. A missing file or key, or "false", keeps nothing, without a
/// problem; any other value or fault keeps nothing, with one.
SessionSetting readSessionSetting();

/// The editor's zoom: whole points added to its font size, from minZoom to maxZoom. It is
/// kept with the session (SessionState), never in the settings file.
struct EditorZoomSetting {
    static constexpr int minZoom = -6;
    static constexpr int maxZoom = 30;
};

} // namespace kelvane
