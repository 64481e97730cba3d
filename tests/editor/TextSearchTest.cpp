// Finding bytes, against a plain search over every position: both directions, with a fold that
// makes some bytes match others and with one that does not, across block boundaries.

#include "TextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kelvane {
namespace {

// Starts from the identity, so just the 26 capitals change, 'C' becoming 'c'. Other bytes, those
// above 127 included, still match only themselves.
FoldTable asciiCaseFold()
{
    FoldTable fold = identityFold();
    for (int c = 'A'; c <= 'Z'; ++c)
        fold[c] = static_cast<unsigned char>(c - 'A' + 'a');
    return fold;
}

// The caller must ensure that at + needle.size() is within the text. The casts matter where char
// is signed: a byte from 128 up would otherwise be a negative index.
bool matchesAt(const std::string& text, std::size_t at, const std::string& needle,
               const FoldTable& fold)
{
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (fold[static_cast<unsigned char>(text[at + i])] !=
            fold[static_cast<unsigned char>(needle[i])])
            return false;
    return true;
}

// Adding on the left of the comparison avoids text.size() - needle.size(), which would wrap round
// for a needle longer than the text.
std::optional<std::size_t> plainForward(const std::string& text, const std::string& needle,
                                        std::size_t from, const FoldTable& fold)
{
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at)
        if (matchesAt(text, at, needle, fold))
            return at;
    return std::nullopt;
}

// The limit bounds the end of a match, not its start, and is clamped to the text's size.
std::optional<std::size_t> plainBackward(const std::string& text, const std::string& needle,
                                         std::size_t to, const FoldTable& fold)
{
    for (std::size_t end = std::min(to, text.size()); end >= needle.size(); --end)
        if (matchesAt(text, end - needle.size(), needle, fold))
            return end - needle.size();
    return std::nullopt;
}

TEST(TextSearch, SeededSearchesMatchPlainSearch)
{
    // A fixed seed gives the same cases on each run, so a failure can be repeated.
    std::mt19937 random(4242);
    // So few characters make matches and near misses frequent in texts of at most 59 bytes.
    const std::string alphabet = "aAbB01\r\n";
    const FoldTable folds[] = {identityFold(), asciiCaseFold()};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t n = random() % 60; n > 0; --n)
            text += alphabet[random() % alphabet.size()];
        std::string needle;
        // Odd rounds draw from "aAbB" alone, where the two folds differ.
        for (std::size_t n = 1 + random() % 3; n > 0; --n)
            needle += alphabet[random() % (round % 2 ? 4 : alphabet.size())];
        // Reaches one past the end: an empty text is searched from 0 and from 1.
        const std::size_t at = random() % (text.size() + 2);
        for (const FoldTable& fold : folds) {
            ASSERT_EQ(findForward(text, needle, at, fold), plainForward(text, needle, at, fold))
                << text << " / " << needle << " from " << at;
            ASSERT_EQ(findBackward(text, needle, at, fold), plainBackward(text, needle, at, fold))
                << text << " / " << needle << " to " << at;
        }
    }
}

TEST(TextSearch, FindsAcrossMegabytesBothWays)
{
    std::string text(5'000'000, '7');
    // Replacing by equal lengths keeps the offsets fixed.
    text.replace(10, 6, "Needle");
    text.replace(3'500'000, 4, "7Ne7");
    const FoldTable exact = identityFold();
    const FoldTable caseless = asciiCaseFold();
    EXPECT_EQ(findBackward(text, "Needle", text.size(), exact), 10u);
    EXPECT_EQ(findBackward(text, "NEEDLE", text.size(), caseless), 10u);
    // Starting at 11 skips the N at 10, so the whole rest is searched in vain.
    EXPECT_EQ(findForward(text, "needle", 11, caseless), std::nullopt);
    EXPECT_EQ(findForward(text, "7ne7", 0, caseless), 3'500'000u);
    // A match that straddles the end of a block searched backwards.
    text.replace((std::size_t(1) << 20) * 2 - 2, 4, "ABCD");
    // The match covers 2,097,150 to 2,097,153, and the multiple of 2^20 at 2,097,152 falls between
    // B and C.
    EXPECT_EQ(findBackward(text, "ABCD", text.size(), exact), (std::size_t(1) << 20) * 2 - 2);
    // The text begins with ten sevens, but four bytes cannot end by offset 3.
    EXPECT_EQ(findBackward(text, "7777", 3, exact), std::nullopt);
}

} // namespace
} // namespace kelvane
