#pragma once
// The editor's document without any view: the bytes and an index of its line breaks and tabs.
// Qt-free, so it is tested and fuzzed on its own.
//
// A line ends at a CR LF pair; every other byte, a lone CR or LF included, belongs to its line.
// Each byte takes one cell except a tab, which runs to the next multiple of eight cells.
//
// The index does not list every break and tab, which would take more memory than the text where
// they are dense. It cuts the text into blocks of about a kilobyte and keeps for each where it
// starts, how many breaks and tabs come before it and the cell where it starts on its line; the
// exact places inside one block are found by scanning it, and the last few blocks scanned are
// kept while their blocks stay the same. An edit rescans only the blocks it touches. The blocks
// after it move as one pending shift (moving its start costs only the blocks it passes), and the
// cells of the blocks after it on its line move as two more, so edits near the previous one cost
// the same in any document. Every query is a binary search over the blocks plus at most one block's
// scan.
//
// The queries are const but fill the scan cache: a buffer is used from one thread at a time.

#include "PieceTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class TextBuffer {
public:
    static constexpr std::size_t tabWidth = 8;
    static constexpr std::size_t defaultBlockBytes = 1024;

    TextBuffer() { reset(); }
    explicit TextBuffer(std::string text) { assign(std::move(text)); }

    /// The size of the blocks the index aims at (at least 4); tests make it small so that a short
    /// text spans many blocks. The blocks cut from then on have that size.
    void setBlockBytes(std::size_t bytes);

    // Bytes.
    std::size_t size() const { return bytes_.size(); }
    char at(std::size_t pos) const { return bytes_.at(pos); }
    std::string text() const { return bytes_.text(); }
    std::string text(std::size_t pos, std::size_t len) const { return bytes_.text(pos, len); }
    std::string_view view() { return bytes_.view(); }
    std::string take();
    /// Makes `text` the content and returns the content before. When memory runs out it throws
    /// std::bad_alloc with the buffer and `text` as they were.
    std::string exchange(std::string& text);
    /// Makes `next`'s content and index this buffer's, leaving `next` empty, and returns the
    /// content before: a text read and indexed elsewhere (on another thread) takes its place in
    /// constant time. Blocks cut from then on keep this buffer's size. When memory runs out it
    /// throws std::bad_alloc with both buffers as they were.
    std::string exchange(TextBuffer& next);
    const PieceTable& bytes() const { return bytes_; }

    void assign(std::string text);
    /// Inserts before `pos` (clamped to size()).
    void insert(std::size_t pos, std::string_view bytes) { replace(pos, 0, bytes); }
    /// Erases [pos, pos + len), cut at the end.
    void erase(std::size_t pos, std::size_t len) { replace(pos, len, {}); }
    void replace(std::size_t pos, std::size_t len, std::string_view bytes);

    // Lines, numbered from 0; there is always at least one.
    std::size_t lineCount() const { return breakCount_ + 1; }
    std::size_t lineStart(std::size_t line) const;
    /// Where the line's content ends: the offset of its CR LF, or size() for the last line.
    std::size_t lineEnd(std::size_t line) const;
    /// The line holding `pos`; the LF of a break counts to the line it ends.
    std::size_t lineOf(std::size_t pos) const;
    /// Whether a CR LF break starts at `pos`.
    bool isBreakAt(std::size_t pos) const
    {
        return pos + 1 < size() && at(pos) == '\r' && at(pos + 1) == '\n';
    }

    // Cells.
    /// The cell where the byte at `pos` starts, counted from the start of its line.
    std::size_t column(std::size_t pos) const;
    std::size_t lineCells(std::size_t line) const { return column(lineEnd(line)); }
    /// The first offset in `line` whose byte starts at or after `cell`; lineEnd() if none.
    std::size_t positionAtCell(std::size_t line, std::size_t cell) const;

