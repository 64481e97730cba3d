// Digit packing: groups of digits up to 255 as one character, a zero group as the codes 8, 7.

#include "CipherCore.h"
#include "PackingSpans.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace kelvane {
namespace {

[[noreturn]] void not_a_digit(std::uint64_t position, char c)
{
    throw EngineError(Operation::Compressing, Failure::NotDigits,
                      "Only decimal digits can be compressed; the character at position " +
                          std::to_string(position) + " (code " +
                          std::to_string(static_cast<unsigned char>(c)) + ") is not one.",
                      position);
}

struct DigitText {
    std::array<char, 3> digits;
    unsigned char length;
};

constexpr std::array<DigitText, 256> make_digit_texts()
{
    std::array<DigitText, 256> texts{};
    for (int code = 0; code < 256; ++code) {
        DigitText& t = texts[static_cast<std::size_t>(code)];
        if (code >= 100)
            t = {{char('0' + code / 100), char('0' + code / 10 % 10), char('0' + code % 10)}, 3};
        else if (code >= 10)
            t = {{char('0' + code / 10), char('0' + code % 10), 0}, 2};
        else
            t = {{char('0' + code), 0, 0}, 1};
    }
    return texts;
}

constexpr std::array<DigitText, 256> digit_texts = make_digit_texts();

} // namespace

namespace Vornalenc {

std::string pack(std::string_view digits)
{
    std::string out;
    out.reserve(digits.size() / 2 + 16);
    Packer packer;
    packer.update(digits, out);
    packer.finish(out);
    return out;
}

void Packer::step(char c, char*& dest)
{
    const int digit = c - '0';
    const int candidate = pending_ < 0 ? digit : pending_ * 10 + digit;
    if (candidate > 255) {
        *dest++ = static_cast<char>(pending_);
        pending_ = digit;
    } else {
        pending_ = candidate;
    }
    if (pending_ == 0) {
        *dest++ = 8;
        *dest++ = 7;
        pending_ = -1;
    } else if (pending_ > 25) {
        // No further digit keeps it at or below 255: written now, the next group starts fresh.
        *dest++ = static_cast<char>(pending_);
        pending_ = -1;
    }
}

void Packer::update(std::string_view digits, std::string& out)
{
    // The vector loop checks the digits it packs and stops before a span that is not all
    // digits; the steps around it check theirs. On a non-digit nothing of this update stays.
    const std::size_t before = out.size();
    const char* const all_end = digits.data() + digits.size();
    const auto refuse = [&](const char* at) {
        out.resize(before);
        not_a_digit(fed_ + static_cast<std::uint64_t>(at - digits.data()) + 1, *at);
    };
    const auto is_digit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    // Room for the worst case, a zero group (two characters) per digit, is made a block at a
    // time, so that little more than what is written gets filled first.
    constexpr std::ptrdiff_t block = 16 * 1024;
    std::size_t used = before;
    for (const char* p = digits.data(); p != all_end;) {
        const char* const end = p + std::min(block, all_end - p);
        const std::size_t room = used + 2 * static_cast<std::size_t>(end - p) + 16;
        if (out.size() < room)
            out.resize(room);
        char* dest = out.data() + used;
        for (; pending_ >= 0 && p != end; ++p) {
            if (!is_digit(*p))
                refuse(p);
            step(*p, dest);
        }
        if (end - p >= detail::pack_span + 2)
            p = detail::pack_spans(p, end, dest, detail::vector_path());
        if (const std::size_t bad = detail::first_non_digit({p, static_cast<std::size_t>(end - p)});
            bad != std::string_view::npos)
            refuse(p + bad);
        // At a group's start with three digits at hand the group is decided without waiting:
        // a zero stands alone, a value up to 255 takes three digits, else two do.
        while (end - p >= 3) {
            const int d0 = p[0] - '0';
            const int two = d0 * 10 + (p[1] - '0');
            const int three = two * 10 + (p[2] - '0');
            const bool zero = d0 == 0;
            const bool wide = three <= 255;
            dest[0] = static_cast<char>(zero ? 8 : wide ? three : two);
            dest[1] = 7;
            dest += zero ? 2 : 1;
            p += zero ? 1 : wide ? 3 : 2;
        }
        while (p != end)
            step(*p++, dest);
        used = static_cast<std::size_t>(dest - out.data());
    }
    out.resize(used);
    fed_ += digits.size();
}

void Packer::finish(std::string& out)
{
    if (pending_ > 0)
        out += static_cast<char>(pending_);
    pending_ = -1;
    fed_ = 0;
}

} // namespace Vornalenc

namespace Vornaldec {

std::string unpack(std::string_view packed)
{
    std::string out;
    out.reserve(packed.size() * 3);
    Unpacker unpacker;
    unpacker.update(packed, out);
    unpacker.finish(out);
    return out;
}

void Unpacker::update(std::string_view packed, std::string& out)
{
    std::size_t i = 0;
    if (pending_eight_ && !packed.empty()) {
        pending_eight_ = false;
        if (packed[0] == 7) {
            out += '0';
            i = 1;
        } else {
            out += '8';
        }
    }
    const std::size_t n = packed.size();
    if (i == n)
        return;
    // Written through a pointer into room made once per call: at most three digits a character.
    const std::size_t start = out.size();
    out.resize(start + 3 * (n - i) + 16);
    char* dest = out.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(packed.data());
    detail::unpack_run(p + i, p + n - 1, dest, detail::vector_path());
    // The last character has no lookahead: an 8 waits for the next piece.
    const unsigned char last = p[n - 1];
    if (last == 8) {
        pending_eight_ = true;
    } else if (!(last == 7 && n - 1 > i && p[n - 2] == 8)) {
        const DigitText& t = digit_texts[last];
        std::memcpy(dest, t.digits.data(), 3);
        dest += t.length;
    }
    out.resize(static_cast<std::size_t>(dest - out.data()));
}

void Unpacker::finish(std::string& out)
{
    if (pending_eight_)
        out += '8';
    pending_eight_ = false;
}

std::uint64_t unpacked_size(std::string_view packed, bool after_eight)
{
    return detail::count_digits(reinterpret_cast<const unsigned char*>(packed.data()),
                                packed.size(), after_eight, detail::vector_path());
}

char* unpack_into(std::string_view packed, char* dest)
{
    const std::size_t n = packed.size();
    if (n == 0)
        return dest;
    const auto* p = reinterpret_cast<const unsigned char*>(packed.data());
    detail::unpack_run(p, p + n - 1, dest, detail::vector_path());
    // Nothing follows the last character, so an 8 there is an 8.
    const unsigned char last = p[n - 1];
    if (!(last == 7 && n > 1 && p[n - 2] == 8)) {
        const DigitText& t = digit_texts[last];
        std::memcpy(dest, t.digits.data(), 3);
        dest += t.length;
    }
    return dest;
}

} // namespace Vornaldec
} // namespace kelvane
