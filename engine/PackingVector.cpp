// The packing loops. Packing: with two digits of lookahead, the group that would start at a
// digit is known from that digit alone: its length (1 for a zero, 3 when three digits stay at or
// below 255, else 2) and its character. These are worked out for every digit of a span at once;
// only then is the chain of group starts followed, in quads of four digits: for each quad a
// table gives, for each of the three offsets at which the chain can enter it, the digits of the
// quad where groups start and the offset at which the chain leaves it, so the chain costs a
// shift and a mask per quad. Unpacking needs no chain: a character 8 followed by a 7 is a zero,
// and a 7 after an 8 is its second half, wherever they stand.

#include "PackingSpans.h"

#include "CipherCore.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KELVANE_X86 1
#include <immintrin.h>
#endif

namespace kelvane::detail {
namespace {

// For each quad, by the code of its four group lengths (two bits each; a length of 0 never
// occurs): where the chain leaves it and which of its digits start groups, for each of the three
// offsets 0, 1, 2 at which the chain can enter it. An offset e is held as 3e, so that following
// the chain is one shift and one mask: next = (steps.next[code] >> 3e) & 7 is 3 times the next
// offset.
struct QuadSteps {
    std::array<std::uint16_t, 256> next;
    std::array<std::array<std::uint8_t, 8>, 256> starts; // at 3e
};

constexpr QuadSteps make_quad_steps()
{
    QuadSteps steps{};
    for (unsigned code = 0; code < 256; ++code) {
        for (unsigned entry = 0; entry < 3; ++entry) {
            unsigned pos = entry, mask = 0;
            while (pos < 4) {
                mask |= 1u << pos;
                const unsigned length = (code >> (2 * pos)) & 3;
                pos += length == 0 ? 4 : length;
            }
            const unsigned next = pos - 4 < 3 ? pos - 4 : 0;
            steps.next[code] =
                static_cast<std::uint16_t>(steps.next[code] | (3 * next) << (3 * entry));
            steps.starts[code][3 * entry] = static_cast<std::uint8_t>(mask);
        }
    }
    return steps;
}

constexpr QuadSteps quad_steps = make_quad_steps();

// Follows the chain through the quads of a span; entries[q] is 3 times the offset at which it
// enters quad q. Returns 3 times the offset into the digits after the span.
template <class Code>
unsigned follow_chain(const Code* codes, unsigned entry3, std::uint8_t* entries)
{
    for (unsigned q = 0; q < pack_span / 4; ++q) {
        entries[q] = static_cast<std::uint8_t>(entry3);
        entry3 = (quad_steps.next[codes[q]] >> entry3) & 7;
    }
    return entry3;
}

const char* pack_spans_portable(const char* p, const char* end, char*& dest)
{
    unsigned entry3 = 0;
    char* d = dest;
    while (end - p >= pack_span + 2) {
        if (first_non_digit({p, pack_span + 2}) != std::string_view::npos)
            break;
        std::uint8_t length[pack_span], value[pack_span], width[pack_span];
        // Written without conditions so that the compiler keeps it in vector registers.
        for (std::ptrdiff_t i = 0; i < pack_span; ++i) {
            const auto d0 = static_cast<std::uint8_t>(p[i] - '0');
            const auto d1 = static_cast<std::uint8_t>(p[i + 1] - '0');
            const auto d2 = static_cast<std::uint8_t>(p[i + 2] - '0');
            const auto two = static_cast<std::uint8_t>(d0 * 10 + d1);
            const auto three = static_cast<std::uint8_t>(two * 10 + d2); // modulo 256
            const auto wide = static_cast<std::uint8_t>(-((two < 25) | ((two == 25) & (d2 < 6))));
            const auto zero = static_cast<std::uint8_t>(-(d0 == 0));
            const auto v = static_cast<std::uint8_t>((three & wide) | (two & ~wide));
            value[i] = static_cast<std::uint8_t>((8 & zero) | (v & ~zero));
            length[i] = static_cast<std::uint8_t>(2 - wide + 2 * zero);
            width[i] = static_cast<std::uint8_t>(1 - zero);
        }
        std::uint8_t codes[pack_span / 4], entries[pack_span / 4];
        for (unsigned q = 0; q < pack_span / 4; ++q)
            codes[q] = static_cast<std::uint8_t>(length[4 * q] | length[4 * q + 1] << 2 |
                                                 length[4 * q + 2] << 4 | length[4 * q + 3] << 6);
        entry3 = follow_chain(codes, entry3, entries);
        std::uint64_t starts = 0;
        for (unsigned q = 0; q < pack_span / 4; ++q)
            starts |= std::uint64_t{quad_steps.starts[codes[q]][entries[q]]} << (4 * q);
        while (starts != 0) {
            const auto i = static_cast<unsigned>(std::countr_zero(starts));
            d[0] = static_cast<char>(value[i]);
            d[1] = 7;
            d += width[i];
            starts &= starts - 1;
        }
        p += pack_span;
    }
    dest = d;
    return p + entry3 / 3;
}

struct DigitWord {
    std::uint32_t digits; // up to three digit characters, first in the lowest byte
    std::uint32_t length;
};

constexpr std::array<DigitWord, 256> make_digit_words()
{
    std::array<DigitWord, 256> words{};
    for (unsigned code = 0; code < 256; ++code) {
        const unsigned h = code / 100, t = code / 10 % 10, o = code % 10;
        if (code >= 100)
            words[code] = {('0' + h) | ('0' + t) << 8 | ('0' + o) << 16, 3};
        else if (code >= 10)
            words[code] = {('0' + t) | ('0' + o) << 8, 2};
        else
            words[code] = {'0' + o, 1};
    }
    return words;
}

constexpr std::array<DigitWord, 256> digit_words = make_digit_words();

// A zero pair is rare in a packed text, so a branch on it costs less than working out every
// character without one.
void unpack_run_portable(const unsigned char* p, const unsigned char* end, char*& dest,
                         unsigned prev)
{
    char* d = dest;
    if (p != end && prev == 8 && p[0] == 7)
        ++p;
    while (p < end) {
        const unsigned b = p[0];
        if (b == 8 && p[1] == 7) {
            *d++ = '0';
            p += 2;
            continue;
        }
        const DigitWord w = digit_words[b];
        std::memcpy(d, &w.digits, 4);
        d += w.length;
        ++p;
    }
    dest = d;
}

#ifdef KELVANE_X86

// For each quad (the code of its group lengths) and each offset e at which the chain enters
// it: the bytes of the quad's (character, 7) pairs to write, one byte for each group that
// starts in it and two for a zero group, and in byte 8 how many. A zero group is the one group
// of length 1, so the code alone tells where they are. A code's entries are 64 bytes, the
// fourth unused, so that one shift finds them.
struct alignas(64) Emit {
    std::array<std::array<std::array<std::uint8_t, 16>, 4>, 256> step; // [code][e]
};

constexpr Emit make_emit()
{
    Emit emit{};
    for (unsigned code = 0; code < 256; ++code) {
        for (unsigned entry = 0; entry < 3; ++entry) {
            std::array<std::uint8_t, 16>& step = emit.step[code][entry];
            const unsigned starts = quad_steps.starts[code][3 * entry];
            unsigned n = 0;
            for (unsigned j = 0; j < 4; ++j) {
                if (starts >> j & 1) {
                    step[n++] = static_cast<std::uint8_t>(2 * j);
                    if ((code >> (2 * j) & 3) == 1)
                        step[n++] = static_cast<std::uint8_t>(2 * j + 1);
                }
            }
            for (unsigned k = n; k < 8; ++k)
                step[k] = 0x80;
            step[8] = static_cast<std::uint8_t>(n);
        }
    }
    return emit;
}

constexpr Emit emit_table = make_emit();

// For each code, 4 times the offset at which the chain leaves the quad, for each offset e at
// which it enters, in bits 4e to 4e + 3: following the chain is one shift and one mask.
constexpr std::array<std::uint16_t, 256> make_next4()
{
    std::array<std::uint16_t, 256> next4{};
    for (unsigned code = 0; code < 256; ++code)
        for (unsigned entry = 0; entry < 3; ++entry)
            next4[code] = static_cast<std::uint16_t>(
                next4[code] | (4 * ((quad_steps.next[code] >> (3 * entry) & 7) / 3))
                                  << (4 * entry));
    return next4;
}

constexpr std::array<std::uint16_t, 256> next4 = make_next4();

// Follows the chain through a span's quads (the codes of their group lengths) from 4 times the
// offset `entry4`, and writes the characters of the groups that start in them: each quad's
// (character, 7) pairs shuffled down to those kept. Leaves 4 times the offset after the span in
// `entry4`.
template <class Code>
__attribute__((target("ssse3,sse4.1"))) char* emit_span(const Code* codes, unsigned& entry4,
                                                        const std::uint8_t* pairs, char* d)
{
    for (unsigned q = 0; q < pack_span / 4; ++q) {
        const unsigned code = codes[q];
        const std::uint8_t* step = emit_table.step[code][0].data() + 4 * entry4;
        const __m128i shuffle = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(step));
        const __m128i quad = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + 8 * q));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(quad, shuffle));
        d += step[8];
        entry4 = (next4[code] >> entry4) & 15;
    }
    return d;
}

