#include "RowLayout.h"
#include "TextScan.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace kelvane {

namespace {

// Rows laid out between two recorded checkpoints.
constexpr std::size_t checkpointEvery = 16;
// How far before the place asked for a fresh layout starts, in rows, and how far back it looks
// for the blank to start after.
constexpr std::size_t resumeRows = 8;
constexpr std::size_t resumeSearch = std::size_t(1) << 12;
// How far back a row before a place reached afresh is looked for.
constexpr std::size_t backGuess = std::size_t(1) << 16;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The first blank in [from, to), or `to`.
std::size_t firstBlank(const TextBuffer& buffer, std::size_t from, std::size_t to)
{
    std::size_t found = to;
    std::size_t at = from;
    buffer.bytes().forEachChunk(from, to - from, [&](std::string_view chunk) {
        if (found != to) {
            return;
        }
        const char* data = chunk.data();
        const void* space = std::memchr(data, ' ', chunk.size());
        const std::size_t limit =
            space ? std::size_t(static_cast<const char*>(space) - data) : chunk.size();
        const void* tab = std::memchr(data, '\t', limit);
        if (tab)
            found = at + std::size_t(static_cast<const char*>(tab) - data);
        else if (space)
            found = at + limit;
        at += chunk.size();
    });
    return found;
}

// The last blank in [from, to), or nullopt.
std::optional<std::size_t> lastBlank(const TextBuffer& buffer, std::size_t from, std::size_t to)
{
    std::optional<std::size_t> found;
    std::size_t at = from;
    buffer.bytes().forEachChunk(from, to - from, [&](std::string_view chunk) {
        const char* data = chunk.data();
        const void* space = memrchr(data, ' ', chunk.size());
        const void* tab = memrchr(data, '\t', chunk.size());
        const void* last = std::max(space, tab, std::less<const void*>());
        if (last)
            found = at + std::size_t(static_cast<const char*>(last) - data);
        at += chunk.size();
    });
    return found;
}

} // namespace

void RowLayout::setWidth(std::size_t width)
{
    width = std::max(width, TextBuffer::tabWidth);
    if (width == width_)
        return;
    width_ = width;
    clear();
}

void RowLayout::clear()
{
    starts_.clear();
    lineOffsets_.clear();
}

std::size_t RowLayout::rowBytes(const TextBuffer& buffer) const
{
    // A character of one cell takes a byte in Windows-1252 and up to four in UTF-8; combining
    // marks take none, so a row of them is cut at this many bytes.
    return buffer.charset() == Charset::Windows1252 ? width_ + 1 : 4 * width_ + 4;
}

RowLayout::Cut RowLayout::naturalEnd(const TextBuffer& buffer, std::size_t line, std::size_t start,
                                     std::size_t startCell) const
{
    const std::size_t lineEnd = buffer.lineEnd(line);
    const std::size_t most = rowBytes(buffer);
    // The rest of a short line fits as it is.
    if (lineEnd - start <= most) {
        const std::size_t endCell = buffer.column(lineEnd);
        if (endCell - startCell <= width_)
            return {lineEnd, endCell};
    }
    // The characters that start before the edge fit (a tab there is cut at it), but for a wide
    // one that would reach past it.
    const std::size_t edgeCell = startCell + width_;
    std::size_t edgeAt = 0; // the cell where the character at `edge` starts
    std::size_t edge = buffer.positionAtCell(line, edgeCell, start, startCell, &edgeAt);
    if (edge > start && edge < lineEnd && edgeAt > edgeCell) {
        std::size_t before = buffer.previousCharacter(edge);
        for (int marks = 0; marks < 32 && before > start && buffer.widthAt(before) == 0; ++marks)
            before = buffer.previousCharacter(before);
        if (before > start && buffer.widthAt(before) == 2) {
            edge = before;
            edgeAt = buffer.column(edge);
        }
    }
    if (edge - start > most) {
        edge = std::max(buffer.characterStart(start + most), buffer.nextCharacter(start));
        edgeAt = buffer.column(edge);
    }
    if (edge >= lineEnd)
        return {lineEnd, edge == lineEnd ? edgeAt : buffer.column(lineEnd)};
    // A blank at the edge hangs past it; else the row ends after its last blank, or at the edge
    // in a run with none. A blank that starts the row is no place to end it.
    const TextBuffer::RowBreak near = buffer.lastBlankInBlock(start + 1, edge);
    if (isBlank(near.atEdge))
        return {edge + 1, near.atEdge == '\t' ? detail::nextTabStop(edgeAt, TextBuffer::tabWidth)
                                              : edgeAt + 1};
    // No tab stands between the last blank and the edge.
    if (near.blank)
        return {*near.blank + 1, edgeAt - near.cellsAfter};
    if (near.searched > start + 1)
        if (const auto blank = lastBlank(buffer, start + 1, near.searched))
            return {*blank + 1, edgeAt - buffer.cellsIn(*blank + 1, edge)};
    return {edge, edgeAt};
}

