#pragma once
// The Unicode data the editor's grid and search need, generated from the Unicode database by
// scripts/make-unicode-tables.py (the data is not in the standard library, and Qt has no East
// Asian widths).

#include <cstddef>

namespace kelvane::unicode::tables {

struct Range {
    char32_t first;
    char32_t last;
};
struct Fold {
    char32_t from;
    char32_t to;
};

/// Ascending, disjoint: the characters that take no cell (combining marks, format characters)
/// and those that take two (East Asian wide and fullwidth).
extern const Range zeroWidth[];
extern const std::size_t zeroWidthCount;
extern const Range doubleWidth[];
extern const std::size_t doubleWidthCount;
/// Ascending by `from`: Unicode's simple case folding, every character that folds to another.
extern const Fold folds[];
extern const std::size_t foldCount;

} // namespace kelvane::unicode::tables