__attribute__((target("ssse3,sse4.1,popcnt"))) const char*
pack_spans_ssse3(const char* p, const char* end, char*& dest)
{
    const __m128i ascii0 = _mm_set1_epi8('0');
    const __m128i seven = _mm_set1_epi8(7), eight = _mm_set1_epi8(8);
    const __m128i c25 = _mm_set1_epi8(25), c6 = _mm_set1_epi8(6), two8 = _mm_set1_epi8(2);
    const __m128i quad_weights = _mm_set1_epi16(1 | 4 << 8);
    const __m128i pair_weights = _mm_set1_epi32(1 | 16 << 16);
    const __m128i nine = _mm_set1_epi8(9);
    unsigned entry4 = 0;
    char* d = dest;
    while (end - p >= pack_span + 2) {
        __m128i highest = _mm_setzero_si128(); // the largest digit value, 9 in a digit text
        alignas(16) std::uint8_t pairs[2 * pack_span];
        alignas(16) std::uint8_t codes[pack_span / 4];
        __m128i code32[4];
        for (int v = 0; v < 4; ++v) {
            const char* s = p + 16 * v;
            const __m128i d0 =
                _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), ascii0);
            const __m128i d1 =
                _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 1)), ascii0);
            const __m128i d2 =
                _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2)), ascii0);
            highest = _mm_max_epu8(highest, _mm_max_epu8(_mm_max_epu8(d0, d1), d2));
            const __m128i d0x2 = _mm_add_epi8(d0, d0);
            const __m128i d0x8 = _mm_add_epi8(_mm_add_epi8(d0x2, d0x2), _mm_add_epi8(d0x2, d0x2));
            const __m128i two = _mm_add_epi8(_mm_add_epi8(d0x8, d0x2), d1);
            const __m128i twox2 = _mm_add_epi8(two, two);
            const __m128i twox8 =
                _mm_add_epi8(_mm_add_epi8(twox2, twox2), _mm_add_epi8(twox2, twox2));
            const __m128i three = _mm_add_epi8(_mm_add_epi8(twox8, twox2), d2);
            const __m128i wide =
                _mm_or_si128(_mm_cmplt_epi8(two, c25),
                             _mm_and_si128(_mm_cmpeq_epi8(two, c25), _mm_cmplt_epi8(d2, c6)));
            const __m128i zero = _mm_cmpeq_epi8(d0, _mm_setzero_si128());
            const __m128i value = _mm_blendv_epi8(_mm_blendv_epi8(two, three, wide), eight, zero);
            // 2 - wide + 2 zero, the masks being -1 where they hold.
            const __m128i length = _mm_add_epi8(_mm_sub_epi8(two8, wide), _mm_add_epi8(zero, zero));
            code32[v] = _mm_madd_epi16(_mm_maddubs_epi16(length, quad_weights), pair_weights);
            _mm_store_si128(reinterpret_cast<__m128i*>(pairs + 32 * v),
                            _mm_unpacklo_epi8(value, seven));
            _mm_store_si128(reinterpret_cast<__m128i*>(pairs + 32 * v + 16),
                            _mm_unpackhi_epi8(value, seven));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(codes),
                        _mm_packus_epi16(_mm_packs_epi32(code32[0], code32[1]),
                                         _mm_packs_epi32(code32[2], code32[3])));
        // A character other than a digit in the span or its lookahead: left to the caller.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(highest, nine), nine)) != 0xFFFF)
            break;
        d = emit_span(codes, entry4, pairs, d);
        p += pack_span;
    }
    dest = d;
    return p + entry4 / 4;
}

