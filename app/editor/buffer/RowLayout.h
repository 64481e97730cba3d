#pragma once
// The rows a TextBuffer's lines wrap into, as a multi-line text box wraps them: a row ends after
// the last blank (space or tab) that fits; a blank right at the edge hangs past it; a run with no
// blank longer than a row is cut at the edge, so a line without blanks wraps every `width` cells.
// A wide character that would reach past the edge starts the next row; combining marks stay with
// the character before them.
// Qt-free.
//
// Row starts depend on the text before them, so they are found by laying out rows from a known
// start: the line's own start, or a checkpoint that an earlier layout recorded. A lookup lays out
// at most `reach` bytes; farther from any known start it picks up the layout again some rows
// before the place asked for, after the last blank there (or on the cells of `width` when there
// is none), lays out a few rows so that they join the rows a layout from further back gives, and
// records the start reached, so later lookups agree with it. Runs without a blank are crossed by
// arithmetic. An edit forgets the checkpoints from the row before it to the end of its
// line; those of later lines move with the text.

#include "OffsetIndex.h"
#include "TextBuffer.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace kelvane {

/// One row: bytes [start, end) of `line`. The last row of a line ends at the line's end.
struct Row {
    static constexpr std::size_t unknownCell = static_cast<std::size_t>(-1);
    std::size_t line = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    /// The cell on the line where `end` is, as the layout found it, so that the next row is
    /// laid out from it without measuring the line again; unknownCell where it was not kept.
    std::size_t endCell = unknownCell;
    bool operator==(const Row& o) const
    {
        return line == o.line && start == o.start && end == o.end;
    }
};

class RowLayout {
public:
    /// Bytes laid out at most from a known start before the layout is picked up afresh.
    static constexpr std::size_t reach = std::size_t(1) << 22;

    /// Rows of `width` cells (at least one tab's width); forgets every checkpoint when it changes.
    void setWidth(std::size_t width);
    std::size_t width() const { return width_; }
    /// Forgets every checkpoint (a new text).
    void clear();

    /// The row of `buffer` holding the caret at `pos` (clamped to the text; the LF of a break
    /// counts to the line it ends). `atRowEnd` asks for the row that ends at `pos` where `pos`
    /// is the start of a wrapped row.
    Row rowAt(const TextBuffer& buffer, std::size_t pos, bool atRowEnd = false) const;
    /// The row after `row`, the first of the next line after a line's last; nullopt at the end.
    std::optional<Row> next(const TextBuffer& buffer, const Row& row) const;
    /// The row before `row`; nullopt at the first.
    std::optional<Row> previous(const TextBuffer& buffer, const Row& row) const;
    /// The row `count` rows before `row`, or the first row; as many previous() steps, laid out
    /// in one walk.
    Row back(const TextBuffer& buffer, Row row, std::size_t count) const;

    /// Call after `buffer` replaced `removed` bytes at `pos` by `inserted` bytes.
    void edited(const TextBuffer& buffer, std::size_t pos, std::size_t removed,
                std::size_t inserted);

    /// How many checkpoints are held (for tests of the bound on memory).
    std::size_t checkpointCount() const { return starts_.size(); }

private:
    // Where a row ends, and the cell there.
    struct Cut {
        std::size_t end;
        std::size_t endCell;
    };
    // The row starting at `start` (in cell `startCell`) of `line`, ended early at the next
    // checkpoint of the line.
    Cut rowFrom(const TextBuffer& buffer, std::size_t line, std::size_t start,
                std::size_t startCell) const;
    Cut naturalEnd(const TextBuffer& buffer, std::size_t line, std::size_t start,
                   std::size_t startCell) const;
    /// The most bytes a row holds.
    std::size_t rowBytes(const TextBuffer& buffer) const;
    /// Moves `start` (in `cell`) on by whole rows across the run without blanks that ends at
    /// `blank`, leaving a row before it; the rows crossed, 0 when it did not move.
    std::size_t skipRows(const TextBuffer& buffer, std::size_t line, std::size_t blank,
                         std::size_t& start, std::size_t& cell) const;
    // The greatest checkpoint of `line` at or before `pos`, or the line's start.
    std::size_t knownStart(const TextBuffer& buffer, std::size_t line, std::size_t pos) const;
    std::size_t resume(const TextBuffer& buffer, std::size_t line, std::size_t from,
                       std::size_t pos) const;
    // A place to start laying out rows from, at or before `target` and not before `from`.
    std::size_t guess(const TextBuffer& buffer, std::size_t line, std::size_t from,
                      std::size_t target) const;
    void record(const TextBuffer& buffer, std::size_t line, std::size_t start) const;

    std::size_t width_ = TextBuffer::tabWidth;
    // Known row starts, and for each how far its line started before it when it was recorded:
    // a checkpoint whose line no longer starts there belongs to a line that an edit changed.
    mutable OffsetIndex starts_;
    mutable std::vector<std::size_t> lineOffsets_;
};

} // namespace kelvane
