#pragma once
// Where make_key draws its numbers. The program uses the operating system's random source;
// tests may install a scripted one.

#include <cstdint>

namespace kelvane {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// A uniformly distributed 32-bit value.
    virtual std::uint32_t next() = 0;
};

/// Draws from the operating system (getrandom). Throws EngineError(Resource) if it cannot.
class SystemRandom final : public RandomSource {
public:
    std::uint32_t next() override;
};

} // namespace kelvane