// As pack_spans_ssse3, 32 digits to a vector.
__attribute__((target("avx2,popcnt"))) const char* pack_spans_avx2(const char* p, const char* end,
                                                                   char*& dest)
{
    const __m256i ascii0 = _mm256_set1_epi8('0'), eight = _mm256_set1_epi8(8);
    const __m256i seven = _mm256_set1_epi8(7);
    const __m256i c25 = _mm256_set1_epi8(25), c6 = _mm256_set1_epi8(6);
    const __m256i two8 = _mm256_set1_epi8(2);
    const __m256i quad_weights = _mm256_set1_epi16(1 | 4 << 8);
    const __m256i pair_weights = _mm256_set1_epi32(1 | 16 << 16);
    const __m256i nine = _mm256_set1_epi8(9);
    unsigned entry4 = 0;
    char* d = dest;
    while (end - p >= pack_span + 2) {
        __m256i highest = _mm256_setzero_si256();
        alignas(32) std::uint8_t pairs[2 * pack_span];
        alignas(32) std::uint32_t codes[pack_span / 4];
        for (int v = 0; v < 2; ++v) {
            const char* s = p + 32 * v;
            const __m256i d0 =
                _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), ascii0);
            const __m256i d1 = _mm256_sub_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 1)), ascii0);
            const __m256i d2 = _mm256_sub_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2)), ascii0);
            highest = _mm256_max_epu8(highest, _mm256_max_epu8(_mm256_max_epu8(d0, d1), d2));
            const __m256i d0x2 = _mm256_add_epi8(d0, d0);
            const __m256i d0x4 = _mm256_add_epi8(d0x2, d0x2);
            const __m256i two =
                _mm256_add_epi8(_mm256_add_epi8(_mm256_add_epi8(d0x4, d0x4), d0x2), d1);
            const __m256i twox2 = _mm256_add_epi8(two, two);
            const __m256i twox4 = _mm256_add_epi8(twox2, twox2);
            const __m256i three =
                _mm256_add_epi8(_mm256_add_epi8(_mm256_add_epi8(twox4, twox4), twox2), d2);
            const __m256i wide = _mm256_or_si256(
                _mm256_cmpgt_epi8(c25, two),
                _mm256_and_si256(_mm256_cmpeq_epi8(two, c25), _mm256_cmpgt_epi8(c6, d2)));
            const __m256i zero = _mm256_cmpeq_epi8(d0, _mm256_setzero_si256());
            const __m256i value =
                _mm256_blendv_epi8(_mm256_blendv_epi8(two, three, wide), eight, zero);
            const __m256i length =
                _mm256_add_epi8(_mm256_sub_epi8(two8, wide), _mm256_add_epi8(zero, zero));
            _mm256_store_si256(
                reinterpret_cast<__m256i*>(codes + 8 * v),
                _mm256_madd_epi16(_mm256_maddubs_epi16(length, quad_weights), pair_weights));
            // The pairs of digits 0-7 and 16-23 are in `low`, those of 8-15 and 24-31 in `high`.
            const __m256i low = _mm256_unpacklo_epi8(value, seven);
            const __m256i high = _mm256_unpackhi_epi8(value, seven);
            _mm256_store_si256(reinterpret_cast<__m256i*>(pairs + 64 * v),
                               _mm256_permute2x128_si256(low, high, 0x20));
            _mm256_store_si256(reinterpret_cast<__m256i*>(pairs + 64 * v + 32),
                               _mm256_permute2x128_si256(low, high, 0x31));
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(highest, nine), nine)) != -1)
            break;
        d = emit_span(codes, entry4, pairs, d);
        p += pack_span;
    }
    dest = d;
    return p + entry4 / 4;
}

