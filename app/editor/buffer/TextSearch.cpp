/*
 * Turns a needle into a list of classes, one per character or byte, each holding the byte strings
 * that may stand in that place, and searches text for it in either direction. The three factories
 * fill the classes and end with prepare(), which the searches depend on for the minimum length,
 * the joined bytes and the skip tables. Patterns with a single variant in every place are searched
 * with memmem. The others step through the text by table, and a candidate is then checked class by
 * class from the end that is already fixed.
 */
#include "TextSearch.h"

#include "Unicode.h"
#include "Utf8.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace kelvane {

namespace {

// `from` must not exceed the haystack's size, or the remaining length would wrap around. The
// offset returned counts from the haystack's start, not from `from`.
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
        // Resuming one byte after each hit lets overlapping matches count: for "aa" in "aaa" the
        // hits are 0 and 1, and 1 is the last.
        for (auto at = exactForward(window, needle, start); at;
             at = exactForward(window, needle, *at + 1))
            last = at;
        if (last || start == 0)
            return last;
        // Starts from `start` on are ruled out by now, so the next window ends where a match
        // starting at `start` - 1 would end. With a needle of 3 bytes and `end` 2000000, `start`
        // is 951421 and the next `end` 951423, so a match across the border is still found whole.
        end = start + needle.size() - 1;
    }
    return std::nullopt;
}

bool equalAt(std::string_view h, std::size_t at, const std::string& bytes)
{
    return at + bytes.size() <= h.size() &&
           std::memcmp(h.data() + at, bytes.data(), bytes.size()) == 0;
}

} // namespace

SearchPattern SearchPattern::exact(std::string_view needle)
{
    SearchPattern p;
    for (char c : needle)
        p.classes_.push_back({std::string(1, c)});
    p.prepare();
    return p;
}

SearchPattern SearchPattern::caselessUtf8(std::string_view needle)
{
    SearchPattern p;
    for (std::size_t i = 0; i < needle.size();) {
        const utf8::Unit u = utf8::decode(needle, i);
        std::vector<std::string> variants;
        if (!u.valid) {
            variants.push_back(std::string(1, needle[i]));
        } else {
            for (char32_t c : unicode::caseVariants(u.code)) {
                std::string bytes;
                utf8::append(bytes, c);
                variants.push_back(std::move(bytes));
            }
        }
        p.classes_.push_back(std::move(variants));
        i += u.length;
    }
    p.prepare();
    return p;
}

SearchPattern SearchPattern::caselessBytes(std::string_view needle,
                                           const std::array<char32_t, 256>& codes)
{
    // Folding all 256 codes first leaves only bytes to compare: where 41 and 61 (hex) read as A
    // and a, both fold to a, so each is a variant of the other. The needle's own byte is among its
    // variants, since its folding equals itself.
    std::array<char32_t, 256> folded{};
    for (std::size_t b = 0; b < folded.size(); ++b)
        folded[b] = unicode::fold(codes[b]);
    SearchPattern p;
    for (char c : needle) {
        std::vector<std::string> variants;
        for (std::size_t b = 0; b < folded.size(); ++b)
            if (folded[b] == folded[static_cast<unsigned char>(c)])
                variants.push_back(std::string(1, static_cast<char>(b)));
        p.classes_.push_back(std::move(variants));
    }
    p.prepare();
    return p;
}

