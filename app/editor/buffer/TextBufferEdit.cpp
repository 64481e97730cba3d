// Keeping the buffer's index up to date: cutting the text into blocks, and what an edit changes
// in the blocks it touches and in those after it.

#include "ReserveMore.h"
#include "TextBuffer.h"
#include "TextScan.h"

#include <algorithm>
#include <utility>

namespace kelvane {

// Cuts [from, from + length) into blocks of at least `blockBytes` (one if it is shorter), never
// between the CR and the LF of a break, from the tabs and breaks fed to it in order.
struct BlockBuilder {
    BlockBuilder(std::size_t from, std::size_t length, std::size_t blockBytes,
                 TextBuffer::Block first, std::size_t firstCell)
        : from(from), count(std::max<std::size_t>(1, length / blockBytes)), spacing(length / count),
          breaks(first.breaks), tabs(first.tabs), cell(firstCell), anchor(from)
    {
        blocks.reserve(count);
        cells.reserve(count);
        blocks.push_back(first);
        cells.push_back(firstCell);
    }

    void cutUpTo(std::size_t pos)
    {
        for (; next < count && from + next * spacing <= pos; ++next) {
            std::size_t at = from + next * spacing;
            if (at + 1 == lastLineStart)
                ++at; // not between the CR and the LF
            blocks.push_back({at, breaks, tabs});
            cells.push_back(cell + (at - anchor));
        }
    }
    void tab(std::size_t pos)
    {
        cutUpTo(pos);
        cell = detail::nextTabStop(cell + (pos - anchor), TextBuffer::tabWidth);
        anchor = pos + 1;
        ++tabs;
    }
    void lineBreak(std::size_t cr)
    {
        cutUpTo(cr);
        cell = 0;
        anchor = lastLineStart = cr + 2;
        ++breaks;
    }
    /// Cuts the rest and returns the cell at `to`, the end of the stretch.
    std::size_t finish(std::size_t to)
    {
        cutUpTo(to - 1);
        return cell + (to - anchor);
    }

    std::size_t from;
    std::size_t count;
    std::size_t spacing;
    std::size_t next = 1;
    std::size_t breaks;
    std::size_t tabs;
    std::size_t cell;
    std::size_t anchor; // no tab or break from here to the byte looked at
    std::size_t lastLineStart = TextBuffer::npos;
    std::vector<TextBuffer::Block> blocks;
    std::vector<std::size_t> cells;
};

void TextBuffer::reset()
{
    blocks_.assign(1, Block{});
    blocks_.shrink_to_fit();
    cells_.assign(1, 0);
    cells_.shrink_to_fit();
    split_ = 1;
    pending_ = {};
    near_ = far_ = {};
    breakCount_ = tabCount_ = 0;
    forgetScans();
}

void TextBuffer::assign(std::string text)
{
    bytes_.assign(std::move(text));
    reset();
    BlockBuilder builder(0, size(), blockBytes_, {}, 0);
    detail::forEachTabAndBreak(
        bytes_, 0, size(), [&](std::size_t pos) { builder.tab(pos); },
        [&](std::size_t cr) { builder.lineBreak(cr); });
    builder.finish(size());
    blocks_ = std::move(builder.blocks);
    cells_ = std::move(builder.cells);
    split_ = blocks_.size();
    breakCount_ = builder.breaks;
    tabCount_ = builder.tabs;
}

std::string TextBuffer::take()
{
    std::string out = bytes_.take();
    reset();
    return out;
}

std::string TextBuffer::exchange(std::string& text)
{
    // The new index is built aside; the old content is taken out only once nothing can fail.
    TextBuffer next;
    next.blockBytes_ = blockBytes_;
    next.bytes_.reserveEdit();
    try {
        next.assign(std::move(text));
    } catch (...) {
        text = next.bytes_.take();
        throw;
    }
    try {
        bytes_.view(); // the one copy the old content may need, made before anything changes
    } catch (...) {
        text = next.bytes_.take();
        throw;
    }
    std::string old = bytes_.take();
    *this = std::move(next);
    return old;
}

std::string TextBuffer::exchange(TextBuffer& next)
{
    next.bytes_.reserveEdit();
    bytes_.view();
    std::string old = take();
    std::swap(*this, next);
    std::swap(blockBytes_, next.blockBytes_);
    return old;
}

std::size_t TextBuffer::breaksIn(std::size_t from, std::size_t to) const
{
    // The CR of each pair in [from, to), its LF possibly at `to`.
    std::size_t count = 0;
    std::size_t pos = from;
    bool afterCr = false;
    bytes_.forEachChunk(from, std::min(to + 1, size()) - from, [&](std::string_view chunk) {
        for (char c : chunk) {
            if (afterCr && c == '\n')
                ++count;
            afterCr = c == '\r' && pos < to;
            ++pos;
        }
    });
    return count;
}

std::size_t TextBuffer::tabsIn(std::size_t from, std::size_t to) const
{
    std::size_t count = 0;
    bytes_.forEachChunk(from, to - from, [&count](std::string_view chunk) {
        count += static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), '\t'));
    });
    return count;
}

