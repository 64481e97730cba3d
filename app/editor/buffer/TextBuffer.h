#pragma once
// The editor's document without any view: the bytes, the index of its line breaks and tabs,
// and the arithmetic of wrapped rows. Qt-free, so it is tested and fuzzed on its own.
//
// A line ends at a CR LF pair; every other byte, a lone CR or LF included, belongs to its line.
// Each byte takes one cell except a tab, which runs to the next multiple of eight cells. A line
// of L cells on rows of W cells takes ceil(L / W) rows, and at least one. The index is kept up
// to date by every edit, at a cost that depends on the edit, the number of breaks after it and
// the tabs after it on its line up to the first one it does not move, never on a scan of the
// text. Every query on cells and rows
// is a binary search.

#include "OffsetIndex.h"
#include "PieceTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class TextBuffer {
public:
    static constexpr std::size_t tabWidth = 8;

    TextBuffer() = default;
    explicit TextBuffer(std::string text) { assign(std::move(text)); }

    // Bytes.
    std::size_t size() const { return bytes_.size(); }
    char at(std::size_t pos) const { return bytes_.at(pos); }
    std::string text() const { return bytes_.text(); }
    std::string text(std::size_t pos, std::size_t len) const { return bytes_.text(pos, len); }
    std::string_view view() { return bytes_.view(); }
    std::string take();
    const PieceTable& bytes() const { return bytes_; }

    void assign(std::string text);
    /// Inserts before `pos` (clamped to size()).
    void insert(std::size_t pos, std::string_view bytes) { replace(pos, 0, bytes); }
    /// Erases [pos, pos + len), cut at the end.
    void erase(std::size_t pos, std::size_t len) { replace(pos, len, {}); }
    void replace(std::size_t pos, std::size_t len, std::string_view bytes);

    // Lines, numbered from 0; there is always at least one.
    std::size_t lineCount() const { return breaks_.size() + 1; }
    std::size_t lineStart(std::size_t line) const { return line == 0 ? 0 : breaks_[line - 1] + 2; }
    /// Where the line's content ends: the offset of its CR LF, or size() for the last line.
    std::size_t lineEnd(std::size_t line) const
    {
        return line < breaks_.size() ? breaks_[line] : size();
    }
    /// The line holding `pos`; the LF of a break counts to the line it ends.
    std::size_t lineOf(std::size_t pos) const;
    /// Whether a CR LF break starts at `pos`.
    bool isBreakAt(std::size_t pos) const;

    // Cells.
    /// The cell where the byte at `pos` starts, counted from the start of its line.
    std::size_t column(std::size_t pos) const;
    std::size_t lineCells(std::size_t line) const { return column(lineEnd(line)); }
    /// The first offset in `line` whose byte starts at or after `cell`; lineEnd() if none.
    std::size_t positionAtCell(std::size_t line, std::size_t cell) const;

    // Rows of `width` cells (width >= 1).
    std::size_t rowsOfLine(std::size_t line, std::size_t width) const;
    /// Where row `row` of `line` starts (row < rowsOfLine()).
    std::size_t rowStart(std::size_t line, std::size_t row, std::size_t width) const
    {
        return row == 0 ? lineStart(line) : positionAtCell(line, row * width);
    }
    /// Where row `row` of `line` ends: the start of the next row, or the line's end.
    std::size_t rowEnd(std::size_t line, std::size_t row, std::size_t width) const;
    /// The row of its line where the caret at `pos` stands. `atRowEnd` asks for the end of the
    /// previous row when `pos` is where a wrapped row begins.
    std::size_t rowOf(std::size_t pos, std::size_t width, bool atRowEnd = false) const;

private:
    // Tabs at or after `from`, as an index into tabs_.
    std::size_t firstTabFrom(std::size_t from) const;
    // Fills tabEnds_ from tab `first` up to the end of the line holding `until`; the `fresh`
    // tabs from `first` on are new, the others keep what they held before the edit.
    void measureTabs(std::size_t first, std::size_t fresh, std::size_t until);
    // The cell after tab `i`, counted from the start of its line.
    std::size_t tabEnd(std::size_t i) const;
    void setTabEnd(std::size_t i, std::size_t cell);
    // Moves the ends of tabs [from, to) by `by` cells (modulo 2^64), lazily: one range of tabs
    // carries a pending shift, and moving its start costs only the tabs it passes.
    void shiftTabEnds(std::size_t from, std::size_t to, std::size_t by);
    void settleTabShift();

    PieceTable bytes_;
    OffsetIndex breaks_;               // offsets of the CR of each CR LF
    OffsetIndex tabs_;                 // offsets of each tab
    std::vector<std::size_t> tabEnds_; // the cell after each tab, less the pending shift
    std::size_t shiftFrom_ = 0;        // the tabs [shiftFrom_, shiftTo_) end shiftBy_ cells later
    std::size_t shiftTo_ = 0;
    std::size_t shiftBy_ = 0;
};

} // namespace kelvane
