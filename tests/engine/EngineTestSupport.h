#pragma once
// Random sources for the engine tests: a scripted one for exact draws and a seeded one for
// reproducible keys.

#include "RandomSource.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::test {

/// Returns the given values in order; running out is a test failure.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
    std::uint32_t next() override
    {
        if (next_ == values_.size())
            throw std::logic_error("scripted random source ran out");
        return values_[next_++];
    }
    std::size_t used() const { return next_; }

private:
    std::vector<std::uint32_t> values_;
    std::size_t next_ = 0;
};

/// The draw that make_key turns into exactly `value` (a multiple of 2^-24 in [0, 1)).
constexpr std::uint32_t draw_of(double value)
{
    return static_cast<std::uint32_t>(value * 4294967296.0);
}

/// A reproducible stream (splitmix64), so that a test can make the same keys twice.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next() override
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
    }

private:
    std::uint64_t state_;
};

/// Whether `key` has the shape of a raw key of n characters: n/4 groups, each the decimal text
/// of 1000..9999 or -999..-100.
inline bool has_raw_key_shape(std::string_view key, std::size_t n)
{
    if (key.size() != n || n % 4 != 0)
        return false;
    for (std::size_t g = 0; g < n; g += 4) {
        const std::string group(key.substr(g, 4));
        for (std::size_t i = group[0] == '-' ? 1 : 0; i < 4; ++i)
            if (group[i] < '0' || group[i] > '9')
                return false;
        const int value = std::stoi(group);
        if (!((value >= 1000 && value <= 9999) || (value >= -999 && value <= -100)))
            return false;
    }
    return true;
}

/// Every code 0..255, then a lone CR, a lone LF and LF CR, repeated past `length` characters.
inline std::string all_codes_text(std::size_t length)
{
    std::string text;
    while (text.size() < length) {
        for (int c = 0; c < 256; ++c)
            text += static_cast<char>(c);
        text += "x\ry\nz\n\r";
    }
    return text;
}

} // namespace kelvane::test
