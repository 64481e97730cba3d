#pragma once
// Finding the tabs and the line feeds of a stretch of the text, for the buffer's index. The
// stretch is scanned sixteen bytes at a time where the processor offers it, so that text with
// neither (a line of digits) passes at the speed of memory and dense text costs a few steps per
// hit.

#include "Charset.h"
#include "Utf8.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvane::detail {

inline std::size_t nextTabStop(std::size_t cell, std::size_t width)
{
    return cell + width - cell % width;
}

#if defined(__SSE2__)
/// The byte masks of four 16-byte compares as one 64-bit mask, the first in the low bits.
inline unsigned long long mask64(__m128i a, __m128i b, __m128i c, __m128i d)
{
    return static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(a))) |
           static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(b))) << 16 |
           static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(c))) << 32 |
           static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(d))) << 48;
}
#endif

/// Calls `f(i)` for the offset of each tab and LF in [from, to) of `bytes`, in order.
template <typename F>
void forEachTabOrLf(std::string_view bytes, std::size_t from, std::size_t to, F&& f)
{
    const char* p = bytes.data();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    auto hits = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf));
    };
    for (; i + 64 <= to; i += 64) {
        const __m128i a = hits(i);
        const __m128i b = hits(i + 16);
        const __m128i c = hits(i + 32);
        const __m128i d = hits(i + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0)
            continue;
        for (auto mask = mask64(a, b, c, d); mask != 0; mask &= mask - 1)
            f(i + static_cast<std::size_t>(__builtin_ctzll(mask)));
    }
#endif
    for (; i < to; ++i)
        if (p[i] == '\t' || p[i] == '\n')
            f(i);
}

/// As forEachTabOrLf, in UTF-8 text, counting on the way the bytes that start a character (all
/// but continuation bytes), so that plain text is read once: `f(i, n)` for each tab and LF at
/// `i`, and `cut(i, n)` at `stop` and at each next stop that `cut` returns while it is below
/// `to` (stops rise; a cut comes before a tab or LF at the same place), `n` the character starts
/// in [from, i). Returns the character starts in [from, to).
template <typename F, typename Cut>
std::size_t forEachTabOrLfCounting(std::string_view bytes, std::size_t from, std::size_t to,
                                   std::size_t stop, F&& f, Cut&& cut)
{
    const char* p = bytes.data();
    std::size_t i = from;
    std::size_t continuations = 0; // in [from, i), but for those still in `pending`
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i continuing = _mm_set1_epi8(-64); // below 0xC0 as a signed byte: 0x80-0xBF
    const __m128i zero = _mm_setzero_si128();
    // Each continuation byte's compare is -1: subtracted, four a chunk, up to 63 chunks a lane.
    __m128i pending = zero;
    unsigned pendingChunks = 0;
    auto settle = [&] {
        const __m128i sums = _mm_sad_epu8(pending, zero);
        continuations += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        pending = zero;
        pendingChunks = 0;
    };
    for (; i + 64 <= to; i += 64) {
        __m128i v[4];
        __m128i hit[4];
        __m128i cont[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k));
            hit[k] = _mm_or_si128(_mm_cmpeq_epi8(v[k], tab), _mm_cmpeq_epi8(v[k], lf));
            cont[k] = _mm_cmplt_epi8(v[k], continuing);
        }
        if (stop >= i + 64 && _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(hit[0], hit[1]),
                                                             _mm_or_si128(hit[2], hit[3]))) == 0) {
            pending = _mm_sub_epi8(pending, cont[0]);
            pending = _mm_sub_epi8(pending, cont[1]);
            pending = _mm_sub_epi8(pending, cont[2]);
            pending = _mm_sub_epi8(pending, cont[3]);
            if (++pendingChunks == 63)
                settle();
            continue;
        }
        settle();
        auto hits = mask64(hit[0], hit[1], hit[2], hit[3]);
        const auto conts = mask64(cont[0], cont[1], cont[2], cont[3]);
        auto startsBefore = [&](std::size_t k) {
            return i + k - from - continuations -
                   utf8::bitCount(conts & ((static_cast<unsigned long long>(1) << k) - 1));
        };
        for (;;) {
            const std::size_t h = hits != 0 ? static_cast<std::size_t>(__builtin_ctzll(hits)) : 64;
            if (stop <= i + h && stop < i + 64) {
                stop = cut(stop, startsBefore(stop - i));
            } else if (h < 64) {
                f(i + h, startsBefore(h));
                hits &= hits - 1;
            } else {
                break;
            }
        }
        continuations += utf8::bitCount(conts);
    }
    settle();
#endif
    for (; i < to; ++i) {
        if (stop == i)
            stop = cut(i, i - from - continuations);
        if (p[i] == '\t' || p[i] == '\n')
            f(i, i - from - continuations);
        else if (utf8::isContinuation(static_cast<unsigned char>(p[i])))
            ++continuations;
    }
    return to - from - continuations;
}

/// What the characters of [from, to) of `s` take, a stretch without tabs and line feeds: in
/// Windows-1252 a byte is a character of one cell; `plain`: the text is known to be UTF-8 of
/// one-cell characters only.
inline utf8::Measure measure(Charset charset, std::string_view s, std::size_t from, std::size_t to,
                             bool plain = false)
{
    if (plain)
        return utf8::measurePlain(s, from, to);
    if (charset == Charset::Windows1252) {
        utf8::Measure m;
        m.units = m.cells = to > from ? to - from : 0;
        m.end = std::max(from, to);
        return m;
    }
    return utf8::measure(s, from, to);
}

} // namespace kelvane::detail
