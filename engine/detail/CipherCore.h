#pragma once
// The cipher's arithmetic shared by the encrypting and decrypting halves, and the tables that
// make enciphering a copy of eight bytes and deciphering a parse and a look-up per character.
//
// The k-th character (index k-1 from 0) uses key 1 at (k-1) mod N1 and key 2 at (k-1) mod N2 and
// the position after it, so everything a character needs depends on the index modulo the keys'
// common period only.

#include "EngineError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::detail {

/// Nearest integer, halves to the even neighbour.
double round_half_even(double value);

/// `value` as a 16-bit signed step of the cipher; throws EngineError(op, Arithmetic) outside it.
int checked16(long value, Operation op);

/// S = 19 K1 - (C + 499) + 1001 and T = 27 K2 - (K3 + 231) + 1083 with their 16-bit checks.
long cipher_s(int k1, int code, Operation op);
long cipher_t(int k2, int k3, Operation op);

/// Index of the first character of `key` that breaks the shape of a raw key (groups of four:
/// 1000..9999 or -999..-100 in decimal text), or npos when it has that shape. When `complete`
/// is false the key may stop inside a group; otherwise a cut-off last group is a break at
/// key.size().
std::size_t raw_key_break(std::string_view key, bool complete = true);

/// Per character index: the eight digits of every code. Built once per pair of keys.
class EncodeTable {
public:
    /// Keys must not be empty.
    EncodeTable(std::string_view key1, std::string_view key2);
    ~EncodeTable();
    EncodeTable(const EncodeTable&) = delete;
    EncodeTable& operator=(const EncodeTable&) = delete;

    /// Writes 8 * plain.size() digits to `dest` for the characters with indexes from `index` on.
    void encode(std::string_view plain, std::uint64_t index, char* dest) const;

private:
    std::string key1_, key2_;
    std::size_t period_ = 0; // 0: no table, computed per character
    std::vector<char> table_;
};

/// Per character index: what a group must be for each code.
class DecodeTable {
public:
    /// Keys must not be empty. Throws EngineError(Decrypting, Arithmetic) when T = 0 somewhere.
    DecodeTable(std::string_view key1, std::string_view key2);
    ~DecodeTable();
    DecodeTable(const DecodeTable&) = delete;
    DecodeTable& operator=(const DecodeTable&) = delete;

    /// Decodes `groups` groups of eight characters from `src` into one character each at `dest`,
    /// for the indexes from `index` on. Returns how many decoded exactly: the first bad group
    /// (not eight digits, odd, not a multiple of T, or a code outside 0..255) stops it.
    std::size_t decode(const char* src, std::size_t groups, std::uint64_t index, char* dest) const;

private:
    struct Entry {
        std::int64_t g0;   // the group of code 0
        std::int64_t step; // 2T: the groups of codes c are g0 - c * step
        double inverse;    // 1 / step
    };
    Entry entry_at(std::uint64_t index) const;
    std::size_t decode_portable(const char* src, std::size_t groups, std::uint64_t index,
                                char* dest) const;

    std::string key1_, key2_;
    std::vector<Entry> entries_; // one per index of the common period, when the keys share N
    // The same for the vector loops, in 32 bits, each followed by a copy of its first eight
    // entries so that eight indexes from any start are at hand without wrapping.
    std::vector<std::int32_t> g0_, step_;
    std::vector<float> inverse_;
};

/// The vector loops of DecodeTable::decode: decode `groups` groups (a multiple of eight) from
/// index position `pos` of the tables of `period` entries, and return how many they decoded
/// before the first eight that hold a bad group (those are left to the portable loop).
std::size_t decode_groups_avx2(const char* src, std::size_t groups, std::size_t pos,
                               std::size_t period, const std::int32_t* g0, const std::int32_t* step,
                               const float* inverse, char* dest);
std::size_t decode_groups_sse41(const char* src, std::size_t groups, std::size_t pos,
                                std::size_t period, const std::int32_t* g0,
                                const std::int32_t* step, const float* inverse, char* dest);

/// Eight decimal digits as a number, or -1 when one of them is not a digit.
std::int64_t parse_group8(const char* p);

/// Index of the first character of `text` that is not a decimal digit, or npos.
std::size_t first_non_digit(std::string_view text);

} // namespace kelvane::detail

namespace kelvane::detail {

/// Makes room for `extra` more characters, growing geometrically so that repeated calls stay
/// linear.
void reserve_more(std::string& out, std::size_t extra);

/// The failure of a strict decryption at the group starting at 1-based digit `position` of the
/// digit text; `what` names the group ("group 3 of wrapped key 1", "group 12 of the body").
EngineError mismatch_error(std::uint64_t position, const std::string& what);

/// Unwraps a wrapped-key section strictly. `offset` is the number of digits before it in the
/// digit text and `key_number` (1 or 2, 0 for none) names it in failures. When `complete` is
/// false the section may stop anywhere: the groups it holds are checked, a cut-off one is not.
std::string unwrap_section(std::string_view wrapped, std::string_view password,
                           std::uint64_t offset, int key_number, bool complete);

} // namespace kelvane::detail
