#pragma once
// The editor's document without any view: the bytes, the character set they are read in, and an
// index of their line breaks, tabs and characters. Qt-free, so it is tested and fuzzed on its
// own.
//
// A line ends at a line feed, with the carriage return before it when there is one (CR LF); a
// lone CR belongs to its line. A character is a byte in Windows-1252 and a valid sequence or a
// byte of its own in UTF-8 (Utf8.h). Each character takes its cells of the grid (one, two for
// an East Asian wide character, none for a combining mark) except a tab, which runs to the next
// multiple of eight cells. The caret's column (characterColumn()) counts what the caret steps
// over instead: a character with the combining marks after it one, a wide character one, a tab
// to the next multiple of eight of that count.
//
// The index does not list every break and tab, which would take more memory than the text where
// they are dense. It cuts the text into blocks of about a kilobyte and keeps for each where it
// starts, how many breaks, tabs and characters come before it (and of those, how many take
// other than one cell or are bytes of no character) and the cell and the caret's column where it
// starts on its line; a character belongs to the block of its first byte. The exact places inside
// one block are found by scanning it, and the last few blocks scanned are kept while their blocks
// stay the same. An edit rescans only the blocks it touches. The blocks after it move as one
// pending shift (moving its start costs only the blocks it passes), and the cells of the blocks
// after it on its line move as two more, so edits near the previous one cost the same in any
// document. Every query is a binary search over the blocks plus at most one block's scan.
//
// The queries are const but fill the scan cache: a buffer is used from one thread at a time.

#include "Charset.h"
#include "PieceTable.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

struct BlockBuilder;

class TextBuffer {
public:
    static constexpr std::size_t tabWidth = 8;
    static constexpr std::size_t defaultBlockBytes = 1024;

    TextBuffer() { reset(); }
    explicit TextBuffer(std::string text, Charset charset = Charset::Windows1252)
    {
        assign(std::move(text), charset);
    }

    /// The size of the blocks the index aims at (at least 4); tests make it small so that a short
    /// text spans many blocks. The blocks cut from then on have that size.
    void setBlockBytes(std::size_t bytes);

    Charset charset() const { return charset_; }
    /// Reads the same bytes in `charset`: the characters and cells are indexed afresh (a pass
    /// over the text), the lines stay. When memory runs out it throws std::bad_alloc with the
    /// buffer as it was.
    void setCharset(Charset charset);

    // Bytes.
    std::size_t size() const { return bytes_.size(); }
    char at(std::size_t pos) const { return bytes_.at(pos); }
    std::string text() const { return bytes_.text(); }
    std::string text(std::size_t pos, std::size_t len) const { return bytes_.text(pos, len); }
    std::string_view view() { return bytes_.view(); }
    std::string take();
    /// Makes `text` the content, read in the buffer's character set, and returns the content
    /// before. When memory runs out it throws std::bad_alloc with the buffer and `text` as they
    /// were.
    std::string exchange(std::string& text);
    /// Makes `next`'s content, character set and index this buffer's, leaving `next` empty, and
    /// returns the content before: a text read and indexed elsewhere (on another thread) takes
    /// its place in constant time. Blocks cut from then on keep this buffer's size. When memory
    /// runs out it throws std::bad_alloc with both buffers as they were.
    std::string exchange(TextBuffer& next);
    const PieceTable& bytes() const { return bytes_; }

    void assign(std::string text) { assign(std::move(text), charset_); }
    /// `plain`: the caller found the text valid UTF-8 of one-cell characters only
    /// (utf8::isValid()), so that the index counts them without checking them again.
    void assign(std::string text, Charset charset, bool plain = false);
    /// Inserts before `pos` (clamped to size()).
    void insert(std::size_t pos, std::string_view bytes) { replace(pos, 0, bytes); }
    /// Erases [pos, pos + len), cut at the end.
    void erase(std::size_t pos, std::size_t len) { replace(pos, len, {}); }
    void replace(std::size_t pos, std::size_t len, std::string_view bytes);

