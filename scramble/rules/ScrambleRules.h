#pragma once
// The three keyless rearrangements. Each keeps the length and every character, and is its own
// inverse: applying it to its own result gives the input back. Every text, empty included, is
// valid input.

#include "DocumentHost.h"

#include <string>
#include <string_view>

namespace kelvane {

/// Adjacent pairs exchanged: "abcdef" -> "badcfe", "abcde" -> "badce".
std::string swap_pairs(std::string_view text);
/// Whole text reversed: "abcdef" -> "fedcba".
std::string reverse_all(std::string_view text);
/// Each half reversed in place, the first half being the shorter for odd lengths:
/// "abcdef" -> "cbafed", "abcde" -> "baedc".
std::string reverse_halves(std::string_view text);

/// The procedures of the scramble dialog: apply a rule to the document and replace it once.
/// A failure is reported as "Error while Scrambling. " and leaves the document unchanged.
/// Each returns true when it replaced the document.
bool scramble_reverse_1(DocumentHost& host); // reverse_all
bool scramble_reverse_2(DocumentHost& host); // reverse_halves
bool scramble_switch(DocumentHost& host);    // swap_pairs

} // namespace kelvane
