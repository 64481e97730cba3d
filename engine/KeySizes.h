#pragma once
// The seven key sizes. N is the number of characters of each raw key; the caption's bit count is
// 8N.

#include <array>
#include <string_view>

namespace kelvane {

struct KeySize {
    int bits;                 ///< 64 ... 2048, as the caption says
    int n;                    ///< characters per raw key: 8, 16, 32, 64, 128, 200, 256
    std::string_view caption; ///< "Vornal 64 bit" ... "Vornal 2048 bit"

    constexpr int wrapped_length() const { return 4 * n; } ///< digits per wrapped key
    constexpr int header_length() const { return 8 * n; }  ///< digits of both wrapped keys
    friend constexpr bool operator==(const KeySize& a, const KeySize& b) { return a.n == b.n; }
};

/// In the order of the dialogs, smallest first.
inline constexpr std::array<KeySize, 7> key_sizes{{
    {64, 8, "Vornal 64 bit"},
    {128, 16, "Vornal 128 bit"},
    {256, 32, "Vornal 256 bit"},
    {512, 64, "Vornal 512 bit"},
    {1024, 128, "Vornal 1024 bit"},
    {1600, 200, "Vornal 1600 bit"},
    {2048, 256, "Vornal 2048 bit"},
}};

/// The size with this bit count, or nullptr when there is none.
constexpr const KeySize* key_size_by_bits(int bits)
{
    for (const KeySize& k : key_sizes)
        if (k.bits == bits)
            return &k;
    return nullptr;
}

/// The size with this N, or nullptr when there is none.
constexpr const KeySize* key_size_by_n(int n)
{
    for (const KeySize& k : key_sizes)
        if (k.n == n)
            return &k;
    return nullptr;
}

} // namespace kelvane