    // Lines, numbered from 0; there is always at least one.
    std::size_t lineCount() const { return breakCount_ + 1; }
    std::size_t lineStart(std::size_t line) const;
    /// Where the line's content ends: the offset of its CR LF or lone LF, or size() for the last
    /// line.
    std::size_t lineEnd(std::size_t line) const;
    /// The line holding `pos`; the bytes of a break count to the line they end.
    std::size_t lineOf(std::size_t pos) const;
    /// The length of the line break that starts at `pos`: 2 for CR LF, 1 for a lone LF, else 0.
    std::size_t breakLengthAt(std::size_t pos) const
    {
        if (pos >= size())
            return 0;
        const char c = at(pos);
        if (c == '\r')
            return pos + 1 < size() && at(pos + 1) == '\n' ? 2 : 0;
        return c == '\n' && !(pos > 0 && at(pos - 1) == '\r') ? 1 : 0;
    }
    /// Whether a line break starts at `pos`.
    bool isBreakAt(std::size_t pos) const { return breakLengthAt(pos) != 0; }
    /// How many of the line breaks are CR LF; the others are lone LFs.
    std::size_t crLfCount() const { return crLfCount_; }
    /// The line break a new one should be like: a lone LF where every break of the text is
    /// one, else CR LF (a text without any break included).
    std::string_view lineBreak() const
    {
        return breakCount_ > 0 && crLfCount_ == 0 ? std::string_view("\n") : "\r\n";
    }

    // Characters.
    /// Whether a character starts at `pos` (size() included).
    bool isCharacterStart(std::size_t pos) const;
    /// The start of the character holding `pos`.
    std::size_t characterStart(std::size_t pos) const;
    /// Where the character after the one at `pos` starts (size() at the end).
    std::size_t nextCharacter(std::size_t pos) const;
    /// Where the character before `pos` starts (0 at the start).
    std::size_t previousCharacter(std::size_t pos) const;
    /// The code point of the character starting at `pos` and its length; for a byte that is no
    /// character of the set (UTF-8 only), the byte and !valid. In Windows-1252 the code is the
    /// byte: the caller reads it through the code page.
    struct Character {
        char32_t code = 0;
        std::size_t length = 0;
        bool valid = true;
    };
    Character characterAt(std::size_t pos) const;
    /// The cells the character at `pos` takes (a tab taken as one).
    int widthAt(std::size_t pos) const;
    /// How many characters start before `pos`, and where the `index`-th character starts (size()
    /// past the last).
    std::size_t characterIndex(std::size_t pos) const;
    std::size_t characterPosition(std::size_t index) const;
    std::size_t characterCount() const { return unitCount_; }
    /// Whether every character that starts in [from, to) is valid and takes one cell (tabs
    /// included); may say false of a stretch near one that does not.
    bool isPlain(std::size_t from, std::size_t to) const;

