#pragma once
// Finding the tabs and the CR LF breaks of a stretch of the text, for the buffer's index. The
// stretch is scanned sixteen bytes at a time where the processor offers it, so that text with
// neither (a line of digits) passes at the speed of memory and dense text costs a few steps per
// hit.

#include "PieceTable.h"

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

/// Calls `f(i)` for the offset of each tab and CR in `bytes`, in order.
template <typename F> void forEachTabOrCr(std::string_view bytes, F&& f)
{
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    auto hits = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        return _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, cr));
    };
    for (; i + 64 <= n; i += 64) {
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
    for (; i < n; ++i)
        if (p[i] == '\t' || p[i] == '\r')
            f(i);
}

/// Calls `onTab(pos)` for each tab and `onBreak(pos)` for the CR of each CR LF in [from, to) of
/// `bytes`, in order of position. A CR at to - 1 counts only when its LF is inside the stretch.
template <typename Tab, typename Break>
void forEachTabAndBreak(const PieceTable& bytes, std::size_t from, std::size_t to, Tab&& onTab,
                        Break&& onBreak)
{
    if (from >= to)
        return;
    std::size_t base = from;
    std::size_t lastCr = ~std::size_t(0); // a CR that ended the previous chunk
    bytes.forEachChunk(from, to - from, [&](std::string_view chunk) {
        if (chunk.empty())
            return;
        if (lastCr != ~std::size_t(0) && chunk.front() == '\n')
            onBreak(lastCr);
        lastCr = ~std::size_t(0);
        forEachTabOrCr(chunk, [&](std::size_t i) {
            if (chunk[i] == '\t')
                onTab(base + i);
            else if (i + 1 == chunk.size())
                lastCr = base + i;
            else if (chunk[i + 1] == '\n')
                onBreak(base + i);
        });
        base += chunk.size();
    });
}

} // namespace kelvane::detail
