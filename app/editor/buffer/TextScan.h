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
        auto mask =
            static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(a))) |
            static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(b))) << 16 |
            static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(c))) << 32 |
            static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(d))) << 48;
        for (; mask != 0; mask &= mask - 1)
            f(i + static_cast<std::size_t>(__builtin_ctzll(mask)));
    }
#endif
    for (; i < to; ++i)
        if (p[i] == '\t' || p[i] == '\n')
            f(i);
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