    // Cells.
    /// The cell where the character at `pos` starts, counted from the start of its line.
    std::size_t column(std::size_t pos) const { return columnAt(pos).cell; }
    /// The caret's column at `pos`, counted from the start of its line: the caret steps before
    /// it, a character with the combining marks after it being one (a mark that starts a line
    /// is a character of its own), a tab running to the next multiple of eight. As costly as
    /// column().
    std::size_t characterColumn(std::size_t pos) const { return columnAt(pos).step; }
    std::size_t lineCells(std::size_t line) const { return column(lineEnd(line)); }
    /// The cells of the characters that start in [from, to), a stretch without tabs and line
    /// breaks (short: it is read whole).
    std::size_t cellsIn(std::size_t from, std::size_t to) const;
    /// Where a row that reaches `edge` (a character start before size()) may end: the byte at
    /// `edge`, and the last space or tab in [searched, edge) with the cells of the characters
    /// between it and `edge`. The search runs back from `edge` to `from` within the block of
    /// `edge` only (`searched` is where it stopped), as a row mostly lies in one.
    struct RowBreak {
        char atEdge = 0;
        std::optional<std::size_t> blank;
        std::size_t cellsAfter = 0;
        std::size_t searched = 0;
    };
    RowBreak lastBlankInBlock(std::size_t from, std::size_t edge) const;
    /// The first character start in `line` at or after `cell`, past the combining marks that
    /// start there (but at the line's start); lineEnd() if none. `found`, when given, receives
    /// the cell where that position's character starts (column() of it).
    std::size_t positionAtCell(std::size_t line, std::size_t cell,
                               std::size_t* found = nullptr) const;
    /// The same, given `from`, a character start of `line` in cell `fromCell` at or before
    /// `cell` (a row's start): where the place lies in the block of `from`, whose characters all
    /// take one cell, with no tab or the line's end before it, it is counted from there.
    std::size_t positionAtCell(std::size_t line, std::size_t cell, std::size_t from,
                               std::size_t fromCell, std::size_t* found = nullptr) const;

private:
    // A place's cell on its line and the caret's column there (characterColumn()); added and
    // subtracted modulo 2^64, as the pending shifts need.
    struct Column {
        std::size_t cell = 0;
        std::size_t step = 0;
        Column& operator+=(Column c)
        {
            cell += c.cell;
            step += c.step;
            return *this;
        }
        Column& operator-=(Column c)
        {
            cell -= c.cell;
            step -= c.step;
            return *this;
        }
        friend Column operator+(Column a, Column b) { return a += b; }
        friend Column operator-(Column a, Column b) { return a -= b; }
        bool operator==(const Column&) const = default;
        /// Where a tab at this place ends.
        Column afterTab() const
        {
            return {cell + tabWidth - cell % tabWidth, step + tabWidth - step % tabWidth};
        }
    };
    /// What the characters measured take; `lineStart`: the stretch starts its line, so that a
    /// combining mark at its start is a step of its own.
    static Column columnsOf(const utf8::Measure& m, bool lineStart)
    {
        return {m.cells, m.units - m.zero + (lineStart && m.leadingZero ? 1 : 0)};
    }

    // Where a block starts and the breaks, tabs, characters and characters of other than one
    // cell or bytes of no character before it. A block without the last (in UTF-8) has its
    // characters start at the bytes that are no continuation bytes, one cell each.
    struct Block {
        std::size_t start = 0;
        std::size_t breaks = 0;
        std::size_t tabs = 0;
        std::size_t units = 0;
        std::size_t odd = 0;
    };
    // The blocks [from, to) start `by` cells and steps later than cells_ holds (modulo 2^64).
    struct CellShift {
        std::size_t from = 0;
        std::size_t to = 0;
        Column by;
    };
    // What one block holds: its bytes with up to three before (`before` of them) and after, its
    // line feeds and tabs (offsets from the block's start), the column at each tab and after it,
    // its counts and the column where the character after its last starts.
    struct Scan {
        std::size_t block = npos;
        std::size_t before = 0;
        std::string bytes;
        std::vector<std::uint32_t> breaks;
        std::vector<std::uint32_t> tabs;
        std::vector<Column> tabCells;
        std::vector<Column> tabEnds;
        // In UTF-8, a character start every markBytes or so and the column there, so that a
        // place's column is measured from at most that far.
        std::vector<std::uint32_t> marks;
        std::vector<Column> markCells;
        Block counts; // of the block alone, start its size
        Column endCell;
        // In plain UTF-8, the row edges found in this block: from `at`, passing `need` character
        // starts, the character at `pos` (offsets from the block's start). One keystroke lays out
        // the rows around the caret several times, and each edge is a count of its row's bytes.
        struct Edge {
            std::uint32_t at = ~std::uint32_t(0);
            std::uint32_t need = 0;
            std::uint32_t pos = 0;
        };
        mutable std::array<Edge, 64> edges{};
    };
    static constexpr std::size_t npos = ~std::size_t(0);
    // How far a character reaches past its first byte.
    static constexpr std::size_t reachBack = 3;
    static constexpr std::size_t markBytes = 128;
    friend struct BlockBuilder;