// For each key (the digit counts 0..3 of four characters, two bits each): the bytes of their
// four right-aligned digit triples to keep, and how many.
struct Gather {
    std::array<std::array<std::uint8_t, 16>, 256> shuffle;
    std::array<std::uint8_t, 256> length;
};

constexpr Gather make_gather()
{
    Gather gather{};
    for (unsigned key = 0; key < 256; ++key) {
        unsigned n = 0;
        for (unsigned j = 0; j < 4; ++j) {
            const unsigned count = key >> (2 * j) & 3;
            for (unsigned k = 3 - count; k < 3; ++k)
                gather.shuffle[key][n++] = static_cast<std::uint8_t>(3 * j + k);
        }
        for (unsigned k = n; k < 16; ++k)
            gather.shuffle[key][k] = 0x80;
        gather.length[key] = static_cast<std::uint8_t>(n);
    }
    return gather;
}

constexpr Gather gather_table = make_gather();

// The digit triples of characters 4g to 4g + 3 of sixteen, right-aligned in twelve bytes: byte k
// comes from character 4g + k / 3, digit k % 3. The masks pick each digit's bytes for group g.
constexpr std::array<std::array<std::array<std::uint8_t, 16>, 3>, 4> make_triple_masks()
{
    std::array<std::array<std::array<std::uint8_t, 16>, 3>, 4> masks{};
    for (unsigned group = 0; group < 4; ++group)
        for (unsigned digit = 0; digit < 3; ++digit)
            for (unsigned k = 0; k < 16; ++k)
                masks[group][digit][k] =
                    k < 12 && k % 3 == digit ? static_cast<std::uint8_t>(4 * group + k / 3) : 0x80;
    return masks;
}

