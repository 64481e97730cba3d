// Word-wrapped rows against a plain greedy layout of each whole line, before and after edits,
// and the rows of lines too long to lay out from their start.

#include "RowLayout.h"
#include "Unicode.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kelvane {
namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// Row starts of every line of `text`, each line laid out greedily from its start: the
// characters that start before the edge fit, but for a wide one that would reach past it, and
// combining marks stay with the character before them.
std::vector<std::size_t> modelRowStarts(const std::string& text, std::size_t width,
                                        Charset charset = Charset::Windows1252)
{
    const bool utf8 = charset == Charset::Utf8;
    const std::size_t most = utf8 ? 4 * width + 4 : width + 1;
    std::vector<std::size_t> starts;
    std::size_t lineStart = 0;
    for (;;) {
        std::size_t lineEnd = text.find('\n', lineStart);
        const bool last = lineEnd == std::string::npos;
        if (last)
            lineEnd = text.size();
        else if (lineEnd > lineStart && text[lineEnd - 1] == '\r')
            --lineEnd;
        // The line's characters, where each starts and the cell there.
        std::vector<std::size_t> at;
        std::vector<std::size_t> cells{0};
        std::vector<int> widths;
        for (std::size_t i = lineStart; i < lineEnd;) {
            const utf8::Unit u = utf8 ? utf8::decode(text, i) : utf8::Unit{0, 1, false};
            const int w = text[i] == '\t' ? -1 : u.valid ? unicode::width(u.code) : 1;
            at.push_back(i);
            widths.push_back(w);
            const std::size_t cell = cells.back();
            cells.push_back(w < 0 ? cell + 8 - cell % 8 : cell + static_cast<std::size_t>(w));
            i += u.length;
        }
        at.push_back(lineEnd);
        widths.push_back(1);
        std::size_t k = 0; // the row's first character
        starts.push_back(lineStart);
        while (at[k] < lineEnd) {
            if (cells.back() - cells[k] <= width && lineEnd - at[k] <= most)
                break;
            std::size_t e = k;
            while (at[e] < lineEnd && cells[e] < cells[k] + width)
                ++e;
            while (at[e] < lineEnd && widths[e] == 0)
                ++e;
            if (at[e] < lineEnd && cells[e] > cells[k] + width) {
                std::size_t base = e - 1;
                while (base > k && widths[base] == 0)
                    --base;
                if (base > k && widths[base] == 2)
                    e = base;
            }
            while (at[e] - at[k] > most && e > k + 1)
                --e;
            std::size_t end = e;
            if (at[e] >= lineEnd)
                break;
            if (text[at[e]] == ' ' || text[at[e]] == '\t')
                end = e + 1;
            else
                for (std::size_t i = e; i > k + 1; --i)
                    if (text[at[i - 1]] == ' ' || text[at[i - 1]] == '\t') {
                        end = i;
                        break;
                    }
            if (at[end] >= lineEnd)
                break;
            starts.push_back(at[end]);
            k = end;
        }
        if (last)
            return starts;
        lineStart = text.find('\n', lineStart) + 1;
    }
}

// Every position's row, and walking the rows forwards and backwards, as the model has them.
void expectRowsOfModel(const TextBuffer& buffer, const RowLayout& layout, const std::string& text)
{
    const std::vector<std::size_t> starts = modelRowStarts(text, layout.width(), buffer.charset());
    std::vector<std::size_t> walked;
    std::optional<Row> row = layout.rowAt(buffer, 0);
    for (; row; row = layout.next(buffer, *row)) {
        walked.push_back(row->start);
        // The cell kept for the next row to start from is the one there.
        if (row->endCell != Row::unknownCell) {
            ASSERT_EQ(row->endCell, buffer.column(row->end)) << "row end " << row->end;
        }
    }
    ASSERT_EQ(walked, starts);
    std::vector<std::size_t> back;
    for (row = layout.rowAt(buffer, text.size()); row; row = layout.previous(buffer, *row))
        back.insert(back.begin(), row->start);
    ASSERT_EQ(back, starts);
    // Many rows back in one walk, as the last screen of the text is found.
    const Row last = layout.rowAt(buffer, text.size());
    for (std::size_t count :
         {std::size_t(1), std::size_t(3), std::size_t(17), std::size_t(40), starts.size() + 2}) {
        const std::size_t wanted = starts[starts.size() - 1 - std::min(count, starts.size() - 1)];
        ASSERT_EQ(layout.back(buffer, last, count).start, wanted) << "back " << count;
    }
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        const Row r = layout.rowAt(buffer, pos);
        ASSERT_LE(r.start, pos);
        // The LF of a break belongs to the row before it, as its CR does.
        ASSERT_EQ(r.start, *std::prev(std::upper_bound(starts.begin(), starts.end(), pos)))
            << "pos " << pos;
    }
}