void TextBuffer::replace(std::size_t pos, std::size_t len, std::string_view bytes)
{
    pos = std::min(pos, size());
    len = std::min(len, size() - pos);
    if (len == 0 && bytes.empty())
        return;
    // A break may be split or joined at either edge of the edit, so the pairs from the byte
    // before it up to the byte after it are looked at again. When they all lie in one block that
    // keeps a fair size, only that block's counts change.
    const std::size_t a = blockOf(pos > 0 ? pos - 1 : 0);
    const std::size_t n = blocks_.size();
    const std::size_t length = blockStart(a + 1) - blockStart(a) + bytes.size() - len;
    reserveScans();
    const bool inside = a + 1 == n || pos + len < blockStart(a + 1);
    if (inside && length <= maxBlock() && (length >= minBlock() || n == 1))
        replaceInBlock(a, pos, len, bytes);
    else
        rebuildBlocks(pos, len, bytes);
}

void TextBuffer::reserveScans() const
{
    // An edit scans at most two blocks once the text has changed, each of at most maxBlock()
    // bytes; the room for them is had before, so that running out of memory changes nothing.
    for (std::size_t k = 0; k < 2; ++k) {
        Scan& s = scans_[(nextScan_ + k) % scans_.size()];
        s.breaks.reserve(maxBlock());
        s.tabs.reserve(maxBlock());
        s.tabEnds.reserve(maxBlock());
    }
}

void TextBuffer::replaceInBlock(std::size_t a, std::size_t pos, std::size_t len,
                                std::string_view bytes)
{
    const std::size_t lo = pos > 0 ? pos - 1 : 0;
    const std::size_t oldBreaks = breaksIn(lo, pos + len);
    const std::size_t oldTabs = tabsIn(pos, pos + len);
    const std::size_t oldCell = a + 1 < blocks_.size() ? cellOf(a + 1) : 0;
    // The bytes go in before the old ones come out, so that running out of memory for them
    // changes nothing.
    bytes_.reserveEdit();
    bytes_.insert(pos, bytes);
    bytes_.erase(pos + bytes.size(), len);
    const std::size_t breaks = breaksIn(lo, pos + bytes.size()) - oldBreaks;
    const std::size_t tabs =
        static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\t')) - oldTabs;
    moveSplit(a + 1);
    pending_.start += bytes.size() - len;
    pending_.breaks += breaks;
    pending_.tabs += tabs;
    breakCount_ += breaks;
    tabCount_ += tabs;
    // A scan holds offsets from its block's start, so only this block's and those whose start
    // cell changes are out of date.
    forgetScans(a, a + 1);
    if (a + 1 < blocks_.size())
        realignCells(a + 1, oldCell, scan(a).endCell);
}

