#include "Utf8.h"

#include "Unicode.h"

#include <algorithm>
#include <array>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvane::utf8 {

Unit decode(const unsigned char* p, std::size_t available)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80)
        return {b0, 1, true};
    // The second byte's range depends on the first (no overlong forms, no surrogates, at most
    // U+10FFFF); the others are any continuation byte.
    std::size_t length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    char32_t c = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return {b0, 1, false};
    }
    if (available < length || p[1] < lo || p[1] > hi)
        return {b0, 1, false};
    c = (c << 6) | (p[1] & 0x3F);
    for (std::size_t k = 2; k < length; ++k) {
        if (!isContinuation(p[k]))
            return {b0, 1, false};
        c = (c << 6) | (p[k] & 0x3F);
    }
    return {c, static_cast<std::uint8_t>(length), true};
}

bool startsUnit(std::string_view s, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    if (!isContinuation(p[at]))
        return true;
    for (std::size_t k = 1; k <= 3 && k <= at; ++k) {
        if (!isContinuation(p[at - k])) {
            const Unit u = decode(p + at - k, s.size() - (at - k));
            return !(u.valid && u.length > k);
        }
    }
    return true;
}

void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// For each byte of `x`, how many bits are set in it and the bytes below it.
inline std::uint64_t runningBitCounts(std::uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return x * 0x0101010101010101u;
}

// selectInByte[r][b]: the offset of the set bit of byte b that has r set bits below it.
constexpr auto selectInByte = [] {
    std::array<std::array<std::uint8_t, 256>, 8> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (b >> bit & 1)
                table[r++][b] = static_cast<std::uint8_t>(bit);
    }
    return table;
}();

// The offset of the set bit of `x` that has `k` set bits below it; `sums` is
// runningBitCounts(x), whose last byte exceeds k. Without a branch on the bits, which vary from
// row to row.
inline std::size_t selectBit(std::uint64_t x, std::uint64_t sums, std::size_t k)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    // The bytes whose running count is at most k, in the high bit of each: those before the
    // byte of the bit.
    const std::uint64_t atMost = ((k | 0x80) * ones - sums) & (0x80 * ones);
    const auto byte = static_cast<unsigned>(((atMost >> 7) * ones) >> 56);
    const std::size_t below = ((sums << 8) >> (8 * byte)) & 0xFF;
    return 8 * byte + selectInByte[k - below][(x >> (8 * byte)) & 0xFF];
}

// One character at `i` of a stretch being measured.
void measureOne(const unsigned char* p, std::size_t size, std::size_t& i, Measure& m)
{
    const Unit u = decode(p + i, size - i);
    const int w = u.valid ? unicode::width(u.code) : 1;
    ++m.units;
    m.cells += static_cast<std::size_t>(w);
    if (w != 1 || !u.valid)
        ++m.odd;
    if (w == 0) {
        if (m.units == 1)
            m.leadingZero = true;
        ++m.zero;
    }
    i += u.length;
}

#if defined(__SSE2__)
// Bytes in [lo, hi], as signed bytes compare.
inline __m128i inRange(__m128i v, int lo, int hi)
{
    const __m128i low = _mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1)));
    const __m128i high = _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1)));
    return _mm_and_si128(low, high);
}

// Whether the first `k` (1 to 16) of the sixteen bytes at p hold only ASCII and the two-byte
// characters of the leads C2 to CB, CE to D1 and D3 to D5 (Latin, Greek, Cyrillic and Armenian
// letters, none a combining mark, each one cell), each lead followed by its continuation byte;
// `carry` says that the first byte continues a lead before it, and becomes whether the k-th
// byte is a lead. `units` receives how many characters start there. All sixteen bytes must be
// readable.
inline bool plainChunk(const unsigned char* p, unsigned& carry, std::size_t& units, unsigned k = 16)
{
    const unsigned mask = k >= 16 ? 0xFFFFu : (1u << k) - 1;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v)) & mask;
    if (high == 0 && carry == 0) {
        units = k;
        return true;
    }
    const unsigned cont =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)))) & mask;
    const unsigned lead =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(inRange(v, -62, -53), inRange(v, -50, -47)), inRange(v, -45, -43)))) &
        mask;
    if ((high & ~cont & ~lead) != 0 || cont != (((lead << 1) | carry) & mask))
        return false;
    units = k - static_cast<std::size_t>(bitCount(cont));
    carry = (lead >> (k - 1)) & 1;
    return true;
}