constexpr auto triple_masks = make_triple_masks();

__attribute__((target("ssse3,sse4.1"))) void unpack_run_ssse3(const unsigned char* p,
                                                              const unsigned char* end, char*& dest)
{
    const __m128i c7 = _mm_set1_epi8(7), c8 = _mm_set1_epi8(8), c9 = _mm_set1_epi8(9);
    const __m128i c99 = _mm_set1_epi8(99), c100 = _mm_set1_epi8(100);
    const __m128i c199 = _mm_set1_epi8(static_cast<char>(199));
    const __m128i ascii0 = _mm_set1_epi8('0'), one = _mm_set1_epi8(1);
    const __m128i by103 = _mm_set1_epi16(103);
    const __m128i count_weights = _mm_set1_epi16(1 | 4 << 8);
    const __m128i pair_weights = _mm_set1_epi32(1 | 16 << 16);
    const auto mask = [](unsigned group, unsigned digit) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(triple_masks[group][digit].data()));
    };
    __m128i previous = _mm_setzero_si128();
    char* d = dest;
    while (end - p >= 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i prev = _mm_alignr_epi8(b, previous, 15);
        previous = b;
        const __m128i zero = _mm_and_si128(_mm_cmpeq_epi8(b, c8), _mm_cmpeq_epi8(next, c7));
        const __m128i skip = _mm_and_si128(_mm_cmpeq_epi8(b, c7), _mm_cmpeq_epi8(prev, c8));
        // Unsigned comparisons b > 9, b > 99 and b > 199 as masks of -1.
        const auto above = [&](__m128i limit) {
            return _mm_xor_si128(_mm_cmpeq_epi8(_mm_max_epu8(b, limit), limit), _mm_set1_epi8(-1));
        };
        const __m128i ge10 = above(c9), ge100 = above(c99), ge200 = above(c199);
        const __m128i h = _mm_sub_epi8(_mm_setzero_si128(), _mm_add_epi8(ge100, ge200));
        const __m128i r =
            _mm_sub_epi8(b, _mm_add_epi8(_mm_and_si128(ge100, c100), _mm_and_si128(ge200, c100)));
        // r / 10 for r up to 99 is (r * 103) >> 10.
        const __m128i t = _mm_packus_epi16(
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(r, _mm_setzero_si128()), by103), 10),
            _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(r, _mm_setzero_si128()), by103), 10));
        const __m128i t2 = _mm_add_epi8(t, t), t4 = _mm_add_epi8(t2, t2);
        const __m128i t10 = _mm_add_epi8(_mm_add_epi8(t4, t4), t2);
        const __m128i o = _mm_andnot_si128(zero, _mm_sub_epi8(r, t10));
        // Digit counts: 1 + (b > 9) + (b > 99); a zero pair's 8 gives one, its 7 none.
        const __m128i count = _mm_andnot_si128(
            skip, _mm_sub_epi8(one, _mm_andnot_si128(zero, _mm_add_epi8(ge10, ge100))));
        const __m128i hd = _mm_add_epi8(h, ascii0), td = _mm_add_epi8(t, ascii0);
        const __m128i od = _mm_add_epi8(o, ascii0);
        const __m128i codes32 =
            _mm_madd_epi16(_mm_maddubs_epi16(count, count_weights), pair_weights);
        const auto codes = static_cast<std::uint32_t>(
            _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(codes32, codes32), codes32)));
        for (unsigned g = 0; g < 4; ++g) {
            const unsigned key = codes >> (8 * g) & 255;
            const __m128i triples = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(hd, mask(g, 0)), _mm_shuffle_epi8(td, mask(g, 1))),
                _mm_shuffle_epi8(od, mask(g, 2)));
            const __m128i shuffle =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(gather_table.shuffle[key].data()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(triples, shuffle));
            d += gather_table.length[key];
        }
        p += 16;
    }
    dest = d;
}

