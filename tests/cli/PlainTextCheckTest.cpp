// The check of a decryption's second pass against its first: the same text, in pieces of any
// size, passes whole; a text that differs in any one byte, or is a byte shorter or longer, is
// refused at the block that differs, with the blocks before it handed on (but for a block that
// ends the checked text, which waits for the end of the input).

#include "PlainTextCheck.h"
#include "CliError.h"

#include <gtest/gtest.h>

#include <random>

using kelvane::cli::CliError;
using kelvane::cli::PlainTextCheck;

namespace {

constexpr std::size_t block = PlainTextCheck::block;

std::string textOf(std::size_t size)
{
    std::mt19937 random(7);
    std::string text(size, '\0');
    for (char& c : text)
        c = char(random());
    return text;
}

// Feeds `text` in pieces of `piece` bytes. The second pass's text, or where it stopped.
struct Passes {
    std::string out;
    bool refused = false;
};

Passes run(const std::string& first, const std::string& second, std::size_t piece)
{
    PlainTextCheck check;
    for (std::size_t at = 0; at < first.size(); at += piece)
        check.record(std::string_view(first).substr(at, piece));
    check.endRecording();
    Passes result;
    try {
        for (std::size_t at = 0; at < second.size(); at += piece) {
            std::string plain = second.substr(at, piece);
            check.verify(plain, result.out, QStringLiteral("'letter'"));
            EXPECT_TRUE(plain.empty());
        }
        check.endVerifying(result.out, QStringLiteral("'letter'"));
    } catch (const CliError& error) {
        EXPECT_EQ(error.code, kelvane::cli::ExitInputOutput);
        EXPECT_TRUE(error.message.contains(QStringLiteral("'letter'")));
        result.refused = true;
    }
    return result;
}

TEST(PlainTextCheck, TheSameTextPassesInPiecesOfAnySize)
{
    for (const std::size_t size : {std::size_t(0), std::size_t(31), 2 * block, 2 * block + 45})
        for (const std::size_t piece : {std::size_t(1) << 18, std::size_t(7), block + 3}) {
            if (piece < 64 && size > block)
                continue; // a byte at a time over megabytes proves nothing more
            SCOPED_TRACE(std::to_string(size) + " bytes in pieces of " + std::to_string(piece));
            const std::string text = textOf(size);
            const Passes passes = run(text, text, piece);
            EXPECT_FALSE(passes.refused);
            EXPECT_TRUE(passes.out == text);
        }
}

TEST(PlainTextCheck, AnyDifferenceIsRefusedAtItsBlock)
{
    const std::size_t size = 2 * block + 45;
    const struct {
        const char* name;
        std::size_t size;      // of the text the first pass checked
        std::size_t changedAt; // npos: changed in length instead
        std::size_t length;
        std::size_t handedOn;
    } rows[] = {
        {"the first byte", size, 0, size, 0},
        {"the last byte of a block", size, block - 1, size, 0},
        {"the first of the next", size, block, size, block},
        {"inside the last group", size, 2 * block + 40, size, 2 * block},
        {"the last byte", size, size - 1, size, 2 * block},
        {"a byte shorter", size, std::string::npos, size - 1, 2 * block},
        {"a byte longer", size, std::string::npos, size + 1, 2 * block},
        {"cut at a block", size, std::string::npos, 2 * block, 2 * block},
        // The block that ends the text waits for the end, whatever the pieces were.
        {"a byte after a text that ends on a block", 2 * block, std::string::npos, 2 * block + 1,
         block},
        {"a block after a text that ends on a block", 2 * block, std::string::npos, 3 * block,
         block},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = textOf(row.size);
        std::string other = text;
        other.resize(row.length, 'x');
        if (row.changedAt != std::string::npos)
            other[row.changedAt] = char(other[row.changedAt] ^ 1);
        for (const std::size_t piece : {std::size_t(1) << 16, block + 3}) {
            SCOPED_TRACE("pieces of " + std::to_string(piece));
            const Passes passes = run(text, other, piece);
            EXPECT_TRUE(passes.refused);
            EXPECT_EQ(passes.out.size(), row.handedOn);
            EXPECT_TRUE(passes.out == text.substr(0, row.handedOn));
        }
    }
}

} // namespace
