#pragma once
// Conversions between the engine's bytes and Qt's strings, through the program's code page.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

/// Every byte as the character the code page gives it. Never fails.
QString toQString(std::string_view bytes);

/// The bytes of `text`, or nullopt when a character of it is outside the code page.
std::optional<std::string> toBytes(const QString& text);

/// The bytes of `text` with every character outside the code page replaced by '?';
/// `replaced`, when given, is set to whether anything was replaced.
std::string toBytesReplacing(const QString& text, bool* replaced = nullptr);

/// Whether the code page holds this character.
bool isRepresentable(char32_t c);

} // namespace kelvane