RowLayout::Cut RowLayout::rowFrom(const TextBuffer& buffer, std::size_t line, std::size_t start,
                                  std::size_t startCell) const
{
    Cut cut = naturalEnd(buffer, line, start, startCell);
    const std::size_t i = starts_.lowerBound(start + 1);
    if (i < starts_.size() && starts_[i] < cut.end)
        cut = {starts_[i], buffer.column(starts_[i])};
    return cut;
}

std::size_t RowLayout::knownStart(const TextBuffer& buffer, std::size_t line, std::size_t pos) const
{
    const std::size_t lineStart = buffer.lineStart(line);
    for (std::size_t i = starts_.lowerBound(pos + 1); i > 0; --i) {
        const std::size_t at = starts_[i - 1];
        if (at <= lineStart)
            break;
        if (at - lineOffsets_[i - 1] == lineStart)
            return at;
        // Recorded on a line that an edit has joined to another or split.
        starts_.patch(at, at + 1, 0, {}, &lineOffsets_);
    }
    return lineStart;
}

std::size_t RowLayout::guess(const TextBuffer& buffer, std::size_t line, std::size_t from,
                             std::size_t target) const
{
    // Just after a blank, or where there is none near, on the line's cells of a row's width, as
    // a text without blanks has its rows.
    const std::size_t searchFrom =
        std::max(from, target > resumeSearch ? target - resumeSearch : 0);
    if (auto blank = lastBlank(buffer, searchFrom, target))
        return *blank + 1;
    return std::max(from, buffer.positionAtCell(line, buffer.column(target) / width_ * width_));
}

std::size_t RowLayout::resume(const TextBuffer& buffer, std::size_t line, std::size_t from,
                              std::size_t pos) const
{
    // A guess twice the rows to join up before `pos`.
    std::size_t start =
        guess(buffer, line, from, pos - std::min(pos - from, 2 * resumeRows * (width_ + 1)));
    // Rows laid out from two different starts are the same rows from the first blank after
    // which both end a row; in prose that is mostly within a few rows. The start kept is one
    // reached after those rows, so that it mostly lies on the rows a layout from further back
    // gives; where it does not, the row before it ends early.
    const std::size_t lineEnd = buffer.lineEnd(line);
    std::size_t cell = buffer.column(start);
    for (std::size_t rows = 0; rows < resumeRows; ++rows) {
        const Cut cut = rowFrom(buffer, line, start, cell);
        if (cut.end > pos || cut.end >= lineEnd)
            break;
        start = cut.end;
        cell = cut.endCell;
    }
    return start;
}

void RowLayout::record(const TextBuffer& buffer, std::size_t line, std::size_t start) const
{
    const std::size_t lineStart = buffer.lineStart(line);
    if (start == lineStart || starts_.contains(start))
        return;
    const std::size_t i = starts_.patch(start, start, 0, {start}, &lineOffsets_);
    lineOffsets_[i] = start - lineStart;
}

std::size_t RowLayout::skipRows(const TextBuffer& buffer, std::size_t line, std::size_t blank,
                                std::size_t& start, std::size_t& cell) const
{
    // Every row of the run takes `width` cells while each of its characters takes one.
    if (buffer.charset() == Charset::Windows1252) {
        const std::size_t skip = (blank - start) / width_;
        if (skip < 2)
            return 0;
        start += (skip - 1) * width_;
        cell += (skip - 1) * width_;
        return skip;
    }
    // A plain character takes at least a byte.
    if (blank - start < 2 * width_ || !buffer.isPlain(start, blank))
        return 0;
    const std::size_t skip = (buffer.column(blank) - cell) / width_;
    if (skip < 2)
        return 0;
    cell += (skip - 1) * width_;
    start = buffer.positionAtCell(line, cell);
    return skip;
}

Row RowLayout::rowAt(const TextBuffer& buffer, std::size_t pos, bool atRowEnd) const
{
    pos = std::min(pos, buffer.size());
    const std::size_t line = buffer.lineOf(pos);
    const std::size_t lineStart = buffer.lineStart(line);
    const std::size_t lineEnd = buffer.lineEnd(line);
    pos = std::min(pos, lineEnd);
    if (atRowEnd && pos > lineStart && pos < lineEnd) {
        const Row before = rowAt(buffer, pos - 1);
        if (before.end == pos)
            return before;
    }
    std::size_t start = knownStart(buffer, line, pos);
    if (pos - start > reach) {
        start = resume(buffer, line, start, pos);
        record(buffer, line, start);
    }
    std::size_t cell = buffer.column(start);
    for (std::size_t rows = 1;; ++rows) {
        // Across a run without blanks (and so without tabs) every row takes `width` cells.
        if (pos - start > 2 * width_) {
            const std::size_t skipped =
                skipRows(buffer, line, firstBlank(buffer, start, pos), start, cell);
            if (skipped > checkpointEvery)
                record(buffer, line, start);
        }
        const Cut cut = rowFrom(buffer, line, start, cell);
        if (pos < cut.end || cut.end == lineEnd)
            return {line, start, cut.end, cut.endCell};
        start = cut.end;
        cell = cut.endCell;
        if (rows % checkpointEvery == 0)
            record(buffer, line, start);
    }
}

