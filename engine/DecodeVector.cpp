// The vector loops of deciphering: eight digits to a number by multiply-adds of neighbouring
// digits, then the code from the difference to the group of code 0, checked exactly. Eight
// groups at a time with AVX2, four with SSE4.1. Any group in a batch that is not eight digits or
// does not decode stops the loop at that batch, and the portable loop finds the exact group.

#include "CipherCore.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// The target attributes and builtins below need GCC or Clang on x86; elsewhere the stubs at the
// end take over.
#define KELVANE_X86 1
#include <immintrin.h>
#endif

#include <cstdlib>

namespace kelvane::detail {

#ifdef KELVANE_X86

// The processor must support AVX2, `groups` must be a multiple of eight, and the arrays must be
// readable for eight entries from each position used. Returns the number of groups decoded, in
// whole batches, with one byte written to dest for each.
__attribute__((target("avx2"))) std::size_t decode_groups_avx2(const char* src, std::size_t groups,
                                                               std::size_t pos, std::size_t period,
                                                               const std::int32_t* g0,
                                                               const std::int32_t* step,
                                                               const float* inverse, char* dest)
{
    const __m256i ascii0 = _mm256_set1_epi8('0'), nine = _mm256_set1_epi8(9);
    // The weights for neighbouring digits, then pairs, then quadruples: "18419760" becomes 18 41
    // 97 60, then 1841 9760, then 18419760.
    const __m256i tens = _mm256_set1_epi16(10 | 1 << 8);
    const __m256i hundreds = _mm256_set1_epi32(100 | 1 << 16);
    const __m256i ten_thousands = _mm256_set1_epi32(10000 | 1 << 16);
    const __m256i max_code = _mm256_set1_epi32(255);
    std::size_t i = 0;
    for (; i < groups; i += 8, src += 64) {
        const __m256i a =
            _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)), ascii0);
        const __m256i b =
            _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32)), ascii0);
        // A byte is a digit when its distance above '0' is at most 9.
        const __m256i digits = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(a, nine), nine),
                                                _mm256_cmpeq_epi8(_mm256_max_epu8(b, nine), nine));
        // Pairs, quadruples, then whole groups; the lanes come out as groups 0 1 4 5 2 3 6 7.
        const __m256i qa = _mm256_madd_epi16(_mm256_maddubs_epi16(a, tens), hundreds);
        const __m256i qb = _mm256_madd_epi16(_mm256_maddubs_epi16(b, tens), hundreds);
        // Packing works within each 128-bit lane and so interleaves the groups; 0xD8 swaps the two
        // middle quarters and restores the order 0 to 7. Quadruples are at most 9999, so narrowing
        // them to 16 bits loses nothing.
        const __m256i g = _mm256_permute4x64_epi64(
            _mm256_madd_epi16(_mm256_packus_epi32(qa, qb), ten_thousands), 0xD8);
        // Eight consecutive key positions are loaded at once, one for each group.
        const __m256i d =
            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(g0 + pos)), g);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(step + pos));
        // The float product is only an estimate, rounded to the nearest integer in the default
        // rounding mode.
        const __m256i code = _mm256_cvtps_epi32(
            _mm256_mul_ps(_mm256_cvtepi32_ps(d), _mm256_loadu_ps(inverse + pos)));
        // Both tests are needed. The product must give back d exactly, and the unsigned minimum
        // refuses codes above 255 as well as negative ones, which look huge when unsigned. Within
        // 255 the product with the step cannot overflow 32 bits.
        const __m256i good =
            _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_mullo_epi32(code, s), d),
                             _mm256_cmpeq_epi32(_mm256_min_epu32(code, max_code), code));
        // The digit mask is not lined up with the groups, so one bad byte or group rejects the
        // whole batch. Leaving before the store means that i counts only batches written in full.
        if (_mm256_movemask_epi8(_mm256_and_si256(digits, good)) != -1)
            break;
        // Narrowing also stays within lanes: each lane ends with its four codes in its lowest four
        // bytes, and the unpack below joins the two halves into eight bytes.
        const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(code, code), code);
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(dest + i),
            _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
        pos += 8;
        if (pos >= period)
            pos -= period;
    }
    return i;
}

// The same method with four groups per batch, so `groups` must be a multiple of four.
__attribute__((target("ssse3,sse4.1"))) std::size_t
decode_groups_sse41(const char* src, std::size_t groups, std::size_t pos, std::size_t period,
                    const std::int32_t* g0, const std::int32_t* step, const float* inverse,
                    char* dest)
{
    const __m128i ascii0 = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    const __m128i tens = _mm_set1_epi16(10 | 1 << 8);
    const __m128i hundreds = _mm_set1_epi32(100 | 1 << 16);
    const __m128i ten_thousands = _mm_set1_epi32(10000 | 1 << 16);
    const __m128i max_code = _mm_set1_epi32(255);
    std::size_t i = 0;
    for (; i < groups; i += 4, src += 32) {
        const __m128i a =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), ascii0);
        const __m128i b =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16)), ascii0);
        const __m128i digits = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(a, nine), nine),
                                             _mm_cmpeq_epi8(_mm_max_epu8(b, nine), nine));
        const __m128i qa = _mm_madd_epi16(_mm_maddubs_epi16(a, tens), hundreds);
        const __m128i qb = _mm_madd_epi16(_mm_maddubs_epi16(b, tens), hundreds);
        // With a single 128-bit lane the groups already come out in order, so no permutation is
        // needed.
        const __m128i g = _mm_madd_epi16(_mm_packus_epi32(qa, qb), ten_thousands);
        const __m128i d =
            _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g0 + pos)), g);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step + pos));
        const __m128i code =
            _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(d), _mm_loadu_ps(inverse + pos)));
        const __m128i good = _mm_and_si128(_mm_cmpeq_epi32(_mm_mullo_epi32(code, s), d),
                                           _mm_cmpeq_epi32(_mm_min_epu32(code, max_code), code));
        // All sixteen byte flags must be set, otherwise the batch is left to the portable loop.
        if (_mm_movemask_epi8(_mm_and_si128(digits, good)) != 0xFFFF)
            break;
        const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(code, code), code);
        const int word = _mm_cvtsi128_si32(bytes);
        // Copying the four codes as bytes puts no alignment demand on dest.
        __builtin_memcpy(dest + i, &word, 4);
        pos += 4;
        if (pos >= period)
            pos -= period;
    }
    return i;
}

#else

std::size_t decode_groups_avx2(const char*, std::size_t, std::size_t, std::size_t,
                               const std::int32_t*, const std::int32_t*, const float*, char*)
{
    // Zero groups done makes DecodeTable::decode() give everything to the portable loop.
    return 0;
}

std::size_t decode_groups_sse41(const char*, std::size_t, std::size_t, std::size_t,
                                const std::int32_t*, const std::int32_t*, const float*, char*)
{
    return 0;
}

#endif

} // namespace kelvane::detail