    void reset();
    /// Block `i` (i <= blocks_.size(); the last one past the end: size() and the totals).
    Block block(std::size_t i) const;
    std::size_t blockStart(std::size_t i) const { return block(i).start; }
    /// The block holding `pos`; the last block for size().
    std::size_t blockOf(std::size_t pos) const;
    /// The first block i <= blocks_.size() whose `field` exceeds `value`, or blocks_.size() + 1.
    std::size_t firstAbove(std::size_t Block::*field, std::size_t value) const;
    std::size_t search(std::size_t Block::*field, std::size_t value) const;
    /// The column where block `i` starts, counted from the start of its line.
    Column cellOf(std::size_t i) const;
    void setCell(std::size_t i, Column cell);
    /// Whether block `i` starts a line.
    bool startsLine(std::size_t i) const;
    Column columnAt(std::size_t pos) const;
    /// Moves `offset` (from the scan's block start, in cell `cell`) on to the last mark of `s`
    /// in [offset, limit) whose cell is not past `target`, and `cell` with it.
    static void skipToMark(const Scan& s, std::size_t& offset, std::size_t limit,
                           std::size_t target, std::size_t& cell);
    /// `edited`: the block's bytes changed since its counts were taken, so that they are read
    /// afresh.
    const Scan& scan(std::size_t i, bool edited = false) const;
    /// Whether the scan's block is UTF-8 whose characters start at the bytes that are no
    /// continuation bytes, one cell each, so that they are counted without being read.
    bool isPlainUtf8(const Scan& s) const { return charset_ == Charset::Utf8 && s.counts.odd == 0; }
    /// Forgets the scans of the blocks [from, to), all of them by default.
    void forgetScans(std::size_t from = 0, std::size_t to = npos) const;
    /// The offset of the `k`-th line feed.
    std::size_t breakAt(std::size_t k) const;
    /// The CR LF pairs whose CR is in [from, to).
    std::size_t crLfsIn(std::size_t from, std::size_t to) const;

    // Editing (TextBufferEdit.cpp).
    void reserveScans() const;
    /// Feeds [from, to) of the text to `builder`, a window at a time.
    void index(std::size_t from, std::size_t to, BlockBuilder& builder) const;
    void replaceInBlock(std::size_t a, std::size_t pos, std::size_t len, std::string_view bytes);
    void rebuildBlocks(std::size_t pos, std::size_t len, std::string_view bytes);
    /// After the blocks before `next` were brought up to date: block `next` started at
    /// `oldCell` and now starts at `newCell`, and so do the blocks after it on its line up to its
    /// first tab; past that tab they move with the tab's end.
    void realignCells(std::size_t next, Column oldCell, Column newCell);
    void moveSplit(std::size_t at);
    void shiftCells(CellShift& range, std::size_t from, std::size_t to, Column by);
    void settleCells(CellShift& range);
    void settle();
    std::size_t minBlock() const { return std::max<std::size_t>(1, blockBytes_ / 4); }
    std::size_t maxBlock() const { return blockBytes_ * 4; }

    PieceTable bytes_;
    Charset charset_ = Charset::Windows1252;
    std::size_t blockBytes_ = defaultBlockBytes;
    std::vector<Block> blocks_; // at least one; only an empty text has an empty block
    std::vector<Column> cells_; // the column where each block starts, less the shifts below
    std::size_t split_ = 0;     // blocks from here on are stored less `pending_`
    Block pending_;             // added modulo 2^64, so a shift back is a large number
    CellShift near_;            // the blocks after an edit up to their line's first tab
    CellShift far_;             // the blocks after that tab up to the end of their line
    std::size_t breakCount_ = 0;
    std::size_t tabCount_ = 0;
    std::size_t unitCount_ = 0;
    std::size_t oddCount_ = 0;
    std::size_t crLfCount_ = 0;
    mutable std::size_t startHint_ = 1; // what firstAbove() found last, per field
    mutable std::size_t breakHint_ = 1;
    mutable std::size_t tabHint_ = 1;
    mutable std::size_t unitHint_ = 1;
    mutable std::array<Scan, 16> scans_;
    mutable std::size_t nextScan_ = 0;
    mutable std::size_t lastScan_ = 0; // the one scan() returned last
    mutable std::string scratch_;      // bytes of a stretch over several pieces
};

} // namespace kelvane
