// Finding text, against a plain search over every position that compares characters by their
// folding: both directions, exact and ignoring case, in UTF-8 and in an 8-bit set, with
// matches longer and shorter than the text searched for, and across block boundaries.

#include "TextSearch.h"
#include "Unicode.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kelvane {
namespace {

using Match = SearchPattern::Match;

// Latin-1 for the 8-bit tests: each byte its own code point.
std::array<char32_t, 256> latin1()
{
    std::array<char32_t, 256> codes{};
    for (std::size_t b = 0; b < codes.size(); ++b)
        codes[b] = static_cast<char32_t>(b);
    return codes;
}

// Where a match of `needle` starting at `at` ends: each character of the text at its place
// compared with the needle's by their folding (or exactly).
std::optional<std::size_t> plainMatchAt(const std::string& text, std::size_t at,
                                        const std::string& needle, bool utf8, bool caseless)
{
    for (std::size_t i = 0; i < needle.size();) {
        if (at >= text.size())
            return std::nullopt;
        const utf8::Unit n = utf8 ? utf8::decode(needle, i)
                                  : utf8::Unit{static_cast<unsigned char>(needle[i]), 1, true};
        const utf8::Unit t = utf8 ? utf8::decode(text, at)
                                  : utf8::Unit{static_cast<unsigned char>(text[at]), 1, true};
        if (n.valid != t.valid)
            return std::nullopt;
        const bool same = caseless && n.valid ? unicode::fold(n.code) == unicode::fold(t.code)
                                              : n.code == t.code && n.length == t.length;
        if (!same)
            return std::nullopt;
        i += n.length;
        at += t.length;
    }
    return at;
}

TEST(TextSearch, SeededSearchesMatchPlainSearch)
{
    std::mt19937 random(4242);
    // Pieces whose case variants differ in length: the Kelvin sign (k), the long s (s), the
    // capital sharp s, and Cyrillic letters.
    const std::string pieces[] = {"a",
                                  "A",
                                  "k",
                                  "K",
                                  "\xe2\x84\xaa",
                                  "s",
                                  "\xc5\xbf",
                                  "\xc3\x9f",
                                  "\xe1\xba\x9e",
                                  "\xd0\x9f",
                                  "\xd0\xbf",
                                  "0",
                                  "\r\n",
                                  "\xe9"};
    for (int round = 0; round < 3000; ++round) {
        const bool utf8 = round % 2 == 0;
        const bool caseless = round % 4 < 2;
        std::string text;
        for (std::size_t n = random() % 40; n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        std::string needle;
        for (std::size_t n = 1 + random() % 3; n > 0; --n)
            needle += pieces[random() % std::size(pieces)];
        const SearchPattern pattern = !caseless ? SearchPattern::exact(needle)
                                      : utf8    ? SearchPattern::caselessUtf8(needle)
                                                : SearchPattern::caselessBytes(needle, latin1());
        const std::size_t at = random() % (text.size() + 1);
        std::optional<Match> forward;
        for (std::size_t s = at; s <= text.size() && !forward; ++s)
            if (const auto end = plainMatchAt(text, s, needle, utf8, caseless))
                forward = Match{s, *end};
        std::optional<Match> backward;
        for (std::size_t s = std::min(at, text.size()) + 1; s-- > 0 && !backward;)
            if (const auto end = plainMatchAt(text, s, needle, utf8, caseless); end && *end <= at)
                backward = Match{s, *end};
        ASSERT_EQ(pattern.findForward(text, at), forward) << round;
        ASSERT_EQ(pattern.findBackward(text, at), backward) << round;
    }
}

TEST(TextSearch, FoldsTheCaseOfEachCharacterSet)
{
    const std::string text = "Gr\xc3\xbc\xc3\x9f"
                             "e aus K\xc3\xb6ln, \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";
    const auto found = [&](const SearchPattern& p) { return p.findForward(text, 0); };
    EXPECT_EQ(found(SearchPattern::caselessUtf8("k\xc3\xb6ln")), (Match{12, 17}));
    EXPECT_EQ(
        found(SearchPattern::caselessUtf8("\xd0\x9f\xd0\xa0\xd0\x98\xd0\x92\xd0\x95\xd0\xa2")),
        (Match{19, 31}));
    EXPECT_EQ(found(SearchPattern::caselessUtf8("GR\xc3\x9c\xe1\xba\x9e")), (Match{0, 6}));
    EXPECT_EQ(found(SearchPattern::exact("k\xc3\xb6ln")), std::nullopt);
    EXPECT_TRUE(SearchPattern::caselessUtf8("kelvin").matches("\xe2\x84\xaa"
                                                              "elvin"));
    // Windows-1252's letters: CAFÉ finds café.
    std::array<char32_t, 256> codes = latin1();
    codes[0x8A] = U'\u0160'; // Š
    codes[0x9A] = U'\u0161'; // š
    EXPECT_EQ(SearchPattern::caselessBytes("CAF\xc9", codes).findForward("un caf\xe9", 0),
              (Match{3, 7}));
    EXPECT_TRUE(SearchPattern::caselessBytes("\x8a", codes).matches("\x9a"));
}

TEST(TextSearch, FindsAcrossLargeTexts)
{
    std::string text(4'000'000, '7');
    text.replace(3'500'000, 4, "7ne7");
    text.replace(10, 6, "Needle");
    text.replace((std::size_t(1) << 20) * 2 - 2, 4, "ABCD");
    const std::array<char32_t, 256> codes = latin1();
    EXPECT_EQ(SearchPattern::exact("Needle").findBackward(text, text.size())->start, 10u);
    EXPECT_EQ(SearchPattern::caselessBytes("NEEDLE", codes).findBackward(text, text.size())->start,
              10u);
    EXPECT_EQ(SearchPattern::caselessUtf8("needle").findForward(text, 11), std::nullopt);
    EXPECT_EQ(SearchPattern::caselessUtf8("7NE7").findForward(text, 0)->start, 3'500'000u);
    EXPECT_EQ(SearchPattern::exact("ABCD").findBackward(text, text.size())->start,
              (std::size_t(1) << 20) * 2 - 2);
    EXPECT_EQ(SearchPattern::exact("7777").findBackward(text, 3), std::nullopt);
}

} // namespace
} // namespace kelvane
