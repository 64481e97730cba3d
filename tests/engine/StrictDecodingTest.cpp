// A decryption under the wrong password, key size or packing, or of a damaged or short text,
// fails with the position of the first group that does not decode, and yields no text.

#include "EngineTestSupport.h"
#include "ForcedVectorPath.h"
#include "VectorPaths.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

using namespace kelvane;

namespace {

// Feeds decryption with texts it must refuse and checks the kind of failure, the position it
// reports and that no text comes out. Cipher texts are made with fixed seeds and damaged at a
// known place, so the expected position can be worked out: positions count from 1, a character
// that cannot stand there is reported at its own place, and a group of digits that does not decode
// at its first digit. The last test compares the outcome on each available vector path with the
// portable one.
const std::string fallback(default_fallback_password);
const KeySize& size256 = *key_size_by_bits(256);

// The fixed seed gives the same keys on each call, so the packed and the plain result stand for
// the same digits: 256 of header and 8 for each of 300 characters, 2656 together.
std::string cipher_text(bool packed)
{
    test::SeededRandom random(42);
    return Vornalenc::encrypt_text(test::all_codes_text(300), size256, "right", fallback, packed,
                                   random);
}

// Changes one digit into another: a 9 goes down to 8, as one up from it would be a colon. The text
// still holds only digits, so the expected failure is Mismatch, from decoding the group, and not
// NotEncrypted.
std::string bump_digit(std::string text, std::size_t index)
{
    text[index] = text[index] == '9' ? '8' : static_cast<char>(text[index] + 1);
    return text;
}

} // namespace

TEST(StrictDecoding, MismatchesAndDamageFailWithTheRightClassAndPosition)
{
    const std::string plain = cipher_text(false);
    const std::string packed = cipher_text(true);
    const std::uint64_t header = 256;
    struct Case {
        const char* name;
        std::string text;
        const KeySize* size;
        std::string password;
        bool packed;
        Failure failure;
        std::optional<std::uint64_t> position; // nullopt: anywhere
    };
    // The odd group in the body has its last digit changed at index 256 + 72 + 7 = 335 but is
    // reported at its first digit, position 329. The letter at index 276 is reported at its own
    // place, 277. A letter in the header wins over a wrong password, although whole key groups
    // stand before it. An empty text is NotEncrypted, while 255 good digits are TooShort.
    const std::vector<Case> cases{
        {"wrong password", plain, &size256, "wrong", false, Failure::Mismatch, std::nullopt},
        {"fallback instead of the password", plain, &size256, "", false, Failure::Mismatch,
         std::nullopt},
        {"smaller key size", plain, key_size_by_bits(128), "right", false, Failure::Mismatch,
         std::nullopt},
        {"larger key size", plain, key_size_by_bits(2048), "right", false, Failure::Mismatch,
         std::nullopt},
        {"packed text read as digits", packed, &size256, "right", false, Failure::NotEncrypted,
         std::nullopt},
        {"digit text read as packed", plain, &size256, "right", true, Failure::Mismatch,
         std::nullopt},
        {"odd group in the body", bump_digit(plain, header + 8 * 9 + 7), &size256, "right", false,
         Failure::Mismatch, header + 8 * 9 + 1},
        {"letter in the body", plain.substr(0, header + 20) + "x" + plain.substr(header + 21),
         &size256, "right", false, Failure::NotEncrypted, header + 21},
        {"letter in the header", plain.substr(0, 6) + "x" + plain.substr(7), &size256, "right",
         false, Failure::NotEncrypted, 7},
        {"letter in the header, wrong password", plain.substr(0, 6) + "x" + plain.substr(7),
         &size256, "wrong", false, Failure::NotEncrypted, 7},
        {"line break inside the body",
         plain.substr(0, header + 16) + "\r\n" + plain.substr(header + 16), &size256, "right",
         false, Failure::NotEncrypted, header + 17},
        {"blank before the last group",
         plain.substr(0, plain.size() - 8) + " " + plain.substr(plain.size() - 8), &size256,
         "right", false, Failure::NotEncrypted, plain.size() - 7},
        {"odd group in wrapped key 2", bump_digit(plain, 128 + 4 * 5 + 3), &size256, "right", false,
         Failure::Mismatch, 128 + 4 * 5 + 1},
        {"last group cut short", plain.substr(0, plain.size() - 3), &size256, "right", false,
         Failure::Mismatch, plain.size() - 8 + 1},
        {"text shorter than the header", plain.substr(0, 255), &size256, "right", false,
         Failure::TooShort, std::nullopt},
        {"empty text", "", &size256, "right", false, Failure::NotEncrypted, std::nullopt},
        {"empty packed text", "", &size256, "right", true, Failure::NotEncrypted, std::nullopt},
        {"line breaks only", "\r\n\n", &size256, "right", false, Failure::NotEncrypted,
         std::nullopt},
        {"line break after a packed text", packed + "\r\n", &size256, "right", true,
         Failure::Mismatch, std::nullopt},
        {"packed text shorter than the header", packed.substr(0, 40), &size256, "right", true,
         Failure::TooShort, std::nullopt},
    };
    for (const Case& c : cases) {
        try {
            const std::string text =
                Vornaldec::decrypt_text(c.text, *c.size, c.password, fallback, c.packed);
            ADD_FAILURE() << c.name << ": decrypted to " << text.size() << " characters";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.operation(), Operation::Decrypting) << c.name;
            EXPECT_EQ(e.failure(), c.failure) << c.name << ": " << e.description();
            if (c.position) {
                EXPECT_EQ(e.position(), c.position) << c.name;
            }
            // With a start of 0, rfind can match only at the very beginning, so this checks the
            // message's first line.
            EXPECT_EQ(e.message().rfind("Error while Decrypting.\r\n", 0), 0u) << c.name;
            if (c.failure == Failure::Mismatch) {
                EXPECT_NE(e.description().find("password, the key size or the compression "
                                               "choice does not match"),
                          std::string::npos)
                    << c.name;
                // A mismatch carries a position even where the row leaves the exact place open,
                // and the description has to show it.
                EXPECT_NE(e.description().find(std::to_string(*e.position())), std::string::npos);
            }
        }
    }
}

