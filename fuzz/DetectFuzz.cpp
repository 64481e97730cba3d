// Detection of the key size and packing of arbitrary text.
//
// Property: detect() never fails on any text, complete or cut off; every choice it returns for
// a complete text really decrypts it; every choice it returns for a complete text also comes
// up when only its first part is given as a beginning.
//
// Input: byte 0 is where the text is cut for the partial run (times 16); the rest is the text.
// Password "fuzz".

#include "FuzzSupport.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <algorithm>

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::string_view password = "fuzz";
    constexpr std::string_view fallback = default_fallback_password;
    fuzz::Input in(data, size);
    const std::size_t cut = in.byte() * 16u;
    const std::string_view text = in.rest();

    const std::vector<Vornaldec::Choice> found = Vornaldec::detect(text, password, fallback);
    for (const Vornaldec::Choice& c : found) {
        try {
            Vornaldec::decrypt_text(text, c.size, password, fallback, c.packed);
        } catch (const EngineError&) {
            FUZZ_CHECK(false, "a detected choice decrypts the text");
        }
    }

    const std::vector<Vornaldec::Choice> partial =
        Vornaldec::detect(text.substr(0, cut), password, fallback, false);
    for (const Vornaldec::Choice& c : found)
        FUZZ_CHECK(std::find(partial.begin(), partial.end(), c) != partial.end(),
                   "a choice that fits the whole text fits its beginning");
    return 0;
}
