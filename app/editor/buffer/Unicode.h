#pragma once
// What the editor needs to know of a Unicode character: its cells in the grid and its case.

#include <cstddef>
#include <vector>

namespace kelvane::unicode {

/// The cells of the fixed-pitch grid that `c` takes: 0 for a combining mark or a format
/// character, 2 for an East Asian wide or fullwidth character, 1 for any other.
int width(char32_t c);

/// Unicode's simple case folding of `c` (itself when it has none).
char32_t fold(char32_t c);

/// Every character whose folding is the folding of `c`, `c` among them, ascending.
std::vector<char32_t> caseVariants(char32_t c);

} // namespace kelvane::unicode
