// Whole-text and streamed encryption and decryption at every key size, packed and not.

#include "EngineTestSupport.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <gtest/gtest.h>

using namespace kelvane;

namespace {

// Encrypts known texts and checks that decryption returns them, through the one-call functions and
// through the Encryptor and Decryptor fed chunk by chunk. The keys are drawn from the random
// source, so two cipher texts can be compared character for character only when each encryption
// gets its own generator started from the same seed. The parameterised tests take key size and
// packing from this struct; the later ones check the header's layout, long texts and the join of
// header and body.
struct RoundTripCase {
    KeySize size;
    bool packed;
};

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so key size
// and packing both go in: 64 bits packed gives bits64_packed.
std::string name_of(const testing::TestParamInfo<RoundTripCase>& info)
{
    return "bits" + std::to_string(info.param.size.bits) +
           (info.param.packed ? "_packed" : "_plain");
}

std::vector<RoundTripCase> every_choice()
{
    std::vector<RoundTripCase> cases;
    for (const KeySize& size : key_sizes)
        for (const bool packed : {false, true})
            cases.push_back({size, packed});
    return cases;
}

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

const std::string password = "Secret pass";
const std::string fallback(default_fallback_password);

} // namespace

TEST_P(RoundTrip, EveryCodeComesBackWholeAndStreamed)
{
    const auto [size, packed] = GetParam();
    const std::string plain = test::all_codes_text(700); // more than one run of 600 groups
    test::SeededRandom random(size.n);
    const std::string cipher =
        Vornalenc::encrypt_text(plain, size, password, fallback, packed, random);
    if (!packed) {
        // Without packing each character takes 8 digits after the header: at 64 bits that is 64 +
        // 8 * 700 = 5664.
        EXPECT_EQ(cipher.size(), static_cast<std::size_t>(size.header_length()) + 8 * plain.size());
        EXPECT_EQ(cipher.find_first_not_of("0123456789"), std::string::npos);
    } else {
        EXPECT_EQ(Vornalenc::pack(Vornaldec::unpack(cipher)), cipher);
    }
    EXPECT_EQ(Vornaldec::decrypt_text(cipher, size, password, fallback, packed), plain);

    // Chunks of 1 split every group, 7 shifts the cuts against the groups of 8 digits, and 4801 is
    // one digit past 600 groups.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4801}}) {
        // A fresh generator with the seed used above; carrying one on would draw other keys and
        // change the cipher text.
        test::SeededRandom same(size.n);
        Vornalenc::Encryptor encryptor(size, password, fallback, packed, same);
        std::string streamed;
        for (std::size_t i = 0; i < plain.size(); i += chunk)
            encryptor.update(std::string_view(plain).substr(i, chunk), streamed);
        encryptor.finish(streamed);
        ASSERT_EQ(streamed, cipher) << "encrypted in chunks of " << chunk;

        Vornaldec::Decryptor decryptor(size, password, fallback, packed);
        std::string back;
        for (std::size_t i = 0; i < cipher.size(); i += chunk)
            decryptor.update(std::string_view(cipher).substr(i, chunk), back);
        decryptor.finish(back);
        ASSERT_EQ(back, plain) << "decrypted in chunks of " << chunk;
    }
}

TEST_P(RoundTrip, EmptyDocumentIsTheHeaderAlone)
{
    const auto [size, packed] = GetParam();
    SystemRandom random;
    const std::string cipher = Vornalenc::encrypt_text("", size, " ", fallback, packed, random);
    const std::string digits = packed ? Vornaldec::unpack(cipher) : cipher;
    EXPECT_EQ(digits.size(), static_cast<std::size_t>(size.header_length()));
    // Encrypted under a single blank, decrypted under an empty password: the header decodes only
    // if both lead to the same password, the fallback.
    EXPECT_EQ(Vornaldec::decrypt_text(cipher, size, "", fallback, packed), "");
}

INSTANTIATE_TEST_SUITE_P(EveryChoice, RoundTrip, testing::ValuesIn(every_choice()), name_of);

TEST(RoundTripKeys, BothKeysAreFreshRawKeysUnderThePassword)
{
    test::SeededRandom random(3);
    const KeySize& size = key_sizes[1];
    const std::string cipher = Vornalenc::encrypt_text("x", size, "pw", fallback, false, random);
    // The header is two wrapped keys of equal length: key 1 starts at index 0, key 2 at w, the
    // body at 2 * w.
    const std::size_t w = static_cast<std::size_t>(size.wrapped_length());
    const std::string key1 = Vornaldec::unwrap_key(cipher.substr(0, w), "pw", fallback);
    const std::string key2 = Vornaldec::unwrap_key(cipher.substr(w, w), "pw", fallback);
    EXPECT_TRUE(test::has_raw_key_shape(key1, 16));
    EXPECT_TRUE(test::has_raw_key_shape(key2, 16));
    EXPECT_NE(key1, key2);
    std::string body;
    // Enciphering again with the keys taken out of the header must give the same body, so it
    // depends on nothing but the text and these two keys.
    Vornalenc::encipher_text("x", key1, key2, body);
    EXPECT_EQ(cipher.substr(2 * w), body);
}

TEST(RoundTripLarge, PackedTextsLongerThanTheInternalPiecesComeBack)
{
    // 100,000 characters: past the 64 Ki characters enciphered at a time on the way to the
    // packer, and a packed text past the 256 KiB unpacked at a time.
    const std::string plain = test::all_codes_text(100000);
    test::SeededRandom random(77);
    const KeySize& size = *key_size_by_bits(2048);
    const std::string cipher =
        Vornalenc::encrypt_text(plain, size, password, fallback, true, random);
    // Guards the premise: a shorter packed text would not need a second piece when unpacked.
    ASSERT_GT(cipher.size(), 256u * 1024);
    EXPECT_EQ(Vornaldec::unpack(cipher).size(), 2048 + 8 * plain.size());
    EXPECT_EQ(Vornaldec::decrypt_text(cipher, size, password, fallback, true), plain);
}

TEST(RoundTripPacked, PackedEncryptionIsThePackingOfTheDigitsAtEveryJoin)
{
    // Many key pairs and short texts: the header's last digits join the body's first in every
    // way, and the text ends wherever the packing can stand in a cipher group.
    const std::string plain = test::all_codes_text(300);
    for (const KeySize& size : key_sizes)
        for (std::uint64_t seed = 0; seed < 24; ++seed)
            for (const std::size_t length : {0, 1, 2, 9, 300}) {
                // The start moves with the seed, and substr stops at the end of plain: seed 23
                // with length 300 gives 277 characters.
                const std::string_view text = std::string_view(plain).substr(seed, length);
                test::SeededRandom random(seed), same(seed), again(seed);
                const std::string digits =
                    Vornalenc::encrypt_text(text, size, password, fallback, false, random);
                const std::string packed =
                    Vornalenc::encrypt_text(text, size, password, fallback, true, same);
                ASSERT_EQ(packed, Vornalenc::pack(digits))
                    << size.caption << ", seed " << seed << ", " << length << " characters";
                Vornalenc::Encryptor encryptor(size, password, fallback, true, again);
                std::string streamed;
                // An empty text makes no call to update, so finish alone must then write the
                // header.
                for (std::size_t i = 0; i < text.size(); ++i)
                    encryptor.update(text.substr(i, 1), streamed);
                encryptor.finish(streamed);
                ASSERT_EQ(streamed, packed) << size.caption << ", seed " << seed << ", one by one";
            }
}
