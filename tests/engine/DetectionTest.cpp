// detect(): the key size and packing under which a text decodes, also from its first part.

#include "EngineTestSupport.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kelvane;
using Vornaldec::Choice;

namespace {
// Checks that detect() returns the list of size and packing pairs under which a cipher text
// decodes with a given password, and an empty list when there are none. The texts come from
// encrypt_text with seeded key draws, so a failing case can be run again. Whole texts must give
// one exact answer, while cut texts depend on the last argument, which says whether the text is
// complete.
const std::string fallback(default_fallback_password);
}

TEST(Detection, FindsExactlyTheChoiceUsedForEveryChoice)
{
    const std::string plain = test::all_codes_text(400);
    for (const KeySize& size : key_sizes)
        for (const bool packed : {false, true}) {
            test::SeededRandom random(static_cast<std::uint64_t>(size.n) * 2 + packed);
            const std::string cipher =
                Vornalenc::encrypt_text(plain, size, "pw", fallback, packed, random);
            // Comparing the whole list also catches a second choice that decodes by accident.
            const std::vector<Choice> expected{{size, packed}};
            EXPECT_EQ(Vornaldec::detect(cipher, "pw", fallback), expected)
                << size.caption << (packed ? " packed" : "");
            EXPECT_TRUE(Vornaldec::detect(cipher, "wrong", fallback).empty()) << size.caption;
        }
}

TEST(Detection, APrefixKeepsTheRightChoiceAndDropsThoseThatAlreadyFail)
{
    test::SeededRandom random(5);
    const KeySize& size = *key_size_by_bits(512);
    const std::string cipher =
        Vornalenc::encrypt_text(test::all_codes_text(3000), size, "pw", fallback, true, random);
    const Choice right{size, true};
    for (const std::size_t cut : {std::size_t{100}, std::size_t{300}, std::size_t{1001}}) {
        const std::string_view prefix = std::string_view(cipher).substr(0, cut);
        const std::vector<Choice> found = Vornaldec::detect(prefix, "pw", fallback, false);
        // Membership is enough here, since so short a prefix may leave other choices standing.
        EXPECT_NE(std::find(found.begin(), found.end(), right), found.end()) << cut;
        EXPECT_TRUE(Vornaldec::detect(prefix, "wrong", fallback, false).empty()) << cut;
    }
    // A prefix that ends inside a group: fine as a prefix, cut short as a whole text.
    std::size_t cut = 1001;
    // 512 is a multiple of 8, so taking it off leaves the remainder unchanged. A further byte adds
    // at most three digits, and the loop stops once they end inside a group of eight.
    while ((Vornaldec::unpack(cipher.substr(0, cut)).size() - 512) % 8 == 0)
        ++cut;
    const std::string prefix = cipher.substr(0, cut);
    EXPECT_EQ(Vornaldec::detect(prefix, "pw", fallback, false), std::vector<Choice>{right});
    EXPECT_TRUE(Vornaldec::detect(prefix, "pw", fallback, true).empty());
}

TEST(Detection, AnEmptyOrForeignTextDecodesUnderNothing)
{
    EXPECT_TRUE(Vornaldec::detect("", "pw", fallback).empty());
    // Unpacking turns any bytes into digits, 'D' into 68, so the packed reading must fail on its
    // digits and not on the letters.
    EXPECT_TRUE(Vornaldec::detect("Dear Sir, this is a plain letter.\r\n", "pw", fallback).empty());
}