// The masks of 64 bytes at p: high bits, continuation bytes, plain leads (as plainChunk()).
struct Masks {
    std::uint64_t high, cont, lead;
};
inline Masks masks64(const unsigned char* p)
{
    Masks m{0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        // Plain leads: C2 to D5 but CC, CD and D2.
        const __m128i range = inRange(v, -62, -43);
        const __m128i marks =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))),
                                        _mm_set1_epi8(static_cast<char>(0xCC))),
                         _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xD2))));
        const auto shift = static_cast<unsigned>(16 * k);
        m.high |= std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(v))) << shift;
        m.cont |= std::uint64_t(static_cast<unsigned>(
                      _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)))))
                  << shift;
        m.lead |=
            std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(marks, range))))
            << shift;
    }
    return m;
}

/// Bytes taken from p (of n) sixty-four at a time while they are plain text as plainChunk() has
/// it; `units` grows by the characters that start in them, `high` is set where a byte has its
/// high bit.
inline std::size_t plainBlocks(const unsigned char* p, std::size_t n, unsigned& carry,
                               std::size_t& units, bool* high = nullptr)
{
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const Masks m = masks64(p + i);
        if (high && m.high != 0)
            *high = true;
        if (m.high == 0 && carry == 0) {
            units += 64;
            continue;
        }
        if ((m.high & ~m.cont & ~m.lead) != 0 || m.cont != ((m.lead << 1) | carry))
            break;
        units += static_cast<std::size_t>(64 - bitCount(m.cont));
        carry = static_cast<unsigned>(m.lead >> 63);
    }
    return i;
}
#endif

} // namespace

Measure measure(std::string_view s, std::size_t from, std::size_t to)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t size = s.size();
    Measure m;
    std::size_t i = from;
    while (i < to && !startsUnit(s, i))
        ++i;
#if defined(__SSE2__)
    // The last chunk may reach past `to` where the bytes are there, its bytes past it left out.
    unsigned carry = 0;
    std::size_t n = 0;
    if (i < to) {
        std::size_t units = 0;
        i += plainBlocks(p + i, to - i, carry, units);
        m.units += units;
        m.cells += units;
    }
    while (i < to && i + 16 <= size) {
        const auto k = static_cast<unsigned>(std::min<std::size_t>(16, to - i));
        if (!plainChunk(p + i, carry, n, k))
            break;
        m.units += n;
        m.cells += n;
        i += k;
    }
    if (carry != 0) {
        if (i < size && isContinuation(p[i]))
            ++i; // the rest of the two-byte character counted before it
        else
            ++m.odd; // a lead without its continuation, counted as a byte of no character
    }
#endif
    while (i < to)
        measureOne(p, size, i, m);
    m.end = std::max(i, from);
    return m;
}

std::size_t advance(std::string_view s, std::size_t from, std::size_t to, std::size_t& cell,
                    std::size_t target)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t size = s.size();
    std::size_t i = from;
    while (i < to && cell < target) {
#if defined(__SSE2__)
        // Whole chunks that end before the target cell.
        unsigned carry = 0;
        std::size_t n = 0;
        while (i + 16 <= to) {
            unsigned next = carry;
            if (!plainChunk(p + i, next, n) || cell + n >= target)
                break;
            carry = next;
            cell += n;
            i += 16;
        }
        if (carry != 0 && i < size && isContinuation(p[i]))
            ++i;
#endif
        // Then character by character, for a chunk or up to the target.
        const std::size_t stop = std::min(to, i + 16);
        while (i < stop && cell < target) {
            const Unit u = decode(p + i, size - i);
            cell += static_cast<std::size_t>(u.valid ? unicode::width(u.code) : 1);
            i += u.length;
        }
    }
    return i;
}

std::size_t advancePlain(std::string_view s, std::size_t from, std::size_t to, std::size_t& cell,
                         std::size_t target)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t need = target > cell ? target - cell : 0; // starts to pass, from's the first
    std::size_t i = from;
    std::size_t last = to; // the last start passed, if any