// As unpack_run_ssse3, 32 characters at a time: each half of a register works out its sixteen
// characters as the SSSE3 loop does, both halves' groups of four at once.
__attribute__((target("avx2"))) void unpack_run_avx2(const unsigned char* p,
                                                     const unsigned char* end, char*& dest)
{
    const __m256i c7 = _mm256_set1_epi8(7), c8 = _mm256_set1_epi8(8), c9 = _mm256_set1_epi8(9);
    const __m256i c99 = _mm256_set1_epi8(99), c100 = _mm256_set1_epi8(100);
    const __m256i c199 = _mm256_set1_epi8(static_cast<char>(199));
    const __m256i ascii0 = _mm256_set1_epi8('0'), one = _mm256_set1_epi8(1);
    const __m256i all = _mm256_set1_epi8(-1), by103 = _mm256_set1_epi16(103);
    const __m256i count_weights = _mm256_set1_epi16(1 | 4 << 8);
    const __m256i pair_weights = _mm256_set1_epi32(1 | 16 << 16);
    __m256i masks[4][3];
    for (unsigned group = 0; group < 4; ++group)
        for (unsigned digit = 0; digit < 3; ++digit)
            masks[group][digit] = _mm256_broadcastsi128_si256(_mm_loadu_si128(
                reinterpret_cast<const __m128i*>(triple_masks[group][digit].data())));
    __m256i previous = _mm256_setzero_si256();
    char* d = dest;
    while (end - p >= 32) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        // b moved up by one character, the last of the previous 32 coming in.
        const __m256i prev =
            _mm256_alignr_epi8(b, _mm256_permute2x128_si256(previous, b, 0x21), 15);
        previous = b;
        const __m256i zero =
            _mm256_and_si256(_mm256_cmpeq_epi8(b, c8), _mm256_cmpeq_epi8(next, c7));
        const __m256i skip =
            _mm256_and_si256(_mm256_cmpeq_epi8(b, c7), _mm256_cmpeq_epi8(prev, c8));
        const __m256i ge10 = _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(b, c9), c9), all);
        const __m256i ge100 =
            _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(b, c99), c99), all);
        const __m256i ge200 =
            _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(b, c199), c199), all);
        const __m256i h = _mm256_sub_epi8(_mm256_setzero_si256(), _mm256_add_epi8(ge100, ge200));
        const __m256i r = _mm256_sub_epi8(
            b, _mm256_add_epi8(_mm256_and_si256(ge100, c100), _mm256_and_si256(ge200, c100)));
        const __m256i t = _mm256_packus_epi16(
            _mm256_srli_epi16(
                _mm256_mullo_epi16(_mm256_unpacklo_epi8(r, _mm256_setzero_si256()), by103), 10),
            _mm256_srli_epi16(
                _mm256_mullo_epi16(_mm256_unpackhi_epi8(r, _mm256_setzero_si256()), by103), 10));
        const __m256i t2 = _mm256_add_epi8(t, t), t4 = _mm256_add_epi8(t2, t2);
        const __m256i t10 = _mm256_add_epi8(_mm256_add_epi8(t4, t4), t2);
        const __m256i o = _mm256_andnot_si256(zero, _mm256_sub_epi8(r, t10));
        const __m256i count = _mm256_andnot_si256(
            skip, _mm256_sub_epi8(one, _mm256_andnot_si256(zero, _mm256_add_epi8(ge10, ge100))));
        const __m256i hd = _mm256_add_epi8(h, ascii0), td = _mm256_add_epi8(t, ascii0);
        const __m256i od = _mm256_add_epi8(o, ascii0);
        __m256i gathered[4];
        unsigned lengths[4];
        alignas(32) std::uint32_t codes[8];
        _mm256_store_si256(
            reinterpret_cast<__m256i*>(codes),
            _mm256_madd_epi16(_mm256_maddubs_epi16(count, count_weights), pair_weights));
        // Group g of each half at once; the halves' characters then go out one after the other.
        for (unsigned g = 0; g < 4; ++g) {
            const __m256i triples =
                _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(hd, masks[g][0]),
                                                _mm256_shuffle_epi8(td, masks[g][1])),
                                _mm256_shuffle_epi8(od, masks[g][2]));
            const unsigned low = codes[g], high = codes[4 + g];
            const __m256i shuffle = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(gather_table.shuffle[low].data()))),
                _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(gather_table.shuffle[high].data())),
                1);
            const __m256i digits = _mm256_shuffle_epi8(triples, shuffle);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(digits));
            d += gather_table.length[low];
            gathered[g] = digits;
            lengths[g] = gather_table.length[high];
        }
        for (unsigned g = 0; g < 4; ++g) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                             _mm256_extracti128_si256(gathered[g], 1));
            d += lengths[g];
        }
        p += 32;
    }
    dest = d;
}

