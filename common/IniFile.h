#pragma once
// The small INI files the program keeps for itself (its settings, its session), read and written
// so that none of them can freeze it or fill its memory: only a regular file is read, opened
// without blocking (a named pipe in its place never stalls the window) and never beyond a bound
// (a huge file is refused before anything is read); a file is written as a document is saved
// (FileSaver), never into a pipe or device. The text is QSettings' own INI, read and written by
// QSettings over a private copy.

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kelvane {

struct IniRead {
    /// Every key ("group/key") with its value; nullopt when the file is absent (no `why`) or
    /// cannot serve (`why` says why).
    std::optional<QVariantMap> values;
    /// Why the file cannot serve, worded to follow its name ("... %1 cannot be read: ..."):
    /// not a regular file, larger than the bound, unreadable, not text, not INI.
    QString why;
};

/// Reads the INI file at `path`, of at most `largest` bytes.
IniRead readIniFile(const QString& path, qint64 largest);

/// Writes `values` as the whole INI file at `path`, making its folder and the folders above it
/// where they are missing; a file made here is readable by the user alone. Empty when written,
/// otherwise why not (with the system's reason).
QString writeIniFile(const QString& path, const QVariantMap& values);

} // namespace kelvane
