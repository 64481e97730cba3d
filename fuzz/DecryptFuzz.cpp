// Strict decryption of arbitrary text, at every key size, packed and unpacked.
//
// Property: decrypt_text either throws EngineError or accepts; what it accepts has one plain
// character per eight body digits, and enciphering that plain text again with the keys the
// header unwraps to gives the body back digit for digit (an accepted group decodes exactly).
// The streaming Decryptor, fed in two pieces, agrees with the whole-text call.
//
// Input: byte 0 picks the key size (low three bits, modulo 7) and packing (bit 3); byte 1 is
// where the streaming run splits the text; the rest is the cipher text. Password "fuzz".

#include "FuzzSupport.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

using namespace kelvane;

namespace {
constexpr std::string_view password = "fuzz";
constexpr std::string_view fallback = default_fallback_password;

std::optional<std::string> streamed(std::string_view text, const KeySize& size, bool packed,
                                    std::size_t split)
{
    try {
        Vornaldec::Decryptor decryptor(size, password, fallback, packed);
        std::string out;
        split = std::min(split, text.size());
        decryptor.update(text.substr(0, split), out);
        decryptor.update(text.substr(split), out);
        decryptor.finish(out);
        return out;
    } catch (const EngineError&) {
        return std::nullopt;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const fuzz::CipherChoice choice = fuzz::cipherChoice(in.byte());
    const KeySize& keySize = choice.size;
    const bool packed = choice.packed;
    const std::size_t split = in.byte() * 37u;
    const std::string_view cipher = in.rest();

    std::optional<std::string> plain;
    try {
        plain = Vornaldec::decrypt_text(cipher, keySize, password, fallback, packed);
    } catch (const EngineError&) {
    }
    FUZZ_CHECK(streamed(cipher, keySize, packed, split) == plain,
               "the streaming decryption agrees with the whole-text one");
    if (!plain)
        return 0;

    const std::string digits = packed ? Vornaldec::unpack(cipher) : std::string(cipher);
    const std::size_t header = std::size_t(keySize.header_length());
    const std::size_t wrapped = std::size_t(keySize.wrapped_length());
    FUZZ_CHECK(digits.size() >= header, "an accepted text holds the whole header");
    const std::string_view body = std::string_view(digits).substr(header);
    FUZZ_CHECK(body.size() % 8 == 0, "an accepted body is whole groups");
    FUZZ_CHECK(plain->size() == body.size() / 8, "one plain character per group");

    const std::string key1 =
        Vornaldec::unwrap_key(std::string_view(digits).substr(0, wrapped), password, fallback);
    const std::string key2 = Vornaldec::unwrap_key(
        std::string_view(digits).substr(wrapped, wrapped), password, fallback);
    std::string again;
    Vornalenc::encipher_text(*plain, key1, key2, again);
    FUZZ_CHECK(again == body, "the accepted plain text enciphers back to the body");
    return 0;
}
