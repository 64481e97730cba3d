#pragma once
// The document's bytes as the text a person reads and types, in the document's character set:
// Windows-1252 through the program's code page, or UTF-8, where a byte that is not part of a
// valid sequence reads as its Windows-1252 character.

#include "Charset.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane::charset {

/// The character that the character starting `bytes` shows (one or a valid UTF-8 sequence),
/// and whether it is one of the character set: a byte outside UTF-8 shows through the code page.
char32_t shownCode(char32_t code, bool valid);
/// Every byte and sequence as the character it shows. Never fails.
QString decode(std::string_view bytes, Charset charset);
/// The bytes of `text` in `charset`, or nullopt when a character of it is outside the set.
std::optional<std::string> encode(const QString& text, Charset charset);
/// The same with each character outside the set as '?'; `replaced` says whether there was one.
std::string encodeReplacing(const QString& text, Charset charset, bool* replaced = nullptr);
/// What the clipboard is given of `bytes`: the characters decode() reads, in UTF-8, each CR LF as
/// LF (the system's line break), appended to `out` in one pass. A piece of a longer text must not
/// end inside a character or between a CR and its LF.
void appendForClipboard(std::string_view bytes, Charset charset, QByteArray& out);
/// What a paste of the valid UTF-8 `text` inserts: its characters in `charset`, each line break
/// (CR LF, CR, LF, U+2028, U+2029) as `lineBreak`, a character the set cannot hold as '?', which
/// `replaced` then says. The same as encodeReplacing() of the decoded text with its breaks
/// changed, in one pass and without the UTF-16 text.
std::string fromClipboard(std::string_view text, Charset charset, std::string_view lineBreak,
                          bool* replaced);
/// How the code page reads each byte, for searching a Windows-1252 text.
const std::array<char32_t, 256>& windows1252();
/// The name a person knows the set by: "UTF-8", "Windows-1252".
QString name(Charset charset);
/// The locale's character set: UTF-8 under a UTF-8 locale (also one whose name asks for UTF-8
/// but that the C library could not load), else Windows-1252.
Charset ofLocale();
/// What an opened file is read in: a file that is valid UTF-8 and not all ASCII is UTF-8, one
/// that is not valid UTF-8 is Windows-1252, an ASCII one takes the locale's. One pass over the
/// bytes, 64 at a time where they are ASCII or two-byte letters; `plain` tells whether they all
/// were (for TextBuffer::assign).
Charset detect(std::string_view bytes, bool* plain = nullptr);

} // namespace kelvane::charset