// Each character's digits from masks of -1: 1 - (c >= 10) - (c >= 100) + (a 7 after an 8), summed
// by absolute differences to zero.
__attribute__((target("ssse3,sse4.1"))) std::uint64_t count_digits_ssse3(const unsigned char* p,
                                                                         std::size_t n)
{
    const __m128i ten = _mm_set1_epi8(10), hundred = _mm_set1_epi8(100);
    const __m128i seven = _mm_set1_epi8(7), eight = _mm_set1_epi8(8), one = _mm_set1_epi8(1);
    __m128i sums = _mm_setzero_si128();
    for (std::size_t i = 0; i < n; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
        const __m128i ge10 = _mm_cmpeq_epi8(_mm_max_epu8(c, ten), c);
        const __m128i ge100 = _mm_cmpeq_epi8(_mm_max_epu8(c, hundred), c);
        const __m128i second =
            _mm_and_si128(_mm_cmpeq_epi8(c, seven), _mm_cmpeq_epi8(before, eight));
        const __m128i count = _mm_add_epi8(_mm_sub_epi8(_mm_sub_epi8(one, ge10), ge100), second);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(count, _mm_setzero_si128()));
    }
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::uint64_t>(_mm_extract_epi64(sums, 1));
}

__attribute__((target("avx2"))) std::uint64_t count_digits_avx2(const unsigned char* p,
                                                                std::size_t n)
{
    const __m256i ten = _mm256_set1_epi8(10), hundred = _mm256_set1_epi8(100);
    const __m256i seven = _mm256_set1_epi8(7), eight = _mm256_set1_epi8(8);
    const __m256i one = _mm256_set1_epi8(1);
    __m256i sums = _mm256_setzero_si256();
    for (std::size_t i = 0; i < n; i += 32) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i - 1));
        const __m256i ge10 = _mm256_cmpeq_epi8(_mm256_max_epu8(c, ten), c);
        const __m256i ge100 = _mm256_cmpeq_epi8(_mm256_max_epu8(c, hundred), c);
        const __m256i second =
            _mm256_and_si256(_mm256_cmpeq_epi8(c, seven), _mm256_cmpeq_epi8(before, eight));
        const __m256i count =
            _mm256_add_epi8(_mm256_sub_epi8(_mm256_sub_epi8(one, ge10), ge100), second);
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(count, _mm256_setzero_si256()));
    }
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(half)) +
           static_cast<std::uint64_t>(_mm_extract_epi64(half, 1));
}

