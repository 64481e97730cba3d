// The cipher's arithmetic: the worked example, the width of every group, the positions of the
// key characters, key wrapping and the runs in which output is appended.

#include "EngineTestSupport.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kelvane;

namespace {

// Holds the cipher's two layers to their arithmetic: the text layer, where a character becomes an
// eight-digit group, and the wrapping layer, where a key character becomes a four-digit one.
// Expected numbers are worked out here from the formulas, apart from the engine, so an error
// shared by both directions still shows; results then go back through the inverse call. Failure
// positions count from 1 and name the first digit of the group at fault. The tests share constants
// but no changing state.
const std::string key_alphabet = "-0123456789";

// The group of one character straight from the formulas, positions p1, p2, q2 counted from 1.
long reference_group(std::string_view doc, std::size_t k, std::string_view key1,
                     std::string_view key2)
{
    const auto code = [](std::string_view s, std::size_t pos) {
        // Read through unsigned char, so that code 255 counts as 255 and not as -1 where char is
        // signed.
        return static_cast<long>(static_cast<unsigned char>(s[pos - 1]));
    };
    const std::size_t p1 = (k - 1) % key1.size() + 1;
    const std::size_t p2 = (k - 1) % key2.size() + 1;
    // The last character of key 2 pairs with the first: "3-" gives the pairs (3, -) and then (-,
    // 3).
    const std::size_t q2 = p2 == key2.size() ? 1 : p2 + 1;
    const long s = 19 * code(key1, p1) - (code(doc, k) + 499) + 1001;
    const long t = 27 * code(key2, p2) - (code(key2, q2) + 231) + 1083;
    // The factor 2 keeps each group even, which the damage test below relies on.
    return 2 * s * t + 10000000;
}

} // namespace

TEST(Cipher, WorkedExampleEnciphersAndDeciphers)
{
    std::string body;
    // s = 19 x 55 - (97 + 499) + 1001 = 1450 and t = 27 x 51 - (45 + 231) + 1083 = 2184, so the
    // group is 2 x 1450 x 2184 + 10000000.
    Vornalenc::encipher_text("a", "7", "3-", body);
    EXPECT_EQ(body, "16333600");
    std::string plain;
    Vornaldec::decipher_text(body, "7", "3-", plain);
    EXPECT_EQ(plain, "a");
}

TEST(Cipher, EveryCodeAndKeyCharacterGivesEightDigitsAndComesBack)
{
    std::string doc; // each code twice, so that key 2 is used both ways round
    for (int c = 0; c < 256; ++c)
        doc.append(2, static_cast<char>(c));
    long lowest = 99999999, highest = 0;
    for (const char k1 : key_alphabet)
        for (const char k2 : key_alphabet)
            for (const char k3 : key_alphabet) {
                const std::string key1(1, k1), key2{k2, k3};
                std::string body;
                Vornalenc::encipher_text(doc, key1, key2, body);
                ASSERT_EQ(body.size(), 8 * doc.size());
                for (std::size_t g = 0; g < body.size(); g += 8) {
                    const long value = std::stol(body.substr(g, 8));
                    lowest = std::min(lowest, value);
                    highest = std::max(highest, value);
                }
                std::string back;
                Vornaldec::decipher_text(body, key1, key2, back);
                ASSERT_EQ(back, doc) << key1 << key2;
            }
    // The lowest group comes from key 1 '-', code 255 and key 2 "-9": 2 x 1102 x 2010 + 10000000.
    // The highest comes from '9', code 0 and "9-": 2 x 1585 x 2346 + 10000000. Both have eight
    // digits, so no group needs padding.
    EXPECT_EQ(lowest, 14430040);
    EXPECT_EQ(highest, 17436820);
}

