/*
 * Finds a byte string in a text, forwards from an offset or backwards from an end, comparing bytes
 * through a fold table so that different bytes can count as equal. Both searches turn away an
 * empty needle or one longer than the stretch, then pick a path: memmem when folding cannot affect
 * the needle, otherwise a skip loop over folded bytes. Results are offsets from the start of the
 * haystack, and nothing is kept between calls.
 */
#include "TextSearch.h"

#include <algorithm>
#include <cstring>

namespace kelvane {

namespace {

// Horspool's search over folded bytes: each window is compared from its far end, and a
// mismatch moves on by how far the byte under that end lies from the needle's end.
struct Folded {
    const FoldTable& fold;
    unsigned char operator()(char c) const { return fold[static_cast<unsigned char>(c)]; }
};

bool matchesAt(std::string_view haystack, std::size_t at, std::string_view needle, Folded f)
{
    for (std::size_t i = needle.size(); i-- > 0;)
        if (f(haystack[at + i]) != f(needle[i]))
            return false;
    return true;
}

// Whether no byte of `needle` matches any byte but itself, so the C library's search will do.
bool foldsToItself(std::string_view needle, const FoldTable& fold)
{
    // Counts how many bytes fold to each value. With a table that folds A to a, the entry for a is
    // 2, so a needle holding either letter takes the folded path.
    std::array<int, 256> members{};
    for (unsigned char b : fold)
        ++members[b];
    return std::all_of(needle.begin(), needle.end(), [&](char c) {
        const auto b = static_cast<unsigned char>(c);
        return fold[b] == b && members[b] == 1;
    });
}

std::optional<std::size_t> exactForward(std::string_view haystack, std::string_view needle,
                                        std::size_t from)
{
    const void* hit =
        memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    if (!hit)
        return std::nullopt;
    return static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data());
}

// Backwards a block at a time, taking the last match found forwards inside the block.
std::optional<std::size_t> exactBackward(std::string_view haystack, std::string_view needle,
                                         std::size_t to)
{
    constexpr std::size_t block = std::size_t(1) << 20;
    std::size_t end = to;
    while (end >= needle.size()) {
        const std::size_t start = end > block + needle.size() ? end - block - needle.size() : 0;
        const std::string_view window = haystack.substr(0, end);
        std::optional<std::size_t> last;
        // Going on from one byte past each hit also sees overlapping matches: "aa" in "aaa" gives
        // 1, not 0.
        for (auto at = exactForward(window, needle, start); at;
             at = exactForward(window, needle, *at + 1))
            last = at;
        if (last || start == 0)
            return last;
        // A match starting at start - 1 ends here, so none is lost across the seam and those
        // already ruled out are not met again.
        end = start + needle.size() - 1;
    }
    return std::nullopt;
}

} // namespace

FoldTable identityFold()
{
    FoldTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<unsigned char>(i);
    return table;
}

std::optional<std::size_t> findForward(std::string_view haystack, std::string_view needle,
                                       std::size_t from, const FoldTable& fold)
{
    const std::size_t m = needle.size();
    if (m == 0 || from > haystack.size() || haystack.size() - from < m)
        return std::nullopt;
    if (foldsToItself(needle, fold))
        return exactForward(haystack, needle, from);
    const Folded f{fold};
    std::array<std::size_t, 256> shift;
    shift.fill(m);
    // The last byte is left out, so no shift is 0; a repeated byte keeps its smallest shift. For
    // "abcab", a gives 1, b 3, c 2 and others 5.
    for (std::size_t i = 0; i + 1 < m; ++i)
        shift[f(needle[i])] = m - 1 - i;
    for (std::size_t at = from; at + m <= haystack.size(); at += shift[f(haystack[at + m - 1])])
        if (matchesAt(haystack, at, needle, f))
            return at;
    return std::nullopt;
}

std::optional<std::size_t> findBackward(std::string_view haystack, std::string_view needle,
                                        std::size_t to, const FoldTable& fold)
{
    const std::size_t m = needle.size();
    to = std::min(to, haystack.size());
    if (m == 0 || to < m)
        return std::nullopt;
    if (foldsToItself(needle, fold))
        return exactBackward(haystack, needle, to);
    const Folded f{fold};
    std::array<std::size_t, 256> shift;
    shift.fill(m);
    // The mirror image: distances from the needle's first byte, which is left out. Running i
    // downwards leaves the smallest: for "abcab", b gives 1.
    for (std::size_t i = m - 1; i > 0; --i)
        shift[f(needle[i])] = i;
    for (std::size_t at = to - m;; at -= shift[f(haystack[at])]) {
        if (matchesAt(haystack, at, needle, f))
            return at;
        // Tested before the loop subtracts, since the unsigned offset would wrap below 0.
        if (at < shift[f(haystack[at])])
            return std::nullopt;
    }
}

} // namespace kelvane