private:
    // Where a block starts and the breaks and tabs before it.
    struct Block {
        std::size_t start = 0;
        std::size_t breaks = 0;
        std::size_t tabs = 0;
    };
    // The blocks [from, to) start `by` cells later than cells_ holds (modulo 2^64).
    struct CellShift {
        std::size_t from = 0;
        std::size_t to = 0;
        std::size_t by = 0;
    };
    // What one block holds: its breaks (offsets of their CR from the block's start), its tabs
    // and the cell after each tab, and the cell at its end.
    struct Scan {
        std::size_t block = npos;
        std::vector<std::uint32_t> breaks;
        std::vector<std::uint32_t> tabs;
        std::vector<std::size_t> tabEnds;
        std::size_t endCell = 0;
    };
    static constexpr std::size_t npos = ~std::size_t(0);
    friend struct BlockBuilder;

    void reset();
    std::size_t blockCount() const { return blocks_.size(); }
    /// Block `i` (i <= blockCount(); the last one past the end: size() and the totals).
    Block block(std::size_t i) const;
    std::size_t blockStart(std::size_t i) const { return block(i).start; }
    /// The block holding `pos`; the last block for size().
    std::size_t blockOf(std::size_t pos) const;
    /// The first block i <= blockCount() whose `field` exceeds `value`, or blockCount() + 1.
    std::size_t firstAbove(std::size_t Block::*field, std::size_t value) const;
    std::size_t search(std::size_t Block::*field, std::size_t value) const;
    /// The cell where block `i` starts, counted from the start of its line.
    std::size_t cellOf(std::size_t i) const;
    void setCell(std::size_t i, std::size_t cell);
    const Scan& scan(std::size_t i) const;
    /// Forgets the scans of the blocks [from, to), all of them by default.
    void forgetScans(std::size_t from = 0, std::size_t to = npos) const;
    /// The block holding the `k`-th break and the break's offset.
    std::size_t breakAt(std::size_t k) const;

    // Editing (TextBufferEdit.cpp).
    void reserveScans() const;
    void replaceInBlock(std::size_t a, std::size_t pos, std::size_t len, std::string_view bytes);
    void rebuildBlocks(std::size_t pos, std::size_t len, std::string_view bytes);
    /// After the blocks before `next` were brought up to date: block `next` started at
    /// `oldCell` and now starts at `newCell`, and so do the blocks after it on its line up to its
    /// first tab; past that tab they move with the tab's end.
    void realignCells(std::size_t next, std::size_t oldCell, std::size_t newCell);
    void moveSplit(std::size_t at);
    void shiftCells(CellShift& range, std::size_t from, std::size_t to, std::size_t by);
    void settleCells(CellShift& range);
    void settle();
    std::size_t breaksIn(std::size_t from, std::size_t to) const;
    std::size_t tabsIn(std::size_t from, std::size_t to) const;
    std::size_t minBlock() const { return std::max<std::size_t>(1, blockBytes_ / 4); }
    std::size_t maxBlock() const { return blockBytes_ * 4; }

    PieceTable bytes_;
    std::size_t blockBytes_ = defaultBlockBytes;
    std::vector<Block> blocks_;      // at least one; only an empty text has an empty block
    std::vector<std::size_t> cells_; // the cell where each block starts, less the shifts below
    std::size_t split_ = 0;          // blocks from here on are stored less `pending_`
    Block pending_;                  // added modulo 2^64, so a shift back is a large number
    CellShift near_;                 // the blocks after an edit up to their line's first tab
    CellShift far_;                  // the blocks after that tab up to the end of their line
    std::size_t breakCount_ = 0;
    std::size_t tabCount_ = 0;
    mutable std::size_t startHint_ = 1; // what firstAbove() found last, per field
    mutable std::size_t breakHint_ = 1;
    mutable std::size_t tabHint_ = 1;
    mutable std::array<Scan, 8> scans_;
    mutable std::size_t nextScan_ = 0;
};

} // namespace kelvane