// Blanks, tabs, CR and LF after the last digit of a text that is not packed are not part of it,
// however the stream is cut into chunks; the same characters before a digit are refused where
// they stand.
TEST(StrictDecoding, BlanksAfterTheLastDigitAreNotPartOfTheText)
{
    test::SeededRandom random(5);
    const std::string document = "Dear reader,\r\nthe end.\r\n";
    const std::string cipher =
        Vornalenc::encrypt_text(document, size256, "right", fallback, false, random);
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::uint64_t> refusedAt; // nullopt: decrypts to the document
    };
    // The cipher text has 256 + 8 * 24 = 448 digits. When something else follows the blanks, the
    // position is that of the first blank, 449, not of the digit or letter after them.
    const std::vector<Case> cases{
        {"LF", cipher + "\n", std::nullopt},
        {"CR LF", cipher + "\r\n", std::nullopt},
        {"blanks, tabs and line breaks", cipher + " \t\r\n \n\n", std::nullopt},
        {"digit after the blanks", cipher + "\r\n\r\n1", cipher.size() + 1},
        {"letter after the blanks", cipher + " \tx", cipher.size() + 1},
    };
    // Whether a blank is allowed shows only when the next other character or the end arrives,
    // perhaps in a later chunk. Chunks of 1 part the two each time; the first chunk of 263 ends
    // one digit short of the first body group.
    for (const Case& c : cases)
        for (const std::size_t chunk :
             {std::size_t(1), std::size_t(3), std::size_t(263), c.text.size()}) {
            Vornaldec::Decryptor decryptor(size256, "right", fallback, false);
            std::string out;
            try {
                for (std::size_t at = 0; at < c.text.size(); at += chunk)
                    decryptor.update(std::string_view(c.text).substr(at, chunk), out);
                decryptor.finish(out);
                EXPECT_FALSE(c.refusedAt) << c.name << ", chunks of " << chunk;
                EXPECT_EQ(out, document) << c.name << ", chunks of " << chunk;
            } catch (const EngineError& e) {
                EXPECT_EQ(e.failure(), Failure::NotEncrypted) << c.name << ", chunks of " << chunk;
                EXPECT_EQ(e.position(), c.refusedAt) << c.name << ", chunks of " << chunk;
                EXPECT_NE(e.description().find("not an encrypted text"), std::string::npos);
            }
        }
    EXPECT_EQ(Vornaldec::decrypt_text(cipher + "\r\n", size256, "right", fallback, false),
              document);
}

TEST(StrictDecoding, NotAnEncryptedTextNamesTheCharacterAndItsPosition)
{
    try {
        // Nine characters are far fewer than the 64 digits of the header, yet the blank is
        // reported and not the length.
        Vornaldec::decrypt_text("1234 5678", *key_size_by_bits(64), "pw", fallback, false);
        FAIL() << "decrypted";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.failure(), Failure::NotEncrypted);
        EXPECT_EQ(e.position(), 5u);
        EXPECT_EQ(e.character(), ' ');
        EXPECT_EQ(e.message(), "Error while Decrypting.\r\nThis is not an encrypted text: "
                               "position 5 holds a blank, where a digit must stand.");
    }
}

TEST(StrictDecoding, AStreamedFailureAddsNothingFromTheFailingChunk)
{
    const std::string plain = cipher_text(false);
    const std::string damaged = bump_digit(plain, plain.size() - 1);
    Vornaldec::Decryptor decryptor(size256, "right", fallback, false);
    std::string out;
    // The header and 80 digits, ten whole groups, so ten characters come out at once.
    decryptor.update(std::string_view(damaged).substr(0, 256 + 80), out);
    EXPECT_EQ(out.size(), 10u);
    // This chunk holds 290 groups and only the last is damaged. The 289 good ones before it must
    // not reach out either, so its size stays at 10.
    EXPECT_THROW(decryptor.update(std::string_view(damaged).substr(256 + 80), out), EngineError);
    EXPECT_EQ(out.size(), 10u);
}

