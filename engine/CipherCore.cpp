/*
 * Enciphers each byte as a group of eight decimal digits, 2 * S * T + 10000000, and deciphers it
 * again. S comes from the first key and the byte, T from two neighbouring characters of the second
 * key, and both keys repeat along the text. The two table classes work the groups out beforehand
 * for one common period of the keys, or compute them as they go when that period is too long.
 * Callers pass the index of the first character, so a text can go through in pieces. Deciphering
 * tries a vector loop first and lets the portable loop finish.
 */
#include "CipherCore.h"

#include "Secrets.h"
#include "VectorPaths.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvane::detail {
namespace {

// Periods up to this many indexes get a full table (8 bytes per code and index: 2 MiB at most).
constexpr std::size_t max_table_period = 1024;

// The key must not be empty, since its size is the divisor. The cast keeps characters from 0x80 up
// from turning negative.
int code_at(std::string_view key, std::uint64_t index)
{
    return static_cast<unsigned char>(key[index % key.size()]);
}

// K1, K2, K3 of the character with this index.
void key_codes(std::string_view key1, std::string_view key2, std::uint64_t index, int& k1, int& k2,
               int& k3)
{
    k1 = code_at(key1, index);
    const std::uint64_t p2 = index % key2.size();
    k2 = static_cast<unsigned char>(key2[p2]);
    // K3 is the character after K2, wrapping at the end: in a key of three, index 5 takes the
    // third character as K2 and the first as K3.
    k3 = static_cast<unsigned char>(key2[p2 + 1 == key2.size() ? 0 : p2 + 1]);
}

// Fills from the last digit backwards and drops anything above eight digits. Groups lie between
// 10294918 and 92739478 for byte values, so none is cut or starts with a zero.
void write8(char* dest, long value)
{
    for (int i = 7; i >= 0; --i) {
        dest[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

} // namespace

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
double round_half_even(double value)
{
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

int checked16(long value, Operation op)
{
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        throw EngineError(op, Failure::Arithmetic, "Overflow in a 16-bit step of the cipher.");
    return static_cast<int>(value);
}

// Equals 19 * K1 - code + 502, so S falls by one for each step of the code, which DecodeTable
// relies on. K1 = 65 and code 97 give 1235 - 596 + 1001 = 1640.
long cipher_s(int k1, int code, Operation op)
{
    return long{checked16(19L * k1, op)} - checked16(long{code} + 499, op) + 1001;
}

// K2 = 66 and K3 = 67 give 1782 - 298 + 1083 = 2567; with S = 1640 the group is 18419760.
long cipher_t(int k2, int k3, Operation op)
{
    return long{checked16(27L * k2, op)} - checked16(long{k3} + 231, op) + 1083;
}

EncodeTable::EncodeTable(std::string_view key1, std::string_view key2) : key1_(key1), key2_(key2)
{
    // K1 repeats with the first key, K2 and K3 with the second, so all three repeat together after
    // the least common multiple: lengths 6 and 4 need 12 rows.
    const std::size_t period = std::lcm(key1.size(), key2.size());
    if (period > max_table_period)
        return;
    period_ = period;
    table_.resize(period * 256 * 8);
    char* out = table_.data();
    for (std::size_t index = 0; index < period; ++index) {
        int k1, k2, k3;
        key_codes(key1_, key2_, index, k1, k2, k3);
        const long t = cipher_t(k2, k3, Operation::Encrypting);
        for (int code = 0; code < 256; ++code, out += 8)
            write8(out, 2 * cipher_s(k1, code, Operation::Encrypting) * t + 10000000);
    }
}

EncodeTable::~EncodeTable()
{
    wipe(table_);
    wipe(key1_);
    wipe(key2_);
}

void EncodeTable::encode(std::string_view plain, std::uint64_t index, char* dest) const
{
    // A period of 0 stands for "no table": each group is then computed from the keys.
    if (period_ == 0) {
        for (const char ch : plain) {
            int k1, k2, k3;
            key_codes(key1_, key2_, index++, k1, k2, k3);
            const long s = cipher_s(k1, static_cast<unsigned char>(ch), Operation::Encrypting);
            write8(dest, 2 * s * cipher_t(k2, k3, Operation::Encrypting) + 10000000);
            dest += 8;
        }
        return;
    }
    // The remainder is taken once; after that the row pointer steps along and returns to the start
    // at the end of the period.
    std::size_t pos = index % period_;
    const char* row = table_.data() + pos * 256 * 8;
    for (const char ch : plain) {
        std::memcpy(dest, row + static_cast<std::size_t>(static_cast<unsigned char>(ch)) * 8, 8);
        dest += 8;
        row += 256 * 8;
        if (++pos == period_) {
            pos = 0;
            row = table_.data();
        }
    }
}

DecodeTable::DecodeTable(std::string_view key1, std::string_view key2) : key1_(key1), key2_(key2)
{
    const std::size_t period = std::lcm(key1.size(), key2.size());
    if (period > max_table_period)
        return;
    entries_.reserve(period);
    for (std::size_t index = 0; index < period; ++index)
        entries_.push_back(entry_at(index));
    // Every entry fits 32 bits: T lies between 597 and 7737 for any key codes, so 2T and the
    // group of code 0 (below 10^8) do, and a float holds 1 / 2T closely enough for codes up to
    // 255, whose products with 2T are then checked exactly.
    for (std::size_t i = 0; i < period + 8; ++i) {
        const Entry& e = entries_[i % period];
        g0_.push_back(static_cast<std::int32_t>(e.g0));
        step_.push_back(static_cast<std::int32_t>(e.step));
        inverse_.push_back(static_cast<float>(e.inverse));
    }
}

DecodeTable::~DecodeTable()
{
    wipe(entries_);
    wipe(g0_);
    wipe(step_);
    wipe(inverse_);
    wipe(key1_);
    wipe(key2_);
}

DecodeTable::Entry DecodeTable::entry_at(std::uint64_t index) const
{
    int k1, k2, k3;
    key_codes(key1_, key2_, index, k1, k2, k3);
    const long t = cipher_t(k2, k3, Operation::Decrypting);
    if (t == 0)
        throw EngineError(Operation::Decrypting, Failure::Arithmetic,
                          "Division by zero: the keys give T = 0.");
    // Since S falls by one per code, a group is g0 - code * step, and the group of code 0 is
    // enough to recover any code.
    const long s0 = cipher_s(k1, 0, Operation::Decrypting);
    const std::int64_t step = 2 * std::int64_t{t};
    return Entry{step * s0 + 10000000, step, 1.0 / static_cast<double>(step)};
}

namespace {

// Whether all eight bytes are '0'..'9': high nibble 3, and a low nibble that does not carry
// into the high one when 6 is added.
bool eight_digits(std::uint64_t raw)
{
    // A byte below '0' borrows from its neighbour here, but the first test refuses such input
    // anyway. In the second, '9' becomes 0x0F and passes, while ':' becomes 0x10 and fails.
    const std::uint64_t x = raw - 0x3030303030303030ULL;
    return (raw & 0xF0F0F0F0F0F0F0F0ULL) == 0x3030303030303030ULL &&
           ((x + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) == 0;
}

} // namespace

std::size_t first_non_digit(std::string_view text)
{
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixty-four at a time: a byte is a digit when its distance above '0' is at most 9.
    const __m128i ascii0 = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    const auto bad16 = [&](std::size_t at) {
        const __m128i x = _mm_sub_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)), ascii0);
        return _mm_xor_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, nine), nine), _mm_set1_epi8(-1));
    };
    for (; i + 64 <= text.size(); i += 64) {
        const __m128i bad = _mm_or_si128(_mm_or_si128(bad16(i), bad16(i + 16)),
                                         _mm_or_si128(bad16(i + 32), bad16(i + 48)));
        // The block is left unconsumed, so that the narrower loops below scan it again and find
        // the exact byte.
        if (_mm_movemask_epi8(bad) != 0)
            break;
    }
