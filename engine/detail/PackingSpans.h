#pragma once
// The inner loops of packing and unpacking, in a portable and a vector form chosen at run time
// (VectorPaths.h). Both forms give the same output.

#include "VectorPaths.h"

#include <cstddef>
#include <cstdint>

namespace kelvane::detail {

/// Digits packed a span at a time.
inline constexpr std::ptrdiff_t pack_span = 64;

/// Packs spans of pack_span digits from `p`, where a group starts, while two characters beyond a
/// span are at hand, and stops before a span whose characters or those two are not all digits.
/// Writes the characters at `dest` and advances it; `dest` must have room for two characters per
/// digit consumed plus 16. Returns where the next group starts (at most two digits past the last
/// span).
const char* pack_spans(const char* p, const char* end, char*& dest, VectorPath path);

/// Unpacks the characters from `p` to `end`, the character before `p` being no 8 and the one
/// at `end` (which must exist) being read as lookahead only. Writes the digits at `dest` and
/// advances it; `dest` must have room for three digits per character plus 16.
void unpack_run(const unsigned char* p, const unsigned char* end, char*& dest, VectorPath path);

/// The digits that the `n` packed characters at `p` unpack to (Vornaldec::unpacked_size),
/// `after_eight` telling whether the character before them is an 8.
std::uint64_t count_digits(const unsigned char* p, std::size_t n, bool after_eight,
                           VectorPath path);

} // namespace kelvane::detail