#if defined(__SSE2__)
    // Up to sixty-four bytes a step, the last one cut at `to` where the bytes go on past it: the
    // starts are the bytes that are no continuation bytes.
    while (need > 0 && i < to) {
        const std::size_t k = std::min<std::size_t>(64, to - i);
        const std::size_t loads = (k + 15) / 16;
        if (i + 16 * loads > s.size())
            break;
        std::uint64_t continuations = 0;
        for (std::size_t j = 0; j < loads; ++j) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * j));
            continuations |= std::uint64_t(static_cast<unsigned>(
                                 _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)))))
                             << (16 * j);
        }
        const std::uint64_t starts =
            ~continuations & (k == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << k) - 1);
        const std::uint64_t sums = runningBitCounts(starts);
        const std::size_t n = sums >> 56;
        if (n > need) {
            cell += need;
            return i + selectBit(starts, sums, need);
        }
        if (starts != 0)
            last = i + static_cast<std::size_t>(63 - __builtin_clzll(starts));
        need -= n;
        cell += n;
        i += k;
    }
#endif
    for (; i < to; ++i) {
        if (isContinuation(p[i]))
            continue;
        if (need == 0)
            return i;
        --need;
        ++cell;
        last = i;
    }
    // The end of the last character passed, which may reach past `to`; the bytes after it may
    // be no character's.
    if (last < to) {
        const unsigned char lead = p[last];
        i = std::max(i, last + (lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4));
    }
    return i;
}

Measure measurePlain(std::string_view s, std::size_t from, std::size_t to)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t size = s.size();
    Measure m;
    std::size_t i = from;
    std::size_t continuations = 0;
#if defined(__SSE2__)
    // A short stretch (as the rows' places mostly are) in one step of sixty-four bytes.
    if (to > from && to - from <= 60 && from + 64 <= size) {
        std::uint64_t continuing = 0;
        for (unsigned k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from + 16 * k));
            continuing |= std::uint64_t(static_cast<unsigned>(
                              _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)))))
                          << (16 * k);
        }
        const std::size_t k = to - from;
        const std::size_t after = static_cast<std::size_t>(__builtin_ctzll(~(continuing >> k)));
        if (to + after < from + 64) {
            m.units = m.cells = k - bitCount(continuing & ((std::uint64_t(1) << k) - 1));
            m.end = to + after;
            return m;
        }
    }
    // Each continuation byte's compare is -1: subtracted, it counts, up to 255 steps a lane.
    while (i + 16 <= to) {
        __m128i counts = _mm_setzero_si128();
        for (int n = 0; n < 255 && i + 16 <= to; ++n, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            counts = _mm_sub_epi8(counts, _mm_cmplt_epi8(v, _mm_set1_epi8(-64)));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        continuations += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    // The last bytes as one chunk where the text goes on past them, the rest masked off.
    if (i < to && i + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned mask = (1u << (to - i)) - 1;
        continuations += bitCount(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)))) & mask);
        i = to;
    }
#endif
    for (; i < to; ++i)
        continuations += isContinuation(p[i]) ? 1 : 0;
    const std::size_t bytes = to > from ? to - from : 0;
    m.units = m.cells = bytes - continuations;
    i = std::max(from, to);
    while (i < size && isContinuation(p[i]))
        ++i; // the rest of the character that starts before `to`
    m.end = i;
    return m;
}

bool isValid(std::string_view s, bool* ascii, bool* plain)
{
    bool allPlain = true;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t size = s.size();
    bool allAscii = true;
    std::size_t i = 0;
    while (i < size) {
#if defined(__SSE2__)
        unsigned carry = 0;
        std::size_t n = 0;
        bool high = false;
        i += plainBlocks(p + i, size - i, carry, n, &high);
        const std::size_t blocks = i;
        while (i + 16 <= size && plainChunk(p + i, carry, n))
            i += 16;
        if (allAscii &&
            (high || std::any_of(p + blocks, p + i, [](unsigned char b) { return b >= 0x80; })))
            allAscii = false;
        if (carry != 0) {
            if (i >= size || !isContinuation(p[i]))
                return false;
            ++i;
        }
        // Sixteen bytes, or the rest, one character at a time.
        const std::size_t end = std::min(size, i + 16);
#else
        const std::size_t end = size;
#endif
        while (i < end) {
            if (p[i] < 0x80) {
                ++i;
                continue;
            }
            allAscii = false;
            const Unit u = decode(p + i, size - i);
            if (!u.valid)
                return false;
            // The two-byte letters of plainChunk(): leads C2 to D5 but CC, CD and D2.
            const unsigned char lead = p[i];
            if (u.length != 2 || lead > 0xD5 || lead == 0xCC || lead == 0xCD || lead == 0xD2)
                allPlain = false;
            i += u.length;
        }
    }
    if (ascii)
        *ascii = allAscii;
    if (plain)
        *plain = allPlain;
    return true;
}

} // namespace kelvane::utf8