std::optional<Row> RowLayout::next(const TextBuffer& buffer, const Row& row) const
{
    if (row.end < buffer.lineEnd(row.line)) {
        const std::size_t cell =
            row.endCell != Row::unknownCell ? row.endCell : buffer.column(row.end);
        const Cut cut = rowFrom(buffer, row.line, row.end, cell);
        return Row{row.line, row.end, cut.end, cut.endCell};
    }
    if (row.line + 1 >= buffer.lineCount())
        return std::nullopt;
    const std::size_t start = buffer.lineStart(row.line + 1);
    const Cut cut = rowFrom(buffer, row.line + 1, start, 0);
    return Row{row.line + 1, start, cut.end, cut.endCell};
}

std::optional<Row> RowLayout::previous(const TextBuffer& buffer, const Row& row) const
{
    if (row.start > buffer.lineStart(row.line)) {
        Row before = rowAt(buffer, row.start - 1);
        if (before.end != row.start)
            before = {before.line, before.start, row.start};
        return before;
    }
    if (row.line == 0)
        return std::nullopt;
    return rowAt(buffer, buffer.lineEnd(row.line - 1));
}

Row RowLayout::back(const TextBuffer& buffer, Row row, std::size_t count) const
{
    while (count > 0) {
        if (row.start == buffer.lineStart(row.line)) {
            if (row.line == 0)
                return row;
            row = rowAt(buffer, buffer.lineEnd(row.line - 1));
            --count;
            continue;
        }
        // The rows from a known start up to this one, of which the last `count` are wanted.
        const std::size_t pos = row.start - 1;
        std::size_t start = knownStart(buffer, row.line, pos);
        if (pos - start > reach) {
            // Far back, so that the rows above a place reached afresh are laid out in one go
            // and meet the rows of another guess only rarely.
            start = guess(buffer, row.line, start, pos - std::min(pos - start, backGuess));
            record(buffer, row.line, start);
        }
        std::size_t cell = buffer.column(start);
        std::vector<std::size_t> starts;
        const std::size_t keep = (count + 2) * rowBytes(buffer);
        for (std::size_t rows = 1; start < row.start; ++rows) {
            // Across a run without blanks every row takes `width` bytes; the rows wanted are
            // laid out one by one.
            if (row.start - start > keep + 2 * width_)
                skipRows(buffer, row.line, firstBlank(buffer, start, row.start - keep), start,
                         cell);
            starts.push_back(start);
            const Cut cut = rowFrom(buffer, row.line, start, cell);
            start = cut.end;
            cell = cut.endCell;
            if (rows % checkpointEvery == 0 && start < row.start)
                record(buffer, row.line, start);
        }
        // The last row walked ends where `row` starts.
        if (starts.size() >= count) {
            const std::size_t first = starts.size() - count;
            return {row.line, starts[first],
                    first + 1 < starts.size() ? starts[first + 1] : row.start};
        }
        count -= starts.size();
        row = {row.line, starts.front(), starts.size() > 1 ? starts[1] : row.start};
    }
    return row;
}

void RowLayout::edited(const TextBuffer& buffer, std::size_t pos, std::size_t removed,
                       std::size_t inserted)
{
    if (starts_.empty())
        return;
    // A row start depends on the row before it, which reaches at most rowBytes() bytes, and on
    // the characters the edit may have split or joined.
    const std::size_t reachBefore = rowBytes(buffer) + 4;
    const std::size_t from = pos > reachBefore ? pos - reachBefore : 0;
    const std::size_t line = buffer.lineOf(std::min(pos + inserted, buffer.size()));
    const auto delta = static_cast<std::ptrdiff_t>(inserted) - static_cast<std::ptrdiff_t>(removed);
    // The start of the next line, before the edit.
    const std::size_t to = line + 1 < buffer.lineCount()
                               ? buffer.lineStart(line + 1) - static_cast<std::size_t>(delta)
                               : std::numeric_limits<std::size_t>::max();
    starts_.patch(from, std::max(from, to), delta, {}, &lineOffsets_);
}

} // namespace kelvane