#endif
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t raw;
        std::memcpy(&raw, text.data() + i, 8);
        if (!eight_digits(raw))
            break;
    }
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return i;
    return std::string_view::npos;
}

std::int64_t parse_group8(const char* p)
{
    std::uint64_t raw;
    std::memcpy(&raw, p, 8);
    if constexpr (std::endian::native == std::endian::little) {
        if (!eight_digits(raw))
            return -1;
        const std::uint64_t x = raw - 0x3030303030303030ULL;
        // Pairs, then quadruples, then the whole: the first digit is the lowest byte.
        std::uint64_t v = (x * 10) + (x >> 8);
        // The upper half collects the weighted pairs: "18419760" gives 18, 41, 97 and 60, then
        // 18000000 + 410000 + 9700 + 60.
        v = ((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
            (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)));
        return static_cast<std::int64_t>(v >> 32);
    } else {
        std::int64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    }
}

std::size_t DecodeTable::decode(const char* src, std::size_t groups, std::uint64_t index,
                                char* dest) const
{
    const std::size_t period = entries_.size();
    std::size_t done = 0;
    if (period != 0 && groups >= 8) {
        const VectorPath path = vector_path();
        const std::size_t pos = index % period;
        // A multiple of eight suits both batch sizes, eight and four; the remaining groups are
        // left to the portable loop.
        const std::size_t whole = groups / 8 * 8;
        if (path == VectorPath::Avx2)
            done = decode_groups_avx2(src, whole, pos, period, g0_.data(), step_.data(),
                                      inverse_.data(), dest);
        else if (path == VectorPath::Ssse3)
            done = decode_groups_sse41(src, whole, pos, period, g0_.data(), step_.data(),
                                       inverse_.data(), dest);
    }
    // Picks up where the vector loop stopped, whether at the tail or at a batch with a bad group.
    // Advancing the index by the same count keeps text and keys in step.
    return done + decode_portable(src + 8 * done, groups - done, index + done, dest + done);
}

std::size_t DecodeTable::decode_portable(const char* src, std::size_t groups, std::uint64_t index,
                                         char* dest) const
{
    const std::size_t period = entries_.size();
    std::size_t pos = period ? index % period : 0;
    for (std::size_t i = 0; i < groups; ++i, src += 8) {
        const std::int64_t g = parse_group8(src);
        if (g < 0)
            return i;
        const Entry e = period ? entries_[pos] : entry_at(index + i);
        const std::int64_t d = e.g0 - g;
        // Outside this range no byte could have produced the group.
        if (d < 0 || d > 255 * e.step)
            return i;
        // Adding 0.5 before truncation rounds to the nearest code; the product below then proves
        // it. With g0 = 18917758 and step 5134, group 18419760 leaves 497998, exactly 97 steps,
        // while a group one lower leaves 497999 and is refused.
        const auto code = static_cast<std::int64_t>(static_cast<double>(d) * e.inverse + 0.5);
        if (code * e.step != d)
            return i;
        dest[i] = static_cast<char>(code);
        if (period && ++pos == period)
            pos = 0;
    }
    return groups;
}

} // namespace kelvane::detail

namespace kelvane::detail {

void reserve_more(std::string& out, std::size_t extra)
{
    const std::size_t needed = out.size() + extra;
    // At least doubling the capacity keeps many small appends from reallocating each time.
    if (needed > out.capacity())
        out.reserve(std::max(needed, 2 * out.capacity()));
}

} // namespace kelvane::detail
