// The code page at the edge where people type: UTF-8 in, bytes out, and back.
//
// Property: to_unicode and from_unicode are inverse on all 256 bytes; to_utf8 of any bytes is
// read back by from_utf8 to the same bytes; from_utf8 of any input either gives bytes whose
// to_utf8 is exactly that input, or refuses it naming an offset inside it, with the part before
// the offset readable on its own.
//
// Input: the text, taken as UTF-8 and as bytes.

#include "CodePage.h"
#include "FuzzSupport.h"

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    static const bool tableChecked = [] {
        for (int b = 0; b < 256; ++b)
            FUZZ_CHECK(codepage::from_unicode(codepage::to_unicode(
                           static_cast<unsigned char>(b))) == static_cast<unsigned char>(b),
                       "the code page is one-to-one");
        return true;
    }();
    (void)tableChecked;

    FUZZ_CHECK(codepage::from_utf8(codepage::to_utf8(text)) == std::string(text),
               "bytes survive the way out to UTF-8 and back");

    std::size_t bad = size + 1;
    const std::optional<std::string> bytes = codepage::from_utf8(text, &bad);
    if (bytes) {
        FUZZ_CHECK(codepage::to_utf8(*bytes) == text, "accepted UTF-8 is given back exactly");
        return 0;
    }
    FUZZ_CHECK(bad < size, "a refusal names an offset inside the input");
    FUZZ_CHECK(codepage::from_utf8(text.substr(0, bad)).has_value(),
               "everything before the offset is readable");
    return 0;
}
