// The buffer on its own, against a plain string: every edit must leave the bytes, the line index
// and the cells as a scan of the whole text would give them.

#include "TextBuffer.h"
#include "EditHistory.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kelvane {
namespace {

std::vector<std::size_t> modelLineStarts(const std::string& text)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n')
            starts.push_back(i + 2);
    return starts;
}

// Cells from the start of the line to `pos`.
std::size_t modelColumn(const std::string& text, std::size_t lineStart, std::size_t pos)
{
    std::size_t cell = 0;
    for (std::size_t i = lineStart; i < pos; ++i)
        cell = text[i] == '\t' ? cell + 8 - cell % 8 : cell + 1;
    return cell;
}

void expectMatchesModel(const TextBuffer& buffer, const std::string& model)
{
    ASSERT_EQ(buffer.text(), model);
    const auto starts = modelLineStarts(model);
    ASSERT_EQ(buffer.lineCount(), starts.size());
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : model.size();
        ASSERT_EQ(buffer.lineStart(line), starts[line]) << "line " << line;
        ASSERT_EQ(buffer.lineEnd(line), end) << "line " << line;
        const std::size_t cells = modelColumn(model, starts[line], end);
        for (std::size_t width : {8, 11, 80}) {
            // Every width-th cell of the line: the first byte that starts at or after it.
            for (std::size_t cell = 0; cell == 0 || cell < cells; cell += width) {
                std::size_t start = starts[line];
                while (start < end && modelColumn(model, starts[line], start) < cell)
                    ++start;
                ASSERT_EQ(buffer.positionAtCell(line, cell), start)
                    << "line " << line << " cell " << cell;
            }
        }
        for (std::size_t pos = starts[line]; pos <= end; ++pos) {
            ASSERT_EQ(buffer.lineOf(pos), line) << "pos " << pos;
            ASSERT_EQ(buffer.column(pos), modelColumn(model, starts[line], pos)) << "pos " << pos;
        }
    }
    for (std::size_t pos = 0; pos < model.size(); ++pos)
        ASSERT_EQ(buffer.isBreakAt(pos),
                  pos + 1 < model.size() && model[pos] == '\r' && model[pos + 1] == '\n')
            << "pos " << pos;
}

struct EditCase {
    const char* name;
    std::string start;
    std::size_t pos;
    std::size_t erase;
    std::string insert;
};

class TextBufferEdit : public testing::TestWithParam<EditCase> {};

