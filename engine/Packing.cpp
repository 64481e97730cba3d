// Digit packing: groups of digits up to 255 as one character, a zero group as the codes 8, 7.

#include "Vornaldec.h"
#include "Vornalenc.h"

#include <array>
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

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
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

void Packer::update(std::string_view digits, std::string& out)
{
    const char* p = digits.data();
    const char* const end = p + digits.size();
    const auto position = [&](const char* at) {
        return fed_ + std::uint64_t(at - digits.data()) + 1;
    };
    while (p != end) {
        // At a group's start with three digits at hand the group is decided without waiting:
        // a zero stands alone, and a value from 100 to 255 cannot grow further.
        if (pending_ < 0 && end - p >= 3) {
            if (!is_digit(p[0]))
                not_a_digit(position(p), p[0]);
            if (p[0] == '0') {
                out += "\x08\x07";
                ++p;
                continue;
            }
            if (!is_digit(p[1]))
                not_a_digit(position(p + 1), p[1]);
            if (!is_digit(p[2]))
                not_a_digit(position(p + 2), p[2]);
            const int two = (p[0] - '0') * 10 + (p[1] - '0');
            const int three = two * 10 + (p[2] - '0');
            if (three <= 255) {
                out += static_cast<char>(three);
                p += 3;
            } else {
                out += static_cast<char>(two);
                p += 2;
            }
            continue;
        }
        if (!is_digit(*p))
            not_a_digit(position(p), *p);
        const int digit = *p++ - '0';
        const int candidate = pending_ < 0 ? digit : pending_ * 10 + digit;
        if (candidate > 255) {
            out += static_cast<char>(pending_);
            pending_ = digit;
        } else {
            pending_ = candidate;
        }
        if (pending_ == 0) {
            out += "\x08\x07";
            pending_ = -1;
        } else if (pending_ > 25) {
            // No further digit keeps it at or below 255: write it now and return to the fast path.
            out += static_cast<char>(pending_);
            pending_ = -1;
        }
    }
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
    // Written through a pointer into room made once per call: at most three digits a character.
    const std::size_t start = out.size();
    out.resize(start + 3 * (packed.size() - i));
    char* dest = out.data() + start;
    const std::size_t n = packed.size();
    for (; i < n; ++i) {
        const auto code = static_cast<unsigned char>(packed[i]);
        if (code == 8) {
            if (i + 1 == n) {
                pending_eight_ = true;
                break;
            }
            if (packed[i + 1] == 7) {
                *dest++ = '0';
                ++i;
                continue;
            }
        }
        const DigitText& t = digit_texts[code];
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

} // namespace Vornaldec
} // namespace kelvane
