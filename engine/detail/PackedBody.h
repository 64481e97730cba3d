#pragma once
// Enciphering and packing in one step. A cipher group made from a raw key is eight digits that
// start with 1 and then 4 to 7, so where the packing's groups fall inside one cipher group, and
// what they pack to, depends only on that group and on where the packing enters it: at its
// first digit, its second (the group before took the 1) or its third (the group before took
// the 1 and the next digit, whose value then completes that group's last character). For each
// index and code the table holds the characters for both ways in, so a plain character costs a
// look-up and a copy, as enciphering alone does.

#include "CipherCore.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::detail {

class PackedBody {
public:
    /// The table for these keys, or null when their cipher groups do not all have the shape
    /// above or their period is too long for a table.
    static std::unique_ptr<PackedBody> make(const EncodeTable& encode, std::size_t period);
    ~PackedBody();

    /// Where the packing enters the next cipher group: at digit 0, 1 or 2 (see above).
    using Entry = unsigned;

    /// Writes the packed characters of `plain`'s groups, the characters with indexes from
    /// `index` on, entering the first at `entry`; returns where the packing enters the group
    /// after them. When `entry` is 2 the character before `dest` is completed. Writes at most
    /// 13 characters per plain character plus 16 past the end.
    Entry pack(std::string_view plain, std::uint64_t index, Entry entry, char*& dest) const;

    struct Group {
        std::array<std::uint8_t, 12> from3; // the characters of the groups from digit 3 on
        std::array<std::uint8_t, 12> from2; // from digit 2 on
        std::uint8_t count3, exit3, count2, exit2;
        std::uint8_t first;  // digits 1 and 2 as a number
        std::uint8_t second; // digit 1
        std::uint8_t unused[2];
    };

private:
    PackedBody() = default;

    std::size_t period_ = 0;
    std::vector<Group> groups_; // period x 256
};

} // namespace kelvane::detail