void SearchPattern::prepare()
{
    exact_ = std::all_of(classes_.begin(), classes_.end(),
                         [](const auto& variants) { return variants.size() == 1; });
    bytes_.clear();
    minLength_ = 0;
    for (const auto& variants : classes_) {
        if (exact_)
            bytes_ += variants.front();
        // Variants can differ in length, so the sum of the shortest is the least a match can take:
        // ignoring case, k also matches the three-byte Kelvin sign but counts as 1.
        std::size_t shortest = variants.front().size();
        for (const std::string& v : variants)
            shortest = std::min(shortest, v.size());
        minLength_ += shortest;
    }
    if (exact_ || classes_.empty())
        return;
    // The bytes that may stand `d` bytes from a match's end (or start), for d < minLength_:
    // the characters from the end (start) on, at each length the ones after (before) them can
    // take.
    const auto fill = [this](bool fromEnd, std::array<bool, 256>& first,
                             std::array<std::size_t, 256>& shift) {
        // A byte that cannot stand within minLength_ of the end allows a skip of the whole
        // minimum. For "ak" ignoring case, minLength_ is 2: K, k and AA (the Kelvin sign is E2 84
        // AA) may end a match, A, a and 84 shift by 1, and any other byte by 2.
        shift.fill(minLength_);
        std::set<std::size_t> offsets{0};
        const std::size_t k = classes_.size();
        for (std::size_t n = 0; n < k && !offsets.empty(); ++n) {
            const auto& variants = classes_[fromEnd ? k - 1 - n : n];
            std::set<std::size_t> next;
            for (std::size_t offset : offsets)
                for (const std::string& v : variants) {
                    for (std::size_t j = 0; j < v.size(); ++j) {
                        const std::size_t d = offset + (fromEnd ? v.size() - 1 - j : j);
                        if (d >= minLength_)
                            continue;
                        const auto b = static_cast<unsigned char>(v[j]);
                        // Distance 0 goes to the flag alone, as a shift of 0 would keep the search
                        // on the same place for ever.
                        if (d == 0)
                            first[b] = true;
                        else
                            shift[b] = std::min(shift[b], d);
                    }
                    if (offset + v.size() < minLength_)
                        next.insert(offset + v.size());
                }
            offsets = std::move(next);
        }
    };
    fill(true, mayEnd_, shiftForward_);
    fill(false, mayStart_, shiftBackward_);
}

std::optional<std::size_t> SearchPattern::startOfMatchEnding(std::string_view h,
                                                             std::size_t end) const
{
    // UTF-8 sequences are no suffix of one another, so at most one variant fits each place.
    for (std::size_t n = classes_.size(); n-- > 0;) {
        bool found = false;
        for (const std::string& v : classes_[n])
            if (v.size() <= end && equalAt(h, end - v.size(), v)) {
                end -= v.size();
                found = true;
                break;
            }
        if (!found)
            return std::nullopt;
    }
    return end;
}

std::optional<std::size_t> SearchPattern::endOfMatchStarting(std::string_view h,
                                                             std::size_t start) const
{
    for (const auto& variants : classes_) {
        bool found = false;
        for (const std::string& v : variants)
            if (equalAt(h, start, v)) {
                start += v.size();
                found = true;
                break;
            }
        if (!found)
            return std::nullopt;
    }
    return start;
}

std::optional<SearchPattern::Match> SearchPattern::findForward(std::string_view haystack,
                                                               std::size_t from) const
{
    if (classes_.empty() || from > haystack.size() || haystack.size() - from < minLength_)
        return std::nullopt;
    if (exact_) {
        const auto at = exactForward(haystack, bytes_, from);
        return at ? std::optional<Match>({*at, *at + bytes_.size()}) : std::nullopt;
    }
    // Matches cannot nest, so the first to end is the first to start.
    const auto* h = reinterpret_cast<const unsigned char*>(haystack.data());
    for (std::size_t end = from + minLength_; end <= haystack.size();) {
        const unsigned char b = h[end - 1];
        if (mayEnd_[b]) {
            const auto start = startOfMatchEnding(haystack, end);
            // A variant longer than the shortest can make the match reach back before `from`; such
            // a match is passed over and the scan goes on.
            if (start && *start >= from)
                return Match{*start, end};
        }
        end += shiftForward_[b];
    }
    return std::nullopt;
}

std::optional<SearchPattern::Match> SearchPattern::findBackward(std::string_view haystack,
                                                                std::size_t to) const
{
    to = std::min(to, haystack.size());
    if (classes_.empty() || to < minLength_)
        return std::nullopt;
    if (exact_) {
        const auto at = exactBackward(haystack, bytes_, to);
        return at ? std::optional<Match>({*at, *at + bytes_.size()}) : std::nullopt;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(haystack.data());
    for (std::size_t start = to - minLength_;;) {
        const unsigned char b = h[start];
        const std::size_t step = shiftBackward_[b];
        if (mayStart_[b]) {
            const auto end = endOfMatchStarting(haystack, start);
            // `start` leaves room for the shortest match only, so a longer variant may run past
            // `to`.
            if (end && *end <= to)
                return Match{start, *end};
        }
        // The offsets are unsigned, so stepping below 0 would wrap around; no place is left to try
        // there.
        if (start < step)
            return std::nullopt;
        start -= step;
    }
}

bool SearchPattern::matches(std::string_view text) const
{
    // Exact patterns have their classes too, so one check serves both kinds. An empty pattern
    // matches nothing, not even empty text.
    return !classes_.empty() && startOfMatchEnding(text, text.size()) == std::size_t(0);
}

} // namespace kelvane
