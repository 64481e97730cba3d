// The buffer on its own, against a plain string: every edit must leave the bytes, the line index
// and the cells as a scan of the whole text would give them.

#include "TextBuffer.h"
#include "EditHistory.h"
#include "Unicode.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kelvane {
namespace {

// The characters of `text` as the character set reads them, decoded from the start.
std::vector<std::size_t> modelUnitStarts(const std::string& text, Charset charset)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();
         i += charset == Charset::Utf8 ? utf8::decode(text, i).length : 1)
        starts.push_back(i);
    return starts;
}

int modelWidth(const std::string& text, std::size_t at, Charset charset)
{
    if (charset == Charset::Windows1252)
        return 1;
    const utf8::Unit u = utf8::decode(text, at);
    return u.valid ? unicode::width(u.code) : 1;
}

std::vector<std::size_t> modelLineStarts(const std::string& text)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            starts.push_back(i + 1);
    return starts;
}

void expectMatchesModel(const TextBuffer& buffer, const std::string& model)
{
    ASSERT_EQ(buffer.text(), model);
    const Charset charset = buffer.charset();
    const auto units = modelUnitStarts(model, charset);
    const auto isUnit = [&](std::size_t pos) {
        return pos == model.size() || std::binary_search(units.begin(), units.end(), pos);
    };
    ASSERT_EQ(buffer.characterCount(), units.size());
    const auto starts = modelLineStarts(model);
    ASSERT_EQ(buffer.lineCount(), starts.size());
    std::size_t crLfs = 0;
    std::size_t unit = 0; // the first character of the line
    for (std::size_t line = 0; line < starts.size(); ++line) {
        std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : model.size();
        if (end > starts[line] && line + 1 < starts.size() && model[end - 1] == '\r') {
            --end;
            ++crLfs;
        }
        ASSERT_EQ(buffer.lineStart(line), starts[line]) << "line " << line;
        ASSERT_EQ(buffer.lineEnd(line), end) << "line " << line;
        // The cell and the caret's column where each character of the line starts: a character
        // of no cell joins the one before it but at the line's start.
        std::vector<std::size_t> at;
        std::vector<std::size_t> cellAt{0};
        std::vector<std::size_t> stepAt{0};
        for (; unit < units.size() && units[unit] < end; ++unit) {
            const std::size_t i = units[unit];
            const std::size_t cell = cellAt.back();
            const std::size_t step = stepAt.back();
            const int width = modelWidth(model, i, charset);
            at.push_back(i);
            cellAt.push_back(model[i] == '\t' ? cell + 8 - cell % 8
                                              : cell + static_cast<std::size_t>(width));
            stepAt.push_back(model[i] == '\t'                  ? step + 8 - step % 8
                             : width == 0 && i != starts[line] ? step
                                                               : step + 1);
        }
        while (unit < units.size() &&
               units[unit] < (line + 1 < starts.size() ? starts[line + 1] : model.size()))
            ++unit; // the line break
        const auto index = [&](std::size_t pos) {
            return static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), pos) -
                                            at.begin());
        };
        const std::size_t cells = cellAt.back();
        for (std::size_t width : {8, 11, 80}) {
            // Every width-th cell of the line: the first character that starts at or after it,
            // past the combining marks there.
            for (std::size_t cell = 0; cell == 0 || cell < cells; cell += width) {
                std::size_t k = 0;
                while (k < at.size() && cellAt[k] < cell)
                    ++k;
                // From a character before it, as a row's start is.
                const std::size_t before = k / 2;
                while (k > 0 && k < at.size() && modelWidth(model, at[k], charset) == 0)
                    ++k;
                const std::size_t expected = k < at.size() ? at[k] : end;
                ASSERT_EQ(buffer.positionAtCell(line, cell), expected)
                    << "line " << line << " cell " << cell;
                // Twice, as a keystroke lays out its rows: the second from the edges the block's
                // scan keeps, which the edits between two checks must not leave stale.
                for (int ask = 0; ask < 2 && before < at.size(); ++ask)
                    ASSERT_EQ(buffer.positionAtCell(line, cell, at[before], cellAt[before]),
                              expected)
                        << "line " << line << " cell " << cell << " from " << at[before];
            }
        }
        for (std::size_t pos = starts[line]; pos <= end; ++pos) {
            ASSERT_EQ(buffer.lineOf(pos), line) << "pos " << pos;
            ASSERT_EQ(buffer.column(pos), cellAt[index(pos)]) << "pos " << pos;
            ASSERT_EQ(buffer.characterColumn(pos), stepAt[index(pos)]) << "pos " << pos;
        }
    }
    ASSERT_EQ(buffer.crLfCount(), crLfs);
    for (std::size_t pos = 0; pos <= model.size(); ++pos) {
        const std::size_t length =
            pos + 1 < model.size() && model[pos] == '\r' && model[pos + 1] == '\n'             ? 2
            : pos < model.size() && model[pos] == '\n' && !(pos > 0 && model[pos - 1] == '\r') ? 1
                                                                                               : 0;
        ASSERT_EQ(buffer.breakLengthAt(pos), length) << "pos " << pos;
        ASSERT_EQ(buffer.isCharacterStart(pos), isUnit(pos)) << "pos " << pos;
        const auto before = std::lower_bound(units.begin(), units.end(), pos) - units.begin();
        ASSERT_EQ(buffer.characterIndex(pos), static_cast<std::size_t>(before)) << "pos " << pos;
    }
    for (std::size_t k = 0; k <= units.size(); ++k)
        ASSERT_EQ(buffer.characterPosition(k), k < units.size() ? units[k] : model.size());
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
    for (const auto& [blockBytes, charset] :
         {std::pair{std::size_t(4), Charset::Windows1252},
          std::pair{TextBuffer::defaultBlockBytes, Charset::Windows1252},
          std::pair{std::size_t(4), Charset::Utf8},
          std::pair{TextBuffer::defaultBlockBytes, Charset::Utf8}}) {
        SCOPED_TRACE(testing::Message()
                     << blockBytes << (charset == Charset::Utf8 ? " UTF-8" : ""));
        TextBuffer buffer;
        buffer.setBlockBytes(blockBytes);
        buffer.assign(c.start, charset);
        expectMatchesModel(buffer, c.start);
        std::string model = c.start;
        model.replace(c.pos, c.erase, c.insert);
        buffer.replace(c.pos, c.erase, c.insert);
        expectMatchesModel(buffer, model);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TextBufferEdit,
    testing::Values(
        EditCase{"LfAfterCrJoinsABreak", "a\rb", 2, 0, "\n"},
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
                 std::string("\0\x80\r", 3)},
        EditCase{"LoneLfIsABreak", "a\nb\tc", 3, 0, "\n\t"},
        EditCase{"ErasedBytesJoinALeadToItsContinuations", "x\xe2yz\x82\xac\t", 2, 2, ""},
        EditCase{"InsertedLeadTakesContinuationsAfterIt", "\x82\xac\t\xe2", 0, 0, "\xe2"},
        EditCase{"WideCharactersBeforeATab", "\xe6\x97\xa5\xe6\x9c\xac\tz", 3, 0, "\xe8\xaa\x9e"},
        EditCase{"CombiningMarksTakeNoCell",
                 "e\xcc\x81"
                 "e\xcc\x81\t!",
                 1, 2, "\xcc\x81\xcc\x88"},
        EditCase{"CyrillicAcrossBlocks",
                 "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\r\n\t\xd0\x9c", 5, 3,
                 "\xd0\xbc\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The size of the index's blocks: small ones make a short text span many of them, so that edits
// meet their edges, split them and join them.
class TextBufferBlocks : public testing::TestWithParam<std::size_t> {};

void randomEdits(std::size_t blockBytes, Charset charset);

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
    for (const Charset charset : {Charset::Windows1252, Charset::Utf8})
        randomEdits(GetParam(), charset);
}

TEST_P(TextBufferBlocks, SwitchingTheCharacterSetKeepsTheLines)
{
    std::string model = "\xd0\x9f\xd1\x80\xd0\xb8\t\xe6\x97\xa5\r\nb\xcc\x81\n\xe9t\xe9";
    for (int i = 0; i < 6; ++i)
        model += model;
    TextBuffer buffer;
    buffer.setBlockBytes(GetParam());
    buffer.assign(model, Charset::Utf8);
    buffer.insert(40, "\t\xc3\xbc");
    model.insert(40, "\t\xc3\xbc");
    buffer.setCharset(Charset::Windows1252);
    expectMatchesModel(buffer, model);
    buffer.setCharset(Charset::Utf8);
    expectMatchesModel(buffer, model);
}

TEST_P(TextBufferBlocks, LongUtf8LinesMatchPlainString)
{
    // Lines of thousands of bytes of letters, wide characters and marks, a tab now and then, so
    // that a block's cells are measured from the places its scan keeps.
    std::mt19937 random(3);
    const std::string pieces[] = {"\xd0\x9f\xd1\x80\xd0\xb8", "\xe6\x97\xa5", "e\xcc\x81", " ",
                                  "ab"};
    std::string model;
    for (int i = 0; i < 2500; ++i)
        model += i % 700 == 699   ? "\n"
                 : i % 150 == 149 ? "\t"
                                  : pieces[random() % std::size(pieces)];
    TextBuffer buffer;
    buffer.setBlockBytes(GetParam());
    buffer.assign(model, Charset::Utf8);
    expectMatchesModel(buffer, model);
    for (const auto& [pos, erase, insert] :
         {std::tuple<std::size_t, std::size_t, std::string>{300, 0, "\xe6\x97\xa5\t"},
          {2000, 7, "x"},
          {10, 0, "\xcc\x81\xcc\x81"}}) {
        model.replace(pos, erase, insert);
        buffer.replace(pos, erase, insert);
        expectMatchesModel(buffer, model);
    }
}

TEST_P(TextBufferBlocks, PlainTextIndexedWithoutCheckingMatchesPlainString)
{
    // Text the detection found to be plain (ASCII and two-byte letters): the index counts its
    // characters from its continuation bytes alone, and edits after go on as in any text.
    std::mt19937 random(8);
    const std::string pieces[] = {
        "\xd0\x9f\xd1\x80\xd0\xb8", "caf\xc3\xa9", " ", "\t", "\n", "\r\n", "\xce\xb1\xce\xb2"};
    std::string model;
    while (model.size() < 3000)
        model += pieces[random() % std::size(pieces)];
    bool plain = false;
    ASSERT_TRUE(utf8::isValid(model, nullptr, &plain));
    ASSERT_TRUE(plain);
    TextBuffer buffer;
    buffer.setBlockBytes(GetParam());
    buffer.assign(model, Charset::Utf8, true);
    expectMatchesModel(buffer, model);
    model.insert(1000, "\xe6\x97\xa5");
    buffer.insert(1000, "\xe6\x97\xa5");
    expectMatchesModel(buffer, model);
}

TEST(TextBuffer, PlainTextOverSeveralWindowsIndexesAsCheckedText)
{
    // Megabytes of plain text are indexed a window of a megabyte at a time, with a two-byte
    // letter across the first window's edge: the counts the scan for tabs and line feeds makes must
    // give what checking every character gives. The first 20 KB hold neither, so that with large
    // blocks the scan sums the continuation bytes of many steps before it is asked for a count.
    std::string text = "a";
    for (int i = 0; text.size() < 2'500'000; ++i)
        text += text.size() < 20'000 ? "\xd0\x9f\xd1\x80\xd0\xb8 "
                : i % 40 == 39       ? "\n"
                : i % 17 == 16       ? "\t"
                                     : "\xd0\x9f\xd1\x80\xd0\xb8 ";
    while (!utf8::isContinuation(static_cast<unsigned char>(text[std::size_t(1) << 20])))
        text.insert(0, "a");
    bool plain = false;
    ASSERT_TRUE(utf8::isValid(text, nullptr, &plain));
    ASSERT_TRUE(plain);
    const TextBuffer checked(text, Charset::Utf8);
    std::vector<std::size_t> places;
    for (std::size_t pos = 0; pos < text.size(); pos += 997)
        places.push_back(pos);
    for (const std::size_t edge : {std::size_t(1) << 20, std::size_t(2) << 20})
        for (std::size_t pos = edge - 80; pos < edge + 80; ++pos)
            places.push_back(pos);
    for (const std::size_t blockBytes : {TextBuffer::defaultBlockBytes, std::size_t(16384)}) {
        TextBuffer counted;
        counted.setBlockBytes(blockBytes);
        counted.assign(text, Charset::Utf8, true);
        ASSERT_EQ(counted.characterCount(), checked.characterCount()) << blockBytes;
        ASSERT_EQ(counted.lineCount(), checked.lineCount()) << blockBytes;
        for (const std::size_t pos : places) {
            ASSERT_EQ(counted.characterIndex(pos), checked.characterIndex(pos)) << "pos " << pos;
            ASSERT_EQ(counted.column(pos), checked.column(pos)) << "pos " << pos;
            ASSERT_EQ(counted.characterColumn(pos), checked.characterColumn(pos)) << "pos " << pos;
        }
    }
}

TEST(TextBuffer, UsesTheCharactersOfTheCharacterSet)
{
    // "Kö日\u0301" with a stray continuation byte: four characters and one invalid byte.
    const std::string text = "K\xc3\xb6\xe6\x97\xa5\xcc\x81\xa9";
    TextBuffer buffer(text, Charset::Utf8);
    EXPECT_EQ(buffer.characterCount(), 5u);
    EXPECT_EQ(buffer.nextCharacter(1), 3u);
    EXPECT_EQ(buffer.previousCharacter(6), 3u);
    EXPECT_EQ(buffer.characterStart(5), 3u);
    EXPECT_EQ(buffer.characterAt(3).code, U'\u65e5');
    EXPECT_FALSE(buffer.characterAt(8).valid);
    EXPECT_EQ(buffer.column(6), 4u);    // the wide character takes two cells
    EXPECT_EQ(buffer.column(8), 4u);    // the mark none
    EXPECT_EQ(buffer.lineCells(0), 5u); // the stray byte one
    EXPECT_EQ(buffer.positionAtCell(0, 4), 8u);
    EXPECT_FALSE(buffer.isPlain(0, text.size()));
    EXPECT_TRUE(TextBuffer(std::string(5000, 'x') + text, Charset::Utf8).isPlain(0, 100));
    buffer.setCharset(Charset::Windows1252);
    EXPECT_EQ(buffer.characterCount(), text.size());
    EXPECT_EQ(buffer.lineCells(0), text.size());
}

TEST(Utf8, ValidityAsEveryCharacterDecodedInTurn)
{
    // Long runs of plain text (taken 64 bytes at a time) with a broken or odd sequence at
    // every offset of a block; measured up to the end and up to just after the sequence's first
    // byte, as before a tab, its odd characters (those of other than one cell or no character)
    // are those decoding finds: where there are none, the index counts characters by bytes.
    const std::string breaks[] = {"\xc3",
                                  "\x80",
                                  "\xc0\x80",
                                  "\xed\xa0\x80",
                                  "\xf4\x90\x80\x80",
                                  "\xe2\x82\xac",
                                  "\xcc\x81",
                                  "\xf0\x9f\x98\x80",
                                  "A"};
    const std::string plain = "\xd0\x9f\xd1\x80\xd0\xb8 caf\xc3\xa9 ";
    std::string text;
    while (text.size() < 300)
        text += plain;
    for (const std::string& odd : breaks)
        for (std::size_t at = 100; at < 230; ++at) {
            std::string t = text;
            t.insert(at, odd);
            bool valid = true;
            bool allAscii = true;
            std::size_t odds = 0;
            std::size_t oddsToLead = 0;
            for (std::size_t i = 0; i < t.size();) {
                const utf8::Unit u = utf8::decode(t, i);
                valid = valid && u.valid;
                allAscii = allAscii && u.code < 0x80;
                if (!u.valid || unicode::width(u.code) != 1) {
                    ++odds;
                    oddsToLead += i <= at ? 1 : 0;
                }
                i += u.length;
            }
            ASSERT_EQ(utf8::measure(t, 0, t.size()).odd, odds) << odd << " at " << at;
            ASSERT_EQ(utf8::measure(t, 0, at + 1).odd, oddsToLead) << odd << " at " << at;
            bool ascii = true;
            bool plain = true;
            ASSERT_EQ(utf8::isValid(t, &ascii, &plain), valid) << at;
            if (valid) {
                ASSERT_EQ(plain, odd == "A") << at; // the broken pieces aside, only "A" is plain
            }
            if (valid) {
                ASSERT_EQ(ascii, allAscii);
            }
        }
    bool ascii = false;
    EXPECT_TRUE(utf8::isValid(std::string(1000, 'a'), &ascii));
    EXPECT_TRUE(ascii);
}

TEST(TextBuffer, NewBreaksFollowTheText)
{
    EXPECT_EQ(TextBuffer("").lineBreak(), "\r\n");
    EXPECT_EQ(TextBuffer("a\nb\n").lineBreak(), "\n");
    EXPECT_EQ(TextBuffer("a\r\nb").lineBreak(), "\r\n");
    EXPECT_EQ(TextBuffer("a\nb\r\n").lineBreak(), "\r\n"); // mixed
    EXPECT_EQ(TextBuffer("a\rb").lineBreak(), "\r\n");     // a lone CR is no break
}

void randomEdits(std::size_t blockBytes, Charset charset)
{
    SCOPED_TRACE(charset == Charset::Utf8 ? "UTF-8" : "Windows-1252");
    std::mt19937 random(20261222);
    // Bytes and UTF-8 pieces, whole and broken: a lead, continuations, a wide character, a
    // combining mark, a Cyrillic letter.
    const std::string pieces[] = {"a",
                                  "b",
                                  " ",
                                  "\t",
                                  "\r",
                                  "\n",
                                  "\r\n",
                                  std::string(1, '\0'),
                                  "\x7f",
                                  "\xe9",
                                  "\xe6",
                                  "\x97\xa5",
                                  "\xe6\x97\xa5",
                                  "\xcc\x81",
                                  "\xd0\x9f",
                                  "\xf0\x9f\x98\x80"};
    TextBuffer buffer;
    buffer.setBlockBytes(blockBytes);
    buffer.assign({}, charset);
    std::string model;
    for (int step = 0; step < 3000; ++step) {
        const std::size_t pos = random() % (model.size() + 1);
        const std::size_t erase = random() % 3 == 0 ? random() % 6 : 0;
        std::string insert;
        for (std::size_t n = random() % 4; n > 0; --n)
            insert += pieces[random() % std::size(pieces)];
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
    // each edit move together, and a later edit nearby must see them where they are. In UTF-8
    // wide characters move the cells and the caret's column apart.
    for (const Charset charset : {Charset::Windows1252, Charset::Utf8}) {
        SCOPED_TRACE(charset == Charset::Utf8 ? "UTF-8" : "Windows-1252");
        const std::string wide = charset == Charset::Utf8 ? "\xe6\x97\xa5" : "y";
        std::mt19937 random(77);
        std::string model;
        for (int i = 0; i < 400; ++i)
            model += i % 5 == 0 ? "\t" : i % 97 == 0 ? "\r\n" : i % 7 == 0 ? wide : "x";
        TextBuffer buffer;
        buffer.setBlockBytes(GetParam());
        buffer.assign(model, charset);
        std::size_t caret = model.size() / 2;
        for (int step = 0; step < 600; ++step) {
            const auto move = static_cast<std::ptrdiff_t>(random() % 21) - 10;
            caret = std::min(model.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(
                                               0, static_cast<std::ptrdiff_t>(caret) + move)));
            const std::string typed[] = {"a", "\t", wide, "\r\n"};
            const std::string insert = random() % 4 == 0 ? "" : typed[random() % 4];
            const std::size_t erase = insert.empty() ? 1 + random() % 2 : 0;
            model.replace(caret, std::min(erase, model.size() - caret), insert);
            buffer.replace(caret, erase, insert);
            if (step % 20 == 0)
                expectMatchesModel(buffer, model);
        }
        expectMatchesModel(buffer, model);
    }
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
