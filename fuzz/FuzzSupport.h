#pragma once
// What the fuzz targets share: a check that stops the run with a message (under libFuzzer the
// abort is a finding, under the replay runner a failed test), a reader that takes the fuzzer's
// bytes apart, and a random source that draws the same numbers for the same input.

#include "KeySizes.h"
#include "RandomSource.h"
#include "TestRandom.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property violated: %s (%s)\n", __FILE__, __LINE__, what,  \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace kelvane::fuzz {

/// Takes the input apart from the front; once it is used up every read gives zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size)
    {
    }

    std::uint8_t byte()
    {
        if (rest_.empty())
            return 0;
        const auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }
    std::uint16_t u16() { return std::uint16_t(byte() | (byte() << 8)); }
    std::string_view take(std::size_t n)
    {
        const std::string_view piece = rest_.substr(0, n);
        rest_.remove_prefix(piece.size());
        return piece;
    }
    std::string_view rest() const { return rest_; }
    bool empty() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

/// The engine tests' reproducible draws: the same seed gives the same keys, so a finding can
/// be replayed.
using test::SeededRandom;

/// A seed that depends on every byte of `data`.
inline std::uint64_t seedOf(std::string_view data)
{
    std::uint64_t h = 1469598103934665603ull;
    for (char c : data)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

/// A key size and packing from one byte: the low three bits (modulo 7) and bit 3.
struct CipherChoice {
    const KeySize& size;
    bool packed;
};
inline CipherChoice cipherChoice(std::uint8_t b)
{
    return {key_sizes[(b & 7) % key_sizes.size()], (b & 8) != 0};
}

inline bool isDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace kelvane::fuzz
