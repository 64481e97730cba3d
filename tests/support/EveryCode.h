#pragma once
// The document that every byte-exactness test uses: each code once and each kind of line break.

#include <cstddef>
#include <string>

namespace kelvane::test {

/// Every code 0 to 255 once, then lone CR, lone LF, CR LF, LF CR and CR CR LF LF between letters,
/// ending in a lone CR.
std::string every_code_text();

/// every_code_text() repeated until the text has at least `length` characters (a whole number
/// of repeats, so it may be longer).
std::string all_codes_text(std::size_t length);

} // namespace kelvane::test
