#include "PackedBody.h"

#include "Secrets.h"

#include <cstring>

namespace kelvane::detail {
namespace {

// Periods up to this many indexes get a table (32 bytes per code and index: 2 MiB at most).
constexpr std::size_t max_period = 256;

// Packs digits d[from..7] of a cipher group whose successor starts with 1 and then a digit that
// is added to the last character later (it is taken as 0 here). Returns the number of
// characters and sets `exit` to where the packing enters the successor.
unsigned pack_group(const std::uint8_t* d, unsigned from, std::uint8_t* out, std::uint8_t& exit)
{
    std::uint8_t digit[10];
    std::memcpy(digit, d, 8);
    digit[8] = 1;
    digit[9] = 0;
    unsigned pos = from, n = 0;
    while (pos < 8) {
        if (digit[pos] == 0) {
            out[n++] = 8;
            out[n++] = 7;
            ++pos;
            continue;
        }
        const unsigned two = digit[pos] * 10u + digit[pos + 1];
        const unsigned three = two * 10 + digit[pos + 2];
        // With the successor's second digit from 4 to 7 instead of 0, the choice stays the same:
        // a group g1x at digit 7 is at most 255 exactly when g is 1 or 2.
        if (three <= 255) {
            out[n++] = static_cast<std::uint8_t>(three);
            pos += 3;
        } else {
            out[n++] = static_cast<std::uint8_t>(two);
            pos += 2;
        }
    }
    exit = static_cast<std::uint8_t>(pos - 8);
    return n;
}

} // namespace

std::unique_ptr<PackedBody> PackedBody::make(const EncodeTable& encode, std::size_t period)
{
    if (period == 0 || period > max_period)
        return nullptr;
    std::unique_ptr<PackedBody> body(new PackedBody);
    body->period_ = period;
    body->groups_.resize(period * 256);
    Group* g = body->groups_.data();
    for (std::size_t index = 0; index < period; ++index) {
        for (unsigned code = 0; code < 256; ++code, ++g) {
            const char plain = static_cast<char>(code);
            char text[8];
            encode.encode(std::string_view(&plain, 1), index, text);
            std::uint8_t d[8];
            for (int i = 0; i < 8; ++i)
                d[i] = static_cast<std::uint8_t>(text[i] - '0');
            if (d[0] != 1 || d[1] < 4 || d[1] > 7)
                return nullptr;
            *g = Group{};
            g->count3 = static_cast<std::uint8_t>(pack_group(d, 3, g->from3.data(), g->exit3));
            g->count2 = static_cast<std::uint8_t>(pack_group(d, 2, g->from2.data(), g->exit2));
            g->first = static_cast<std::uint8_t>(d[1] * 10 + d[2]);
            g->second = d[1];
        }
    }
    return body;
}

PackedBody::~PackedBody()
{
    wipe(groups_);
}

PackedBody::Entry PackedBody::pack(std::string_view plain, std::uint64_t index, Entry entry,
                                   char*& dest) const
{
    char* d = dest;
    char spare = 0;
    std::size_t pos = index % period_;
    const Group* row = groups_.data() + pos * 256;
    for (const char ch : plain) {
        const Group& g = row[static_cast<unsigned char>(ch)];
        // Entered at digit 2: the successor's digit completes the last character written;
        // otherwise the first character is 1ab (entered at digit 0) or ab (at digit 1).
        const bool at2 = entry == 2;
        char* const completed = at2 ? d - 1 : &spare;
        *completed = static_cast<char>(*completed + g.second);
        d[0] = static_cast<char>(g.first + (entry == 0 ? 100 : 0));
        d += at2 ? 0 : 1;
        std::memcpy(d, at2 ? g.from2.data() : g.from3.data(), 12);
        d += at2 ? g.count2 : g.count3;
        entry = at2 ? g.exit2 : g.exit3;
        row += 256;
        if (++pos == period_) {
            pos = 0;
            row = groups_.data();
        }
    }
    dest = d;
    return entry;
}

} // namespace kelvane::detail
