// Encryption and decryption of arbitrary text.
//
// Property: encrypt_text with any password, key size and packing gives a text that
// decrypt_text turns back into the input exactly, whose unpacked form is 8N + 8 * length
// digits, and under which detect() lists the choice used. The streaming Encryptor, drawing the
// same numbers and fed in two pieces, writes the same text.
//
// Input: byte 0 picks the key size (modulo 7) and packing (bit 3); byte 1 the password length
// (0 to 15, so the empty and one-blank fallback cases come up), then the password, then the
// split point of the streaming run (one byte), then the plain text.

#include "FuzzSupport.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <algorithm>

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::string_view fallback = default_fallback_password;
    fuzz::Input in(data, size);
    const fuzz::CipherChoice choice = fuzz::cipherChoice(in.byte());
    const KeySize& keySize = choice.size;
    const bool packed = choice.packed;
    const std::string password(in.take(in.byte() & 15));
    const std::size_t split = in.byte();
    const std::string_view plain = in.rest();
    const std::uint64_t seed = fuzz::seedOf({reinterpret_cast<const char*>(data), size});

    fuzz::SeededRandom random(seed);
    const std::string cipher =
        Vornalenc::encrypt_text(plain, keySize, password, fallback, packed, random);

    const std::string digits = packed ? Vornaldec::unpack(cipher) : cipher;
    FUZZ_CHECK(fuzz::isDigits(digits), "the cipher text is digits once unpacked");
    FUZZ_CHECK(digits.size() == std::size_t(keySize.header_length()) + 8 * plain.size(),
               "8N header digits and eight per character");
    if (packed)
        FUZZ_CHECK(Vornalenc::pack(digits) == cipher, "packed on the fly as pack() packs");
    FUZZ_CHECK(Vornaldec::decrypt_text(cipher, keySize, password, fallback, packed) == plain,
               "decryption gives the plain text back");

    if (plain.size() <= 256) { // detection decodes the whole text once per candidate
        const std::vector<Vornaldec::Choice> found = Vornaldec::detect(cipher, password, fallback);
        FUZZ_CHECK(std::find(found.begin(), found.end(), Vornaldec::Choice{keySize, packed}) !=
                       found.end(),
                   "detection lists the choice used");
    }

    fuzz::SeededRandom sameDraws(seed);
    Vornalenc::Encryptor encryptor(keySize, password, fallback, packed, sameDraws);
    std::string streamed;
    const std::size_t cut = std::min(split, plain.size());
    encryptor.update(plain.substr(0, cut), streamed);
    encryptor.update(plain.substr(cut), streamed);
    encryptor.finish(streamed);
    FUZZ_CHECK(streamed == cipher, "the streaming encryption writes the same text");
    return 0;
}
