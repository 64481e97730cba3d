/*
 * Finds a byte string in another, forwards or backwards, taking two bytes as equal when the fold
 * table maps them to the same value. Both directions check the lengths first and then share one
 * Boyer-Moore-Horspool search; the backward one runs it over reversed text and a reversed needle.
 * Results are offsets of a match's first byte in the haystack.
 */
#include "TextSearch.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace kelvane {

namespace {

struct FoldHash {
    const FoldTable* fold;
    std::size_t operator()(char c) const { return (*fold)[static_cast<unsigned char>(c)]; }
};

struct FoldEqual {
    const FoldTable* fold;
    bool operator()(char a, char b) const
    {
        return (*fold)[static_cast<unsigned char>(a)] == (*fold)[static_cast<unsigned char>(b)];
    }
};

template <typename It>
It search(It first, It last, It needleFirst, It needleLast, const FoldTable& fold)
{
    // The hash must fold just as the comparison does: bytes that compare equal but hash apart
    // would get different skip distances, and matches would be jumped over.
    const std::boyer_moore_horspool_searcher searcher(needleFirst, needleLast, FoldHash{&fold},
                                                      FoldEqual{&fold});
    return std::search(first, last, searcher);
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
    // The order matters: `from` is checked against the size first, because the unsigned
    // subtraction would wrap if it were larger.
    if (needle.empty() || from > haystack.size() || haystack.size() - from < needle.size())
        return std::nullopt;
    auto it = search(haystack.begin() + from, haystack.end(), needle.begin(), needle.end(), fold);
    if (it == haystack.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - haystack.begin());
}

std::optional<std::size_t> findBackward(std::string_view haystack, std::string_view needle,
                                        std::size_t to, const FoldTable& fold)
{
    // A match must end at or before `to`. For "abc" in "abcabc" with `to` 5, the second copy ends
    // at 6 and is passed over; the first gives base() at 3, less 3 bytes, so 0.
    to = std::min(to, haystack.size());
    if (needle.empty() || to < needle.size())
        return std::nullopt;
    const auto end = std::make_reverse_iterator(haystack.begin());
    const auto start = std::make_reverse_iterator(haystack.begin() + to);
    auto it = search(start, end, needle.rbegin(), needle.rend(), fold);
    if (it == end)
        return std::nullopt;
    // `it` points at the match's last byte, read backwards.
    return static_cast<std::size_t>(it.base() - haystack.begin()) - needle.size();
}

} // namespace kelvane
