// The three rearrangements: the examples and their inverse property.

#include "ScrambleRules.h"

#include <gtest/gtest.h>

#include <random>

using namespace kelvane;

// Checks the three text rearrangements against worked examples, then checks on random bytes that
// applying a rule twice restores the text.
TEST(ScrambleRules, Examples)
{
    // An odd length leaves the extra character in the second half: "abcde" splits into "ab" and
    // "cde" and gives "baedc". CR and LF are moved like other characters, so a line break can be
    // torn apart.
    const struct {
        std::string text, swapped, reversed, halves;
    } rows[] = {
        {"", "", "", ""},
        {"a", "a", "a", "a"},
        {"ab", "ba", "ba", "ab"},
        {"abc", "bac", "cba", "acb"},
        {"abcd", "badc", "dcba", "badc"},
        {"abcde", "badce", "edcba", "baedc"},
        {"abcdef", "badcfe", "fedcba", "cbafed"},
        {"ab\r\ncd", "ba\n\rdc", "dc\n\rba", "\rbadc\n"},
        {"a\r\nb", "\rab\n", "b\n\ra", "\rab\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(swap_pairs(row.text), row.swapped) << row.text;
        EXPECT_EQ(reverse_all(row.text), row.reversed) << row.text;
        EXPECT_EQ(reverse_halves(row.text), row.halves) << row.text;
    }
}

TEST(ScrambleRules, EachRuleUndoesItselfAtEveryLength)
{
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> byte(0, 255);
    // Covers the empty text and both even and odd lengths, where a pair or a half has no equal
    // partner.
    for (std::size_t n = 0; n < 300; ++n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += static_cast<char>(byte(gen));
        for (auto rule : {swap_pairs, reverse_all, reverse_halves}) {
            const std::string once = rule(text);
            ASSERT_EQ(once.size(), n);
            ASSERT_EQ(rule(once), text) << "length " << n;
        }
    }
}
