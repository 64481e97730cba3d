/*
 * Maps bytes to Unicode code points and back, and builds the UTF-8 conversions on that mapping.
 * Only 0x80..0x9F goes through a table; other bytes equal their code point. Going out cannot meet
 * an unmappable byte, while coming in is strict and stops at the first sequence that is malformed
 * or outside the page.
 */
#include "CodePage.h"

#include "Secret.h"

#include <array>

namespace kelvane::codepage {
namespace {

// 0x80..0x9F; the rest of the page is Latin-1. The five codes Windows-1252 leaves unassigned
// keep their own value, so every byte has a character and back.
constexpr std::array<char32_t, 32> high_controls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes suffice, as the page's highest code point is 0x2122. The euro sign 0x20AC becomes E2
// 82 AC.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns false on a malformed or overlong one.
bool next_utf8(std::string_view s, std::size_t& i, char32_t& c)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        c = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // The last byte of the sequence must exist before any continuation byte is read.
    if (i + extra >= s.size())
        return false;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (b & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80. Surrogates and values
    // past 0x10FFFF are refused too.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    i += extra + 1;
    return true;
}

} // namespace

char32_t to_unicode(unsigned char b)
{
    return (b >= 0x80 && b <= 0x9F) ? high_controls[b - 0x80] : char32_t{b};
}

std::optional<unsigned char> from_unicode(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    // Code points 0x80..0x9F also come here, and only the five that the table maps to themselves
    // are found; 0x80 itself yields nullopt.
    for (std::size_t k = 0; k < high_controls.size(); ++k)
        if (high_controls[k] == c)
            return static_cast<unsigned char>(0x80 + k);
    return std::nullopt;
}

std::string to_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes)
        append_utf8(out, to_unicode(static_cast<unsigned char>(ch)));
    return out;
}

std::optional<std::string> from_utf8(std::string_view utf8, std::size_t* bad_offset)
{
    std::string out;
    // Each sequence yields one byte, so the result never outgrows this and no reallocation leaves
    // a stray copy of a password behind.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        char32_t c = 0;
        std::optional<unsigned char> b;
        // A malformed sequence and a character outside the page both leave b empty and are
        // reported alike.
        if (next_utf8(utf8, i, c))
            b = from_unicode(c);
        if (!b) {
            if (bad_offset)
                *bad_offset = start;
            wipe(out); // the text may be a password
            return std::nullopt;
        }
        out += static_cast<char>(*b);
    }
    return out;
}

} // namespace kelvane::codepage
