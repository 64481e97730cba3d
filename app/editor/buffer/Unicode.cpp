/*
 * Answers how many grid cells a character takes and which characters equal it when case is
 * ignored, by binary search in sorted tables. Two lists are built on first use and kept: the
 * widths of the basic plane, and the fold table turned round, from folding to character.
 * caseVariants() joins fold() with that second list.
 */
#include "Unicode.h"

#include "UnicodeTables.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kelvane::unicode {

namespace {

bool inRanges(const tables::Range* ranges, std::size_t count, char32_t c)
{
    const tables::Range* end = ranges + count;
    // Finds the first range that starts after c; only the one before it can hold c. With ranges
    // 3-5 and 9-9, c = 7 stops at 9, and 7 > 5 says no.
    const auto* it = std::upper_bound(
        ranges, end, c, [](char32_t v, const tables::Range& r) { return v < r.first; });
    return it != ranges && c <= (it - 1)->last;
}

// (folding, character) for every character that folds to another, ascending.
const std::vector<std::pair<char32_t, char32_t>>& byFolding()
{
    static const std::vector<std::pair<char32_t, char32_t>> list = [] {
        std::vector<std::pair<char32_t, char32_t>> out;
        out.reserve(tables::foldCount);
        for (std::size_t i = 0; i < tables::foldCount; ++i)
            out.emplace_back(tables::folds[i].to, tables::folds[i].from);
        std::sort(out.begin(), out.end());
        return out;
    }();
    return list;
}

} // namespace

namespace {

int widthOfRanges(char32_t c)
{
    if (inRanges(tables::zeroWidth, tables::zeroWidthCount, c))
        return 0;
    if (c >= 0x1100 && inRanges(tables::doubleWidth, tables::doubleWidthCount, c))
        return 2;
    return 1;
}

} // namespace

int width(char32_t c)
{
    if (c < 0x300)
        return 1;
    // The basic plane from a table of its own (64 KiB), since text of one script asks for the
    // same few hundred characters again and again.
    static const std::vector<std::uint8_t> basic = [] {
        std::vector<std::uint8_t> out(0x10000);
        for (char32_t k = 0; k < out.size(); ++k)
            out[k] = static_cast<std::uint8_t>(widthOfRanges(k));
        return out;
    }();
    return c < basic.size() ? basic[c] : widthOfRanges(c);
}

char32_t fold(char32_t c)
{
    const tables::Fold* end = tables::folds + tables::foldCount;
    const auto* it = std::lower_bound(tables::folds, end, c,
                                      [](const tables::Fold& f, char32_t v) { return f.from < v; });
    return it != end && it->from == c ? it->to : c;
}

std::vector<char32_t> caseVariants(char32_t c)
{
    const char32_t target = fold(c);
    // The folding itself is put in here, as the list holds only characters that fold to another.
    // For K the target is k, the list adds K and the Kelvin sign, and sorting gives K, k, Kelvin
    // sign.
    std::vector<char32_t> out{target};
    const auto& list = byFolding();
    for (auto it =
             std::lower_bound(list.begin(), list.end(), std::pair<char32_t, char32_t>{target, 0});
         it != list.end() && it->first == target; ++it)
        out.push_back(it->second);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace kelvane::unicode