std::vector<std::string> rowsOf(const std::string& text, std::size_t width)
{
    TextBuffer buffer(text);
    RowLayout layout;
    layout.setWidth(width);
    std::vector<std::string> rows;
    for (std::optional<Row> row = layout.rowAt(buffer, 0); row; row = layout.next(buffer, *row))
        rows.push_back(text.substr(row->start, row->end - row->start));
    return rows;
}

TEST(RowLayout, WrapsAfterTheLastBlankThatFits)
{
    using Rows = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string text;
        std::size_t width;
        Rows rows;
    };
    const Case cases[] = {
        {"word kept whole", "Price is right", 10, {"Price is ", "right"}},
        {"blank at the edge hangs", "Price is right", 8, {"Price is ", "right"}},
        {"run without blanks cut at the edge", "ab cdefghijklmn", 8, {"ab ", "cdefghij", "klmn"}},
        {"digits as before", "12345678901234567890", 8, {"12345678", "90123456", "7890"}},
        {"a leading blank is no place to wrap", " 123456789", 8, {" 1234567", "89"}},
        {"tab is a blank", "abc\tdefghij", 10, {"abc\t", "defghij"}},
        {"lines wrap on their own", "aaa bbb ccc\r\nddd eee", 8, {"aaa bbb ", "ccc", "ddd eee"}},
        {"empty line", "\r\n", 8, {"", ""}},
        {"fits exactly", "abcd efgh", 9, {"abcd efgh"}},
        {"lone LF is a break", "aaa\nbbb", 8, {"aaa", "bbb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowsOf(c.text, c.width), c.rows) << c.name;
}

// Pieces of text drawn at random up to at least `size` bytes.
template <std::size_t N>
std::string randomText(std::mt19937& random, std::size_t size, const char* const (&pieces)[N])
{
    std::string text;
    while (text.size() < size)
        text += pieces[random() % N];
    return text;
}

std::string randomProse(std::mt19937& random, std::size_t size)
{
    static const char* const pieces[] = {"a", "bc", "def", "ghij", "klmnopqrstuvwxyz0123",
                                         " ", "  ", "\t",  "\r\n", "12345678901234567890123"};
    return randomText(random, size, pieces);
}

// Prose of Cyrillic words, wide characters, combining marks and broken sequences.
std::string randomUtf8(std::mt19937& random, std::size_t size)
{
    static const char* const pieces[] = {"\xd0\x9f\xd1\x80\xd0\xb8",
                                         "\xd0\xb2\xd0\xb5\xd1\x82",
                                         " ",
                                         "\t",
                                         "\n",
                                         "\r\n",
                                         "a",
                                         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                                         "e\xcc\x81",
                                         "\xcc\x81",
                                         "\xe6",
                                         "\x97",
                                         "12345678901",
                                         "\xf0\x9f\x98\x80"};
    return randomText(random, size, pieces);
}

// Prose the detection finds plain: Cyrillic and ASCII only, whose rows are counted by bytes.
std::string randomPlainUtf8(std::mt19937& random, std::size_t size)
{
    static const char* const pieces[] = {"\xd0\x9f\xd1\x80\xd0\xb8",
                                         "\xd0\xb2\xd0\xb5\xd1\x82",
                                         " ",
                                         "\t",
                                         "\n",
                                         "a",
                                         "12345678901",
                                         "\xd1\x8f"};
    return randomText(random, size, pieces);
}

TEST(RowLayout, SeededRandomEditsMatchAWholeLayout)
{
    // Windows-1252, UTF-8 of every kind, and UTF-8 indexed as plain in small blocks, into which
    // the edits bring the odd wide character.
    std::mt19937 random(1211);
    for (int round = 0; round < 60; ++round) {
        const bool plain = round % 3 == 2;
        const Charset charset = round % 3 == 0 ? Charset::Windows1252 : Charset::Utf8;
        const auto make = [&](std::size_t size) {
            if (plain)
                return random() % 8 == 0 ? std::string("\xe6\x97\xa5")
                                         : randomPlainUtf8(random, size);
            return charset == Charset::Utf8 ? randomUtf8(random, size) : randomProse(random, size);
        };
        std::string text = plain ? randomPlainUtf8(random, 600) : make(600);
        TextBuffer buffer;
        if (plain) {
            bool found = false;
            ASSERT_TRUE(utf8::isValid(text, nullptr, &found) && found);
            buffer.setBlockBytes(16 + random() % 64);
        }
        buffer.assign(text, charset, plain);
        RowLayout layout;
        layout.setWidth(8 + random() % 20);
        expectRowsOfModel(buffer, layout, text);
        for (int edit = 0; edit < 30; ++edit) {
            const std::size_t pos = random() % (text.size() + 1);
            const std::size_t len = std::min<std::size_t>(random() % 6, text.size() - pos);
            const std::string bytes = make(random() % 5).substr(0, random() % 5);
            text.replace(pos, len, bytes);
            buffer.replace(pos, len, bytes);
            layout.edited(buffer, pos, len, bytes.size());
            expectRowsOfModel(buffer, layout, text);
        }
    }
}

TEST(RowLayout, LongLinesAsAWholeLayoutWithinReach)
{
    // Laid out up to the end and back, with checkpoints recorded and forgotten on the way.
    std::mt19937 random(5);
    std::string text = randomProse(random, 20'000);
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = 'x';
    TextBuffer buffer(text);
    RowLayout layout;
    layout.setWidth(37);
    const std::vector<std::size_t> starts = modelRowStarts(text, 37);
    for (std::size_t pos : {19'000, 5'000, 12'345, 20'000})
        ASSERT_EQ(layout.rowAt(buffer, pos).start,
                  *std::prev(std::upper_bound(starts.begin(), starts.end(), pos)));
    EXPECT_GT(layout.checkpointCount(), 0u);
    text.insert(10'000, "zz zz");
    buffer.insert(10'000, "zz zz");
    layout.edited(buffer, 10'000, 0, 5);
    expectRowsOfModel(buffer, layout, text);
}

TEST(RowLayout, LineBeyondReachOfDigitsWrapsOnItsCells)
{
    const std::size_t size = 3 * RowLayout::reach + 77;
    TextBuffer buffer(std::string(size, '7'));
    RowLayout layout;
    layout.setWidth(100);
    for (std::size_t pos : {size, size / 2 + 3, std::size_t(250), size - 1})
        EXPECT_EQ(layout.rowAt(buffer, pos).start, std::min(pos, size - 1) / 100 * 100) << pos;
    // A digit typed in the middle leaves every row on the same cells.
    buffer.insert(size / 2, "5");
    layout.edited(buffer, size / 2, 0, 1);
    EXPECT_EQ(layout.rowAt(buffer, size + 1).start, size / 100 * 100);
    EXPECT_EQ(layout.rowAt(buffer, size / 2 + 150).start, (size / 2 + 150) / 100 * 100);
}

// Whether `row` took all it could: the word after it would not have fitted.
bool isFull(const TextBuffer& buffer, const std::string& text, const Row& row, std::size_t width)
{
    std::size_t next = row.end;
    while (next < text.size() && !blank(text[next]))
        ++next;
    return next == row.end || buffer.column(next) - buffer.column(row.start) > width;
}

TEST(RowLayout, LineBeyondReachOfProseHasFullRowsThatJoinUp)
{
    // Far from the line's start the layout is picked up afresh a few rows before the place asked
    // for; what it lays out there joins the rows around it: rows tile the line, each is full,
    // and every position finds the row the walk found. Going back by many rows, as Page Up and
    // the last screen do, and row by row give the same rows.
    std::mt19937 random(99);
    std::string text = randomProse(random, 3 * RowLayout::reach);
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = 'x';
    TextBuffer buffer(text);
    for (const std::size_t width : {std::size_t(37), std::size_t(64), std::size_t(100)})
        for (const std::size_t from : {text.size(), text.size() / 2, text.size() / 3 + 11}) {
            RowLayout layout;
            layout.setWidth(width);
            const Row at = layout.rowAt(buffer, from);
            ASSERT_LE(at.start, from);
            Row row = layout.back(buffer, at, 120);
            for (int i = 0; i < 120; ++i) {
                const auto next = layout.next(buffer, row);
                ASSERT_TRUE(next);
                ASSERT_EQ(next->start, row.end);
                ASSERT_TRUE(isFull(buffer, text, row, width)) << "row at " << row.start;
                ASSERT_EQ(*layout.previous(buffer, *next), row);
                for (std::size_t pos = row.start; pos < row.end; pos += 7)
                    ASSERT_EQ(layout.rowAt(buffer, pos), row) << pos;
                row = *next;
            }
            ASSERT_EQ(row.start, at.start);
        }
}

} // namespace
} // namespace kelvane
