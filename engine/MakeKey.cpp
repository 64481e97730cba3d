// make_key: groups of four characters from five single-precision draws each.

#include "CipherCore.h"
#include "Secrets.h"
#include "Vornalenc.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace kelvane::Vornalenc {
namespace {

// A number in plain decimal text with at most `significant` significant digits: no exponent, no
// trailing zeros after the point, "0." before a value below 1, "0" for zero. A draw's text is
// then "0." and up to seven digits, or longer only for the rare draws below 0.0001.
std::string decimal_text(double value, int significant)
{
    if (value == 0)
        return "0";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, significant - 1);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = sci.find('e');
    std::string digits;
    for (const char c : sci.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = value < 0 ? "-" : "";
    const int point = exponent + 1; // digits before the decimal point
    if (point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        text += digits;
        text.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        text += digits.substr(0, static_cast<std::size_t>(point));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(point));
    }
    return text;
}

// Plain decimal number: optional minus, digits with at most one point, at least one digit.
std::optional<double> read_number(std::string_view text)
{
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9')
            digit = true;
        else if (text[k] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

float draw(RandomSource& random)
{
    return static_cast<float>(random.next() >> 8) * 0x1p-24f;
}

std::string single_text(float r)
{
    return decimal_text(r, 7);
}

// The last two characters of the double-precision reading of r's text, written again.
std::string tail(float r)
{
    const std::string text = decimal_text(*read_number(single_text(r)), 15);
    return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

std::string middle(float r)
{
    const std::string text = single_text(r);
    return text.size() <= 2 ? std::string() : text.substr(2, 3);
}

// A term that cannot be computed (not a number, or outside 16 bits) keeps its value.
void set_term(int& term, std::optional<double> value)
{
    if (!value)
        return;
    const double rounded = detail::round_half_even(*value);
    if (rounded >= -32768 && rounded <= 32767)
        term = static_cast<int>(rounded);
}

std::optional<double> times(double factor, std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return factor * *value;
}

} // namespace

std::string make_key(int n, RandomSource& random)
{
    std::string key;
    if (n <= 0)
        return key;
    key.reserve(static_cast<std::size_t>(n));
    while (key.size() < static_cast<std::size_t>(n)) {
        int a = 0, b = 0, c = 0, d = 0, e = 0;
        std::string group = "0";
        while (group.size() != 4) {
            const float r1 = draw(random), r2 = draw(random), r3 = draw(random), r4 = draw(random),
                        r5 = draw(random);
            set_term(a, times(3, read_number(tail(r1))));
            set_term(b, times(99, read_number(tail(r2))));
            set_term(c, read_number(middle(r3)));
            set_term(d, times(103, read_number(tail(r4))));
            if (const auto t5 = read_number(tail(r5)))
                set_term(e, 5.0 * detail::round_half_even(*t5));
            detail::wipe(group);
            group = std::to_string(a + b + c - d + e);
        }
        key += group;
        detail::wipe(group);
    }
    return key;
}

} // namespace kelvane::Vornalenc