TEST(StrictDecoding, AWrongPasswordCharacterFailsWhereItsKeyCharacterIsFirstUsed)
{
    // "rightX" agrees with "right" on the first five key characters only; the sixth is wrapped
    // with 'r' (114) and unwrapped with 'X' (88), which gives no code at all.
    const std::string plain = cipher_text(false);
    try {
        Vornaldec::decrypt_text(plain, size256, "rightX", fallback, false);
        FAIL() << "decrypted with a wrong password";
    } catch (const EngineError& e) {
        // The first five key characters take 4 digits each and decode, so the sixth group begins
        // at position 21.
        EXPECT_EQ(e.position(), 4 * 5 + 1u);
    }
}

TEST(StrictDecoding, RandomTextsNeverDecode)
{
    std::mt19937 gen(17);
    std::uniform_int_distribution<int> digit('0', '9'), byte(0, 255);
    // Lengths fall on both sides of the 2048 digits that a 2048-bit header takes.
    std::uniform_int_distribution<std::size_t> length(0, 3000);
    for (int round = 0; round < 100; ++round) {
        std::string text(length(gen), '0');
        // Odd rounds give digits only, which pass as characters and must be refused for their
        // length or their groups; even rounds give arbitrary bytes.
        for (char& c : text)
            c = static_cast<char>(round % 2 ? digit(gen) : byte(gen));
        for (const KeySize& size : key_sizes)
            for (const bool packed : {false, true})
                EXPECT_THROW(Vornaldec::decrypt_text(text, size, "pw", fallback, packed),
                             EngineError)
                    << "round " << round << ", " << size.caption << (packed ? " packed" : "");
    }
}

TEST(StrictDecoding, EveryVectorPathDecodesAndFailsAlike)
{
    // The outcome of a decryption: the text, or the failure's class and position.
    const auto outcome = [](const std::string& text, const KeySize& size, bool packed) {
        try {
            // The leading word keeps a decrypted text from passing for a failure. Positions start
            // at 1, so 0 is free to mean none.
            return "text " + Vornaldec::decrypt_text(text, size, "right", fallback, packed);
        } catch (const EngineError& e) {
            return "failure " + std::to_string(static_cast<int>(e.failure())) + " at " +
                   std::to_string(e.position().value_or(0));
        }
    };
    std::vector<std::tuple<std::string, std::string, const KeySize*, bool>> cases;
    for (const int bits : {64, 2048}) {
        // A reference, so &size in the rows below is the pointer key_size_by_bits returned and not
        // the address of a loop variable.
        const KeySize& size = *key_size_by_bits(bits);
        test::SeededRandom random(bits);
        const std::string plain = test::all_codes_text(1000);
        const std::string digits =
            Vornalenc::encrypt_text(plain, size, "right", fallback, false, random);
        const std::size_t body = static_cast<std::size_t>(size.header_length());
        const std::string name = std::to_string(bits) + " bit";
        cases.emplace_back(name, digits, &size, false);
        cases.emplace_back(name + " packed", Vornalenc::pack(digits), &size, true);
        // Damage at every place of a batch of eight groups, and beyond the whole batches.
        for (const std::size_t group : {0, 1, 3, 7, 8, 13, 63, 500, 998, 999})
            for (const std::size_t digit : {0, 5, 7}) {
                // At 64 bits, group 13 and digit 5 give index 64 + 104 + 5 = 173.
                const std::size_t at = body + 8 * group + digit;
                const std::string where =
                    name + ", group " + std::to_string(group) + " digit " + std::to_string(digit);
                cases.emplace_back(where + " bumped", bump_digit(digits, at), &size, false);
                std::string letter = digits;
                letter[at] = 'x';
                cases.emplace_back(where + " a letter", letter, &size, false);
            }
        cases.emplace_back(name + " cut short", digits.substr(0, digits.size() - 3), &size, false);
        // The digits are intact but read with another header length: 128 bits in place of 64, 1600
        // in place of 2048.
        cases.emplace_back(name + " wrong size", digits, key_size_by_bits(bits == 64 ? 128 : 1600),
                           false);
    }
    for (const auto& [name, text, size, packed] : cases) {
        std::string portable;
        {
            // The inner block ends the life of forced before the loop makes its own, so the two
            // never overlap.
            const test::ForcedVectorPath forced(detail::VectorPath::Portable);
            portable = outcome(text, *size, packed);
        }
        for (const detail::VectorPath path : detail::available_vector_paths()) {
            const test::ForcedVectorPath forced(path);
            // Refusing the text is not enough: a path must also report the same failure at the
            // same position.
            EXPECT_EQ(outcome(text, *size, packed), portable)
                << name << ", path " << static_cast<int>(path);
        }
    }
}
