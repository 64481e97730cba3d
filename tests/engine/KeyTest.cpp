// make_key: the terms from the decimal text of each draw, and the shape of every key.

#include "EngineTestSupport.h"
#include "Vornalenc.h"

#include <gtest/gtest.h>

using namespace kelvane;
using test::draw_of;

TEST(MakeKey, TermsComeFromTheTailAndMiddleOfEachDrawsText)
{
    test::ScriptedRandom random({
        // Group 1, attempt 1: only c = middle("0.375") = 375, three characters, refused.
        draw_of(0),
        draw_of(0),
        draw_of(0.375),
        draw_of(0),
        draw_of(0),
        // Attempt 2: a = 3 x .5 = 1.5 -> 2, b = 99 x 75, c keeps 375 (middle("0") is no number),
        // d = 103 x 25, e = (.5 -> 0) x 5: 2 + 7425 + 375 - 2575 + 0 = 5227.
        draw_of(0.5),
        draw_of(0.75),
        draw_of(0),
        draw_of(0.125),
        draw_of(0.5),
        // Group 2 starts from zero terms: 225 + (49.5 -> 50) + 937 - 2575 + 375 = -988.
        draw_of(0.75),
        draw_of(0.5),
        draw_of(0.9375),
        draw_of(0.0625),
        draw_of(0.75),
    });
    EXPECT_EQ(Vornalenc::make_key(8, random), "5227-988");
    EXPECT_EQ(random.used(), 15u);
}

TEST(MakeKey, SystemKeysHaveTheRawKeyShapeAndSpreadOverBothRanges)
{
    SystemRandom random;
    int negative = 0, positive = 0;
    for (const KeySize& size : key_sizes)
        for (int i = 0; i < 40; ++i) {
            const std::string key = Vornalenc::make_key(size.n, random);
            ASSERT_TRUE(test::has_raw_key_shape(key, static_cast<std::size_t>(size.n))) << key;
            for (std::size_t g = 0; g < key.size(); g += 4)
                (key[g] == '-' ? negative : positive) += 1;
        }
    EXPECT_GT(negative, 100);
    EXPECT_GT(positive, 100);
}

TEST(MakeKey, TwoKeysFromTheSystemSourceDiffer)
{
    SystemRandom random;
    EXPECT_NE(Vornalenc::make_key(256, random), Vornalenc::make_key(256, random));
}