TEST(Cipher, GroupsFollowTheKeyPositionsForAnyKeyLengths)
{
    const std::string doc = test::all_codes_text(2500);
    struct Keys {
        std::string key1, key2;
    };
    const std::vector<Keys> cases{
        {"1234-567", "-9876543"},                       // N = 8: one table row per position
        {std::string(256, '7'), std::string(256, '3')}, // largest size
        {"12345", "-987"},                              // different lengths: period 20
        {std::string(1000, '5') + "1", std::string(999, '2') + "-"}, // period too long for a table
    };
    for (const Keys& keys : cases) {
        // Text already in the output must stay in front: encipher_text appends, so the groups
        // start at offset 6 and decipher_text gets the view behind the prefix.
        std::string body = "prefix";
        Vornalenc::encipher_text(doc, keys.key1, keys.key2, body);
        ASSERT_EQ(body.size(), 6 + 8 * doc.size());
        for (std::size_t k = 1; k <= doc.size(); ++k)
            ASSERT_EQ(std::stol(body.substr(6 + 8 * (k - 1), 8)),
                      reference_group(doc, k, keys.key1, keys.key2))
                << "character " << k << " with key lengths " << keys.key1.size() << ", "
                << keys.key2.size();
        std::string plain;
        Vornaldec::decipher_text(std::string_view(body).substr(6), keys.key1, keys.key2, plain);
        EXPECT_EQ(plain, doc);
    }
}

TEST(Cipher, DecipherKeepsTheCompletedRunsOfFourThousandEightHundredAfterAFailure)
{
    const std::string doc = test::all_codes_text(10000);
    std::string body;
    Vornalenc::encipher_text(doc, "1234-567", "-9876543", body);
    for (const std::size_t bad :
         {std::size_t{0}, std::size_t{4799}, std::size_t{4800}, std::size_t{9700}}) {
        std::string damaged = body;
        // One step up or down leaves a digit in place but makes the even group odd, and no
        // character enciphers to an odd group.
        damaged[8 * bad + 7] = damaged[8 * bad + 7] == '9' ? '8' : damaged[8 * bad + 7] + 1;
        std::string out = "kept";
        try {
            Vornaldec::decipher_text(damaged, "1234-567", "-9876543", out);
            FAIL() << "a damaged group decoded";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.operation(), Operation::Decrypting);
            EXPECT_EQ(e.failure(), Failure::Mismatch);
            EXPECT_EQ(e.position(), 8 * bad + 1);
        }
        // Output grows by whole runs of 4800 characters: bad index 4799 keeps nothing, 4800 keeps
        // 4800 and 9700 keeps 9600. Text that was in the output before the call stays in each
        // case.
        const std::size_t kept = bad / 4800 * 4800;
        EXPECT_EQ(out, "kept" + doc.substr(0, kept)) << "bad group " << bad + 1;
    }
}

TEST(Cipher, EmptyInputsGiveEmptyOutputs)
{
    std::string out;
    // Empty keys are accepted while there is nothing to work on; the last line shows that a body
    // with an empty key 1 throws.
    Vornalenc::encipher_text("", "", "", out);
    Vornaldec::decipher_text("", "", "", out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Vornalenc::wrap_key("", "pw", "fb"), "");
    EXPECT_EQ(Vornaldec::unwrap_key("", "pw", "fb"), "");
    EXPECT_THROW(Vornaldec::decipher_text("16333600", "", "3-", out), EngineError);
}

