// The strict reading of wrapped keys: every group must give a whole code, and the codes must
// have the shape of a raw key.

#include "CipherCore.h"
#include "Secrets.h"

namespace kelvane::detail {

// Returns the index of the first character that cannot belong to a run of four-character numbers,
// 1000 to 9999 or -100 to -999, or npos when all fit. "-012" breaks at index 1, since a zero may
// not follow the minus.
std::size_t raw_key_break(std::string_view key, bool complete)
{
    const auto nonzero = [](char c) { return c >= '1' && c <= '9'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        bool ok = false;
        switch (i % 4) {
        case 0:
            ok = c == '-' || nonzero(c);
            break;
        case 1:
            ok = key[i - 1] == '-' ? nonzero(c) : digit(c);
            break;
        default:
            ok = digit(c);
        }
        if (!ok)
            return i;
    }
    // A key cut off inside a number is a break only when complete; the index returned is then one
    // past the last character.
    if (complete && key.size() % 4 != 0)
        return key.size();
    return std::string_view::npos;
}

EngineError mismatch_error(std::uint64_t position, const std::string& what)
{
    return EngineError(Operation::Decrypting, Failure::Mismatch,
                       "The password, the key size or the compression choice does not match "
                       "the text, or the text is damaged: " +
                           what + ", at position " + std::to_string(position) +
                           " of the digit text, does not decode.",
                       position);
}

std::string unwrap_section(std::string_view wrapped, std::string_view password,
                           std::uint64_t offset, int key_number, bool complete)
{
    std::string key;
    const auto fail = [&](std::size_t group) -> EngineError {
        // Wipes the characters decoded so far, so a refused key does not stay in memory.
        wipe(key);
        std::string what = "group " + std::to_string(group + 1);
        if (key_number > 0)
            what += " of wrapped key " + std::to_string(key_number);
        return mismatch_error(offset + 4 * group + 1, what);
    };
    // Rounding up counts a short last group, which is refused below; a partial section leaves it
    // out. Ten digits give 3 groups or 2.
    const std::size_t groups = complete ? (wrapped.size() + 3) / 4 : wrapped.size() / 4;
    // Without this check the modulo below would divide by zero.
    if (groups > 0 && password.empty())
        throw EngineError(Operation::Decrypting, Failure::Arithmetic,
                          "The password and the fallback password are both empty.");
    key.reserve(groups);
    for (std::size_t n = 0; n < groups; ++n) {
        const std::string_view group = wrapped.substr(4 * n, 4);
        long g = 0;
        for (const char c : group) {
            if (c < '0' || c > '9')
                throw fail(n);
            g = g * 10 + (c - '0');
        }
        // A group of fewer than four digits never comes from a raw key (every key character
        // gives four), so it is refused along with inexact and out-of-range codes.
        const long p = static_cast<unsigned char>(password[n % password.size()]);
        // Twice the character's code: with p = 65 and g = 2728, 1300 - 1202 = 98, which is code
        // 49, the character '1'.
        const long twice =
            checked16(20 * p, Operation::Decrypting) - checked16(g - 1526, Operation::Decrypting);
        // An odd value has no whole code, and 510 is twice 255, the largest code.
        if (group.size() != 4 || twice % 2 != 0 || twice < 0 || twice > 510)
            throw fail(n);
        key += static_cast<char>(twice / 2);
    }
    // Character i came from group i, so the index names the group. The end index has none, so the
    // unfinished number's start is reported: 8 for ten characters.
    if (const std::size_t bad = raw_key_break(key, complete); bad != std::string_view::npos)
        throw fail(bad == key.size() ? bad - bad % 4 : bad);
    return key;
}

} // namespace kelvane::detail
