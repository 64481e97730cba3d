#pragma once
// Reading a document's bytes as UTF-8 characters. A valid sequence (as Unicode defines it: no
// overlong form, no surrogate, nothing past U+10FFFF) is one character; every other byte is a
// character of its own, which the view shows through the code page. UTF-8 synchronises itself,
// so whether a character starts at an offset is known from the three bytes before it.
// Hand-written: the standard library has no UTF-8 decoder left (std::codecvt is deprecated), the
// buffer uses no Qt, and Qt's decoder turns such a byte into U+FFFD, losing which byte it was.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvane::utf8 {

inline bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

/// The bits set in `x`. Without a popcount instruction (the build assumes none) the compiler's
/// builtin is a call.
inline unsigned bitCount(std::uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

/// One character: its code point (the byte itself when !valid) and its length in bytes.
struct Unit {
    char32_t code = 0;
    std::uint8_t length = 1;
    bool valid = true;
};

/// The character that starts at p[0], of the `available` bytes there (at least one).
Unit decode(const unsigned char* p, std::size_t available);
inline Unit decode(std::string_view s, std::size_t at)
{
    return decode(reinterpret_cast<const unsigned char*>(s.data()) + at, s.size() - at);
}

/// Whether a character starts at `at` of `s` (at < s.size()); looks at most three bytes back.
bool startsUnit(std::string_view s, std::size_t at);

/// The bytes of code point `c` (at most four), appended to `out`.
void append(std::string& out, char32_t c);

/// What a stretch of a line without tabs and line breaks takes: its characters (those that
/// start in it), the cells they take, how many take other than one cell or are no valid
/// character (`odd`) and how many take none, and whether the first takes none.
struct Measure {
    std::size_t units = 0;
    std::size_t cells = 0;
    std::size_t odd = 0;
    std::size_t zero = 0;
    bool leadingZero = false;
    std::size_t end = 0; ///< where the character after the last of them starts
};

/// The characters of `s` that start in [from, to), from the first that starts at or after
/// `from`. Bytes of `s` past `to` are read for a character that starts before it. Plain text of
/// one- and two-byte characters of the Latin, Greek and Cyrillic alphabets goes sixteen bytes
/// at a step.
Measure measure(std::string_view s, std::size_t from, std::size_t to);

/// From `from` (a character's start, in cell `cell`), the first character start before `to`
/// whose cell is at least `target`, or where the characters that start before `to` end; `cell`
/// becomes the cell there. Plain text goes sixteen bytes at a step, as in measure().
std::size_t advance(std::string_view s, std::size_t from, std::size_t to, std::size_t& cell,
                    std::size_t target);

/// advance() over a stretch known to be valid UTF-8 of one-cell characters only: a character
/// starts at each byte that is no continuation byte, counted sixteen at a step.
std::size_t advancePlain(std::string_view s, std::size_t from, std::size_t to, std::size_t& cell,
                         std::size_t target);

/// measure() of a stretch known to be valid UTF-8 of one-cell characters only (isValid()'s
/// `plain`): its characters are its bytes that are no continuation bytes, counted sixteen at a
/// step without checking them.
Measure measurePlain(std::string_view s, std::size_t from, std::size_t to);

/// Whether `s` is valid UTF-8; `ascii` tells whether it is all ASCII as well, `plain` whether
/// all its characters are ASCII or the two-byte letters measure() takes sixteen bytes at a step.
bool isValid(std::string_view s, bool* ascii = nullptr, bool* plain = nullptr);

} // namespace kelvane::utf8