TEST(Wrapping, EveryPasswordCodeAndKeyCharacterGivesFourDigits)
{
    int lowest = 9999, highest = 0;
    for (int p = 0; p < 256; ++p) {
        const std::string password(2, static_cast<char>(p)); // two blanks are no fallback
        const std::string key = key_alphabet;
        const std::string wrapped = Vornalenc::wrap_key(key, password, "fb");
        ASSERT_EQ(wrapped.size(), 4 * key.size());
        for (std::size_t g = 0; g < wrapped.size(); g += 4) {
            const int value = std::stoi(wrapped.substr(g, 4));
            // Code 0 with '9' gives 0 - 114 + 1526 = 1412 and code 255 with '-' gives 5100 - 90 +
            // 1526 = 6536, the two ends checked below.
            EXPECT_EQ(value, 20 * p - 2 * key[g / 4] + 1526);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    EXPECT_EQ(lowest, 1412);
    EXPECT_EQ(highest, 6536);
}

TEST(Wrapping, FallbackStandsInForAnEmptyOrOneBlankPasswordOnly)
{
    const std::string key = "1234-567";
    const std::string fallback(default_fallback_password);
    EXPECT_EQ(effective_password("", fallback), fallback);
    EXPECT_EQ(effective_password(" ", fallback), fallback);
    EXPECT_EQ(effective_password("  ", fallback), "  ");
    EXPECT_EQ(effective_password("x", fallback), "x");

    const std::string with_fallback = Vornalenc::wrap_key(key, fallback, "other");
    EXPECT_EQ(Vornalenc::wrap_key(key, "", fallback), with_fallback);
    EXPECT_EQ(Vornalenc::wrap_key(key, " ", fallback), with_fallback);
    // Two blanks are a password of their own, so changing the fallback must not change the result.
    EXPECT_EQ(Vornalenc::wrap_key(key, "  ", fallback), Vornalenc::wrap_key(key, "  ", "other"));
    EXPECT_NE(Vornalenc::wrap_key(key, "  ", fallback), with_fallback);
    EXPECT_EQ(Vornaldec::unwrap_key(with_fallback, " ", fallback), key);
}

TEST(Wrapping, PasswordRepeatsFromItsFirstCharacterAndStopsAtTheKeyLength)
{
    const std::string key = "1234-567";
    EXPECT_EQ(Vornalenc::wrap_key(key, "q", "fb"), Vornalenc::wrap_key(key, "qqqqqqqq", "fb"));
    EXPECT_EQ(Vornalenc::wrap_key(key, "abc", "fb"), Vornalenc::wrap_key(key, "abcabcab", "fb"));
    // The eight key characters take a to h, which leaves XYZ without effect.
    EXPECT_EQ(Vornalenc::wrap_key(key, "abcdefghXYZ", "fb"),
              Vornalenc::wrap_key(key, "abcdefgh", "fb"));
    EXPECT_EQ(Vornaldec::unwrap_key(Vornalenc::wrap_key(key, "abc", "fb"), "abc", "fb"), key);
}

TEST(Wrapping, UnwrappingFailsWhereTheResultIsNoRawKey)
{
    const std::string key = "1234-567";
    const std::string wrapped = Vornalenc::wrap_key(key, "password", "fb");
    struct Case {
        const char* name;
        std::string wrapped;
        std::string password;
        std::uint64_t position;
    };
    std::string letter = wrapped;
    letter[9] = 'x';
    std::string odd = wrapped;
    // Group 4 is 20 x 115 - 2 x 52 + 1526 = 3722; raised to 3723 it would stand for key code 51.5.
    odd[15] = odd[15] == '9' ? '8' : odd[15] + 1;
    // Positions are those of the group where unwrapping stops. In the last case twenty digits are
    // five whole groups and give "1234-": the second key group starts at key character 5, so at
    // wrapped position 17.
    const std::vector<Case> cases{
        // 'p' one less moves key character 1 ('1') ten codes down, off the digits.
        {"another password character", wrapped, "oassword", 1},
        {"a group that is not a number", letter, "password", 9},
        {"an odd value, so no whole code", odd, "password", 13},
        {"a cut-off group", wrapped.substr(0, 30), "password", 29},
        {"a key that stops inside a group", wrapped.substr(0, 20), "password", 17},
    };
    for (const Case& c : cases) {
        try {
            Vornaldec::unwrap_key(c.wrapped, c.password, "fb");
            ADD_FAILURE() << c.name << ": unwrapped";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.failure(), Failure::Mismatch) << c.name;
            EXPECT_EQ(e.position(), c.position) << c.name;
            EXPECT_EQ(e.message().rfind("Error while Decrypting.\r\n", 0), 0u) << c.name;
        }
    }
}
