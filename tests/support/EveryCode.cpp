/*
 * Builds test text by appending to a string.
 */
#include "EveryCode.h"

namespace kelvane::test {

std::string every_code_text()
{
    std::string text;
    for (int c = 0; c < 256; ++c)
        text += static_cast<char>(c);
    text += "a\rb\nc\r\nd\n\re\r\r\n\nf\r";
    return text;
}

std::string all_codes_text(std::size_t length)
{
    const std::string unit = every_code_text();
    std::string text;
    // The unit is 273 characters, so a length of 274 gives 546, and 0 gives an empty text.
    while (text.size() < length)
        text += unit;
    return text;
}

} // namespace kelvane::test