void TextBuffer::rebuildBlocks(std::size_t pos, std::size_t len, std::string_view bytes)
{
    // The blocks from the one holding the byte before the edit to the one holding the byte after
    // it, and a neighbour when what is left of them would be too short.
    const std::size_t n = blocks_.size();
    std::size_t a = blockOf(pos > 0 ? pos - 1 : 0);
    std::size_t b = pos + len < size() ? blockOf(pos + len) + 1 : n;
    const std::size_t delta = bytes.size() - len;
    if (blockStart(b) - blockStart(a) + delta < minBlock() && b - a < n) {
        if (b < n)
            ++b;
        else
            --a;
    }
    const Block first = block(a);
    const Block after = block(b);
    const std::size_t firstCell = cellOf(a);
    const std::size_t oldCell = b < n ? cellOf(b) : 0;
    // Whatever needs memory is had before the text changes: the new blocks' room, then the
    // bytes, which go in before the old ones come out.
    const std::size_t end = after.start + delta;
    BlockBuilder builder(first.start, end - first.start, blockBytes_, first, firstCell);
    reserveMore(blocks_, builder.count);
    reserveMore(cells_, builder.count);
    bytes_.reserveEdit();
    bytes_.insert(pos, bytes);
    bytes_.erase(pos + bytes.size(), len);
    detail::forEachTabAndBreak(
        bytes_, first.start, end, [&](std::size_t at) { builder.tab(at); },
        [&](std::size_t cr) { builder.lineBreak(cr); });
    const std::size_t endCell = builder.finish(end);
    const std::size_t breaks = builder.breaks - after.breaks;
    const std::size_t tabs = builder.tabs - after.tabs;
    const std::size_t m = builder.blocks.size();
    if (m == b - a) {
        moveSplit(b);
        for (std::size_t i = 0; i < m; ++i) {
            blocks_[a + i] = builder.blocks[i];
            setCell(a + i, builder.cells[i]);
        }
    } else {
        // The block count changes: every pending shift is applied before the blocks move.
        settle();
        const auto at = static_cast<std::ptrdiff_t>(a);
        const auto to = static_cast<std::ptrdiff_t>(b);
        blocks_.erase(blocks_.begin() + at, blocks_.begin() + to);
        blocks_.insert(blocks_.begin() + at, builder.blocks.begin(), builder.blocks.end());
        cells_.erase(cells_.begin() + at, cells_.begin() + to);
        cells_.insert(cells_.begin() + at, builder.cells.begin(), builder.cells.end());
        split_ = a + m;
    }
    pending_.start += delta;
    pending_.breaks += breaks;
    pending_.tabs += tabs;
    breakCount_ += breaks;
    tabCount_ += tabs;
    forgetScans();
    if (a + m < blocks_.size())
        realignCells(a + m, oldCell, endCell);
}

void TextBuffer::realignCells(std::size_t next, std::size_t oldCell, std::size_t newCell)
{
    if (oldCell == newCell)
        return;
    const std::size_t n = blocks_.size();
    const Block b = block(next);
    // The first blocks from `next` on that hold a tab and a break.
    const std::size_t withTab = std::min(firstAbove(&Block::tabs, b.tabs), n + 1) - 1;
    const std::size_t withBreak = std::min(firstAbove(&Block::breaks, b.breaks), n + 1) - 1;
    const std::size_t j = std::min(withTab, withBreak);
    shiftCells(near_, next, std::min(j + 1, n), newCell - oldCell);
    forgetScans(next, j + 1);
    if (j >= n || withTab != j)
        return;
    const Scan& s = scan(j);
    if (!s.breaks.empty() && s.breaks.front() < s.tabs.front())
        return;
    // Past the first tab the cells move with its end, a multiple of eight; the scan of its block
    // already sees the block's new start.
    const std::size_t beforeTab = blockStart(j) + s.tabs.front() - b.start;
    const std::size_t shift =
        s.tabEnds.front() - detail::nextTabStop(oldCell + beforeTab, tabWidth);
    if (shift == 0 || !s.breaks.empty())
        return;
    shiftCells(far_, j + 1, std::min(withBreak + 1, n), shift);
    forgetScans(j + 1, withBreak + 1);
}

void TextBuffer::moveSplit(std::size_t at)
{
    if (pending_.start == 0 && pending_.breaks == 0 && pending_.tabs == 0) {
        split_ = at;
        return;
    }
    for (; split_ < at; ++split_) {
        blocks_[split_].start += pending_.start;
        blocks_[split_].breaks += pending_.breaks;
        blocks_[split_].tabs += pending_.tabs;
    }
    for (; split_ > at; --split_) {
        blocks_[split_ - 1].start -= pending_.start;
        blocks_[split_ - 1].breaks -= pending_.breaks;
        blocks_[split_ - 1].tabs -= pending_.tabs;
    }
}

void TextBuffer::shiftCells(CellShift& range, std::size_t from, std::size_t to, std::size_t by)
{
    if (from >= to || by == 0)
        return;
    if (range.to != to || range.from >= range.to) {
        settleCells(range);
        range = {from, to, by};
        return;
    }
    // The same line's tail again, as typing gives: only the blocks between the two starts change.
    for (; range.from < from; ++range.from)
        cells_[range.from] += range.by;
    for (std::size_t i = from; i < range.from; ++i)
        cells_[i] -= range.by; // joins the range, which adds the old shift and `by`
    range.from = from;
    range.by += by;
}

void TextBuffer::settleCells(CellShift& range)
{
    for (std::size_t i = range.from; i < range.to; ++i)
        cells_[i] += range.by;
    range = {};
}

void TextBuffer::settle()
{
    moveSplit(blocks_.size());
    pending_ = {};
    settleCells(near_);
    settleCells(far_);
}

} // namespace kelvane
