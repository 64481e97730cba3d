#pragma once
// Random sources for tests and fuzz targets: a scripted one for exact draws and a seeded one for
// reproducible keys.

#include "RandomSource.h"

#include <cstdint>
#include <stdexcept>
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

} // namespace kelvane::test
