// Deciphering on every vector path the processor offers against the portable one.
//
// Property: for any keys and any body (enciphered from the input and then damaged where the
// input says, or taken as it is), decipher_text gives the same text or the same failure at the
// same position on every path, and a body it accepts enciphers back to itself.
//
// Input: byte 0 the length of key 1 and byte 1 that of key 2 (1 to 32 each, any codes);
// bytes 2 and 3 a damage position (16 bits, modulo the body's length) and byte 4 the digit or
// character put there (none when it is 0); byte 5 bit 0: the rest is the body itself rather
// than a plain text to encipher; then the keys, then the rest.

#include "ForcedVectorPath.h"
#include "FuzzSupport.h"
#include "VectorPaths.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

using namespace kelvane;

namespace {

std::string outcome(std::string_view body, std::string_view key1, std::string_view key2)
{
    std::string out;
    try {
        Vornaldec::decipher_text(body, key1, key2, out);
        return "text " + out;
    } catch (const EngineError& e) {
        return "failure at " + std::to_string(e.position().value_or(0)) + " after " + out;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::size_t length1 = 1 + in.byte() % 32, length2 = 1 + in.byte() % 32;
    const std::uint16_t at = in.u16();
    const std::uint8_t damage = in.byte();
    const bool raw = in.byte() & 1;
    const std::string key1(in.take(length1)), key2(in.take(length2));
    if (key1.size() != length1 || key2.size() != length2)
        return 0;
    std::string body;
    if (raw)
        body = in.rest();
    else
        Vornalenc::encipher_text(in.rest(), key1, key2, body);
    if (damage != 0 && !body.empty())
        body[at % body.size()] = static_cast<char>(damage);

    std::string portable;
    {
        const test::ForcedVectorPath forced(detail::VectorPath::Portable);
        portable = outcome(body, key1, key2);
    }
    for (const detail::VectorPath path : detail::available_vector_paths()) {
        const test::ForcedVectorPath forced(path);
        FUZZ_CHECK(outcome(body, key1, key2) == portable,
                   "every vector path deciphers and fails as the portable one does");
    }
    if (portable.rfind("text ", 0) == 0) {
        std::string again;
        Vornalenc::encipher_text(std::string_view(portable).substr(5), key1, key2, again);
        FUZZ_CHECK(again == body, "an accepted body enciphers back to itself");
    }
    return 0;
}