TEST_P(TextBufferEdit, MatchesPlainString)
{
    const EditCase& c = GetParam();
    // Blocks of four bytes put every edit next to a block's edge.
    for (std::size_t blockBytes : {std::size_t(4), TextBuffer::defaultBlockBytes}) {
        SCOPED_TRACE(blockBytes);
        TextBuffer buffer;
        buffer.setBlockBytes(blockBytes);
        buffer.assign(c.start);
        expectMatchesModel(buffer, c.start);
        std::string model = c.start;
        model.replace(c.pos, c.erase, c.insert);
        buffer.replace(c.pos, c.erase, c.insert);
        expectMatchesModel(buffer, model);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TextBufferEdit,
    testing::Values(EditCase{"LfAfterCrJoinsABreak", "a\rb", 2, 0, "\n"},
                    EditCase{"CrBeforeLfJoinsABreak", "a\nb", 1, 0, "\r"},
                    EditCase{"InsertBetweenCrAndLfSplitsTheBreak", "a\r\nb", 2, 0, "x"},
                    EditCase{"EraseLfSplitsTheBreak", "a\r\nb", 2, 1, ""},
                    EditCase{"EraseCrSplitsTheBreak", "a\r\nb", 1, 1, ""},
                    EditCase{"EraseBetweenJoinsCrAndLf", "a\rxy\nb", 2, 2, ""},
                    EditCase{"InsertedTextEndingInCrJoinsNextLf", "ab\ncd", 2, 0, "x\r"},
                    EditCase{"InsertedTextStartingWithLfJoinsCr", "ab\rcd", 3, 0, "\nx"},
                    EditCase{"ReplaceAcrossBreaks", "1\r\n2\r\n3\r\n4", 2, 5, "\r\n\r\n"},
                    EditCase{"LfCrIsNoBreak", "", 0, 0, "a\n\rb\r\r\n\n"},
                    EditCase{"TabsMoveWithTheText", "\tx\ty\r\n\tz", 1, 0, "abc"},
                    EditCase{"EraseTabs", "a\tb\tc\td", 1, 4, ""},
                    EditCase{"InsertedCrMovesTabsOntoNewLine", "a\t\n\tb\t", 2, 0, "x\r"},
                    EditCase{"ErasedBreakJoinsTabsToLine", "\tab\r\n\tc\td", 3, 2, ""},
                    EditCase{"TabAfterWrapPoint", "1234567\t\t89", 7, 1, "\t\t"},
                    EditCase{"EraseEverything", "a\r\nb\tc", 0, 6, ""},
                    EditCase{"InsertIntoEmpty", "", 0, 0, "\r\n\r\n\t\r"},
                    EditCase{"NulAndHighCodes", std::string("a\0\xff\r\n", 5), 1, 1,
                             std::string("\0\x80\r", 3)}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The size of the index's blocks: small ones make a short text span many of them, so that edits
// meet their edges, split them and join them.
class TextBufferBlocks : public testing::TestWithParam<std::size_t> {};

INSTANTIATE_TEST_SUITE_P(BlockBytes, TextBufferBlocks,
                         testing::Values(4, 5, 16, TextBuffer::defaultBlockBytes),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return "Of" + std::to_string(info.param);
                         });

TEST_P(TextBufferBlocks, ExchangeTakesAnIndexBuiltElsewhere)
{
    // The buffer that is handed over was indexed with blocks of another size; the edits after
    // it cut blocks of this buffer's size among them.
    TextBuffer buffer;
    buffer.setBlockBytes(GetParam());
    buffer.assign("old\ttext\r\n");
    buffer.insert(3, "er");
    std::string model = "a\tb\r\n\tc\rd\ne\r\n" + std::string(3000, 'x') + "\t\r\n";
    TextBuffer next(model);
    EXPECT_EQ(buffer.exchange(next), "older\ttext\r\n");
    EXPECT_EQ(next.size(), 0u);
    EXPECT_EQ(next.lineCount(), 1u);
    expectMatchesModel(buffer, model);
    for (const auto& [pos, erase, insert] :
         {std::tuple<std::size_t, std::size_t, std::string>{1, 0, "\t\r"},
          {20, 1500, "\r\n\t"},
          {0, 4, ""}}) {
        model.replace(pos, erase, insert);
        buffer.replace(pos, erase, insert);
        expectMatchesModel(buffer, model);
    }
}

TEST_P(TextBufferBlocks, SeededRandomEditsMatchPlainString)
{
    std::mt19937 random(20261222);
    const std::string alphabet = std::string("ab \t\r\n\r\n\x00\x7f\xe9", 11);
    TextBuffer buffer;
    buffer.setBlockBytes(GetParam());
    std::string model;
    for (int step = 0; step < 3000; ++step) {
        const std::size_t pos = random() % (model.size() + 1);
        const std::size_t erase = random() % 3 == 0 ? random() % 6 : 0;
        std::string insert;
        for (std::size_t n = random() % 5; n > 0; --n)
            insert += alphabet[random() % alphabet.size()];
        model.replace(pos, std::min(erase, model.size() - pos), insert);
        buffer.replace(pos, erase, insert);
        if (step % 97 == 0)
            static_cast<void>(buffer.view()); // joins the pieces, which must change nothing
        if (step % 50 == 0 || model.size() < 40)
            expectMatchesModel(buffer, model);
        else
            ASSERT_EQ(buffer.text(), model);
    }
    expectMatchesModel(buffer, model);
}

TEST_P(TextBufferBlocks, TypingAroundATabbedLineMatchesPlainString)
{
    // Edits close to each other on lines full of tabs, as typing makes them: the tab cells past
    // each edit move together, and a later edit nearby must see them where they are.
    std::mt19937 random(77);
    std::string model;
    for (int i = 0; i < 400; ++i)
        model += i % 5 == 0 ? "\t" : i % 97 == 0 ? "\r\n" : "x";
    TextBuffer buffer;
    buffer.setBlockBytes(GetParam());
    buffer.assign(model);
    std::size_t caret = model.size() / 2;
    for (int step = 0; step < 600; ++step) {
        const auto move = static_cast<std::ptrdiff_t>(random() % 21) - 10;
        caret = std::min(model.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(
                                           0, static_cast<std::ptrdiff_t>(caret) + move)));
        const char* typed[] = {"a", "\t", "ab", "\r\n"};
        const std::string insert = random() % 4 == 0 ? "" : typed[random() % 4];
        const std::size_t erase = insert.empty() ? 1 + random() % 2 : 0;
        model.replace(caret, std::min(erase, model.size() - caret), insert);
        buffer.replace(caret, erase, insert);
        if (step % 20 == 0)
            expectMatchesModel(buffer, model);
    }
    expectMatchesModel(buffer, model);
}

TEST(TextBuffer, LongLineCellsAreFoundAcrossItsBlocks)
{
    TextBuffer buffer(std::string(1'000'003, '7'));
    EXPECT_EQ(buffer.lineCells(0), 1'000'003u);
    EXPECT_EQ(buffer.positionAtCell(0, 1'000'000), 1'000'000u);
    EXPECT_EQ(buffer.column(999'999), 999'999u);
    buffer.insert(500'000, "\r\n");
    EXPECT_EQ(buffer.lineCount(), 2u);
    EXPECT_EQ(buffer.lineCells(1), 500'003u);
    EXPECT_EQ(buffer.view().size(), 1'000'005u);
}

// A content's tag comes back with the content: the window tells by it whether the document is
// text decrypted from its file. Typing joined to a step is a new content as well.
TEST(EditHistory, TagFollowsTheContentThroughUndoAndRedo)
{
    TextBuffer buffer;
    EditHistory history;
    history.assign(buffer, "cipher");
    history.setTag(1);
    history.assign(buffer, "plain");
    EXPECT_EQ(history.tag(), 0u);
    history.setTag(2);
    history.replace(buffer, buffer.size(), 0, "a", true);
    history.setTag(3);
    history.replace(buffer, buffer.size(), 0, "b", true); // joins the step of "a"
    EXPECT_EQ(history.tag(), 0u);
    history.setTag(4);

    std::vector<std::uint64_t> tags;
    for (bool undo : {true, true, false, false}) {
        undo ? history.undo(buffer) : history.redo(buffer);
        tags.push_back(history.tag());
    }
    EXPECT_EQ(tags, (std::vector<std::uint64_t>{2, 1, 2, 4}));
    EXPECT_EQ(buffer.text(0, buffer.size()), "plainab");
    history.clear();
    EXPECT_EQ(history.tag(), 4u);
}

} // namespace
} // namespace kelvane
