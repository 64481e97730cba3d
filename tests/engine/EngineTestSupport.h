#pragma once
// What the engine tests share besides the random sources and texts of tests/support: the shape
// of a raw key.

#include "EveryCode.h"
#include "TestRandom.h"

#include <string>
#include <string_view>

namespace kelvane::test {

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

} // namespace kelvane::test