#endif

} // namespace

std::uint64_t count_digits(const unsigned char* p, std::size_t n, bool after_eight, VectorPath path)
{
    const auto digits_of = [](unsigned c, unsigned before) -> std::uint64_t {
        return c == 7 && before == 8 ? 0 : 1u + (c > 9) + (c > 99);
    };
    if (n == 0)
        return 0;
    std::uint64_t total = digits_of(p[0], after_eight ? 8 : 0);
    std::size_t i = 1; // the vector loops read the character before each one
#ifdef KELVANE_X86
    if (path == VectorPath::Avx2) {
        const std::size_t whole = (n - i) / 32 * 32;
        total += count_digits_avx2(p + i, whole);
        i += whole;
    } else if (path == VectorPath::Ssse3) {
        const std::size_t whole = (n - i) / 16 * 16;
        total += count_digits_ssse3(p + i, whole);
        i += whole;
    }
#endif
    (void)path;
    for (; i < n; ++i)
        total += digits_of(p[i], p[i - 1]);
    return total;
}

const char* pack_spans(const char* p, const char* end, char*& dest, VectorPath path)
{
#ifdef KELVANE_X86
    if (path == VectorPath::Avx2)
        return pack_spans_avx2(p, end, dest);
    if (path == VectorPath::Ssse3)
        return pack_spans_ssse3(p, end, dest);
#endif
    (void)path;
    return pack_spans_portable(p, end, dest);
}

void unpack_run(const unsigned char* p, const unsigned char* end, char*& dest, VectorPath path)
{
    const unsigned char* const begin = p;
#ifdef KELVANE_X86
    if (path == VectorPath::Avx2) {
        unpack_run_avx2(p, end, dest);
        p += (end - p) / 32 * 32;
    } else if (path == VectorPath::Ssse3) {
        unpack_run_ssse3(p, end, dest);
        p += (end - p) / 16 * 16;
    }
#endif
    (void)path;
    unpack_run_portable(p, end, dest, p == begin ? 0 : p[-1]);
}

} // namespace kelvane::detail
