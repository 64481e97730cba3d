#pragma once
// The program's code page: Windows-1252 made one-to-one, its five unassigned codes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) mapped to the C1 controls of the same value.
// Used only where a person reads or types; files and the engine work on the bytes themselves.

#include <optional>
#include <string>
#include <string_view>

namespace kelvane::codepage {

/// The Unicode code point that byte `b` stands for. Total and one-to-one.
char32_t to_unicode(unsigned char b);

/// The byte that stands for code point `c`, or nullopt when the code page cannot hold it.
std::optional<unsigned char> from_unicode(char32_t c);

/// Bytes to UTF-8 through the code page. Never fails.
std::string to_utf8(std::string_view bytes);

/// UTF-8 to bytes. nullopt when the input is not valid UTF-8 or holds a character outside the
/// code page; `bad_offset`, when given, then receives the byte offset of the first offender.
std::optional<std::string> from_utf8(std::string_view utf8, std::size_t* bad_offset = nullptr);

} // namespace kelvane::codepage
