// Keeping the buffer's index up to date: cutting the text into blocks, and what an edit changes
// in the blocks it touches and in those after it.

#include "ReserveMore.h"
#include "TextBuffer.h"
#include "TextScan.h"

#include <algorithm>
#include <utility>

namespace kelvane {

// Cuts [from, from + length) into blocks of at least `blockBytes` (one if it is shorter), from
// the tabs and line feeds fed to it in order and the characters between them.
struct BlockBuilder {
    using Block = TextBuffer::Block;
    using Column = TextBuffer::Column;

    /// `startsLine`: `start` is the start of a line.
    BlockBuilder(Charset textCharset, std::size_t start, std::size_t length, std::size_t blockBytes,
                 Block first, Column firstCell, bool startsLine)
        : charset(textCharset), from(start), count(std::max<std::size_t>(1, length / blockBytes)),
          spacing(length / count), counts(first), cell(firstCell), anchor(start),
          lineStart(startsLine)
    {
        blocks.reserve(count);
        cells.reserve(count);
        blocks.push_back(first);
        cells.push_back(firstCell);
    }

    // `s` below is a window of the text that starts at `base` and holds three bytes more on
    // either side of the part fed.

    /// Counts the characters that start in [anchor, to).
    void advance(std::string_view s, std::size_t base, std::size_t to)
    {
        if (charset == Charset::Windows1252) {
            // A byte a character of one cell, which is also a step.
            const std::size_t n = to > anchor ? to - anchor : 0;
            cell += Column{n, n};
            counts.units += n;
            anchor += n;
            return;
        }
        const utf8::Measure m = detail::measure(charset, s, anchor - base, to - base);
        cell += TextBuffer::columnsOf(m, lineStart);
        counts.units += m.units;
        counts.odd += m.odd;
        lineStart = lineStart && m.units == 0;
        anchor = std::max(anchor, base + m.end);
    }
    void cutUpTo(std::string_view s, std::size_t base, std::size_t pos)
    {
        for (; next < count && from + next * spacing <= pos; ++next) {
            const std::size_t at = from + next * spacing;
            advance(s, base, at);
            blocks.push_back({at, counts.breaks, counts.tabs, counts.units, counts.odd});
            cells.push_back(cell);
        }
    }
    void tabOrBreak(std::string_view s, std::size_t base, std::size_t pos)
    {
        cutUpTo(s, base, pos);
        advance(s, base, pos);
        if (s[pos - base] == '\t') {
            cell = cell.afterTab();
            ++counts.tabs;
            lineStart = false;
        } else {
            passBreak(s, base, pos);
        }
        ++counts.units;
        anchor = pos + 1;
    }
    void passBreak(std::string_view s, std::size_t base, std::size_t pos)
    {
        cell = {};
        lineStart = true;
        ++counts.breaks;
        if (pos > base && s[pos - base - 1] == '\r')
            ++crLfs;
        anchor = pos + 1;
    }
    // Plain text, read once (forEachTabOrLfCounting): `n` is the character starts from `from`
    // to the place, where a character starts at each byte that is no continuation byte.
    std::size_t nextCut() const { return next < count ? from + next * spacing : TextBuffer::npos; }
    Column plainCell(std::size_t n) const
    {
        return cell + Column{n - anchorStarts, n - anchorStarts};
    }
    std::size_t plainCut(std::size_t at, std::size_t n)
    {
        blocks.push_back({at, counts.breaks, counts.tabs, firstUnits + n, counts.odd});
        cells.push_back(plainCell(n));
        ++next;
        return nextCut();
    }
    void plainTabOrBreak(std::string_view s, std::size_t base, std::size_t pos, std::size_t n)
    {
        if (s[pos - base] == '\t') {
            cell = plainCell(n).afterTab();
            ++counts.tabs;
        } else {
            passBreak(s, base, pos);
        }
        anchorStarts = n + 1;
    }
    void plainFinish(std::size_t n)
    {
        counts.units = firstUnits + n;
        endCell = plainCell(n);
    }

    /// Cuts the rest and keeps the cell at `to`, the end of the stretch.
    void finish(std::string_view s, std::size_t base, std::size_t to)
    {
        if (to > from)
            cutUpTo(s, base, to - 1);
        advance(s, base, to);
        endCell = cell;
    }

    Charset charset;
    bool plain = false; // the text is UTF-8 of one-cell characters only, known before
    std::size_t from;
    std::size_t count;
    std::size_t spacing;
    std::size_t next = 1;
    Block counts;
    Column cell;
    std::size_t anchor; // no tab or break from here to the byte looked at
    bool lineStart;     // the anchor starts a line
    std::size_t firstUnits = counts.units;
    std::size_t anchorStarts = 0; // in plain text, the character starts before the anchor
    std::size_t crLfs = 0;
    Column endCell;
    std::vector<Block> blocks;
    std::vector<Column> cells;
};

void TextBuffer::index(std::size_t from, std::size_t to, BlockBuilder& builder) const
{
    // Windows of a megabyte, so that a stretch over many pieces is copied a part at a time.
    constexpr std::size_t window = std::size_t(1) << 20;
    std::size_t at = from;
    std::size_t starts = 0; // plain text: the characters that start in [from, at)
    do {
        const std::size_t end = std::min(to, at + window);
        const std::size_t base = at >= reachBack ? at - reachBack : 0;
        const std::string_view s =
            bytes_.window(base, std::min(size(), end + reachBack) - base, scratch_);
        if (builder.plain) {
            const std::size_t before = starts;
            starts += detail::forEachTabOrLfCounting(
                s, at - base, end - base, builder.nextCut() - base,
                [&](std::size_t i, std::size_t n) {
                    builder.plainTabOrBreak(s, base, base + i, before + n);
                },
                [&](std::size_t i, std::size_t n) {
                    return builder.plainCut(base + i, before + n) - base;
                });
            if (end == to)
                builder.plainFinish(starts);
            at = end;
            continue;
        }
        detail::forEachTabOrLf(s, at - base, end - base,
                               [&](std::size_t i) { builder.tabOrBreak(s, base, base + i); });
        if (end == to) {
            builder.finish(s, base, to);
        } else {
            builder.cutUpTo(s, base, end - 1);
            builder.advance(s, base, end);
        }
        at = end;
    } while (at < to);
}

void TextBuffer::reset()
{
    blocks_.assign(1, Block{});
    blocks_.shrink_to_fit();
    cells_.assign(1, Column{});
    cells_.shrink_to_fit();
    split_ = 1;
    pending_ = {};
    near_ = far_ = {};
    breakCount_ = tabCount_ = unitCount_ = oddCount_ = crLfCount_ = 0;
    forgetScans();
}

void TextBuffer::assign(std::string text, Charset charset, bool plain)
{
    bytes_.assign(std::move(text));
    charset_ = charset;
    reset();
    BlockBuilder builder(charset_, 0, size(), blockBytes_, {}, {}, true);
    builder.plain = plain && charset == Charset::Utf8;
    index(0, size(), builder);
    blocks_ = std::move(builder.blocks);
    cells_ = std::move(builder.cells);
    split_ = blocks_.size();
    breakCount_ = builder.counts.breaks;
    tabCount_ = builder.counts.tabs;
    unitCount_ = builder.counts.units;
    oddCount_ = builder.counts.odd;
    crLfCount_ = builder.crLfs;
}

void TextBuffer::setCharset(Charset charset)
{
    if (charset == charset_)
        return;
    // The new index is built aside, so that running out of memory changes nothing.
    BlockBuilder builder(charset, 0, size(), blockBytes_, {}, {}, true);
    index(0, size(), builder);
    charset_ = charset;
    blocks_ = std::move(builder.blocks);
    cells_ = std::move(builder.cells);
    split_ = blocks_.size();
    pending_ = {};
    near_ = far_ = {};
    unitCount_ = builder.counts.units;
    oddCount_ = builder.counts.odd;
    forgetScans();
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
    next.charset_ = charset_;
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

void TextBuffer::replace(std::size_t pos, std::size_t len, std::string_view bytes)
{
    pos = std::min(pos, size());
    len = std::min(len, size() - pos);
    if (len == 0 && bytes.empty())
        return;
    // A character may be split or joined at either edge of the edit, so the characters from
    // three bytes before it to three bytes after it are looked at again (in UTF-8). When they
    // all lie in one block that keeps a fair size, only that block's counts change.
    const std::size_t margin = charset_ == Charset::Utf8 ? reachBack : 0;
    const std::size_t a = blockOf(pos > margin ? pos - margin : 0);
    const std::size_t n = blocks_.size();
    const std::size_t length = blockStart(a + 1) - blockStart(a) + bytes.size() - len;
    reserveScans();
    // The CR LF pairs an edit can make or break have their CR from the byte before it to its
    // last byte.
    const std::size_t lo = pos > 0 ? pos - 1 : 0;
    const std::size_t crLfsBefore = crLfsIn(lo, pos + len + 1);
    const bool inside = a + 1 == n || pos + len + margin <= blockStart(a + 1);
    if (inside && length <= maxBlock() && (length >= minBlock() || n == 1))
        replaceInBlock(a, pos, len, bytes);
    else
        rebuildBlocks(pos, len, bytes);
    crLfCount_ += crLfsIn(lo, pos + bytes.size() + 1) - crLfsBefore;
}

void TextBuffer::reserveScans() const
{
    // An edit scans at most two blocks once the text has changed, each of at most maxBlock()
    // bytes; the room for them is had before, so that running out of memory changes nothing.
    for (std::size_t k = 0; k < 2; ++k) {
        Scan& s = scans_[(nextScan_ + k) % scans_.size()];
        s.bytes.reserve(maxBlock() + 2 * reachBack);
        s.breaks.reserve(maxBlock());
        s.tabs.reserve(maxBlock());
        s.tabCells.reserve(maxBlock());
        s.tabEnds.reserve(maxBlock());
    }
    scratch_.reserve(maxBlock() + 2 * reachBack);
}

void TextBuffer::replaceInBlock(std::size_t a, std::size_t pos, std::size_t len,
                                std::string_view bytes)
{
    const Block at = block(a);
    const Block after = block(a + 1);
    const Column oldCell = a + 1 < blocks_.size() ? cellOf(a + 1) : Column{};
    // The bytes go in before the old ones come out, so that running out of memory for them
    // changes nothing.
    bytes_.reserveEdit();
    bytes_.insert(pos, bytes);
    bytes_.erase(pos + bytes.size(), len);
    moveSplit(a + 1);
    pending_.start += bytes.size() - len;
    // A scan holds offsets from its block's start, so only this block's and those whose start
    // cell changes are out of date. The block's new counts come from its scan.
    forgetScans(a, a + 1);
    const Scan& s = scan(a, true);
    const std::size_t breaks = s.counts.breaks - (after.breaks - at.breaks);
    const std::size_t tabs = s.counts.tabs - (after.tabs - at.tabs);
    const std::size_t units = s.counts.units - (after.units - at.units);
    const std::size_t odd = s.counts.odd - (after.odd - at.odd);
    pending_.breaks += breaks;
    pending_.tabs += tabs;
    pending_.units += units;
    pending_.odd += odd;
    breakCount_ += breaks;
    tabCount_ += tabs;
    unitCount_ += units;
    oddCount_ += odd;
    if (a + 1 < blocks_.size())
        realignCells(a + 1, oldCell, s.endCell);
}

void TextBuffer::rebuildBlocks(std::size_t pos, std::size_t len, std::string_view bytes)
{
    // The blocks from the one holding the first character the edit may change to the one after
    // the last, and a neighbour when what is left of them would be too short.
    const std::size_t margin = charset_ == Charset::Utf8 ? reachBack : 0;
    const std::size_t n = blocks_.size();
    std::size_t a = blockOf(pos > margin ? pos - margin : 0);
    std::size_t b = pos + len + margin < size() ? blockOf(pos + len + margin) + 1 : n;
    const std::size_t delta = bytes.size() - len;
    if (blockStart(b) - blockStart(a) + delta < minBlock() && b - a < n) {
        if (b < n)
            ++b;
        else
            --a;
    }
    const Block first = block(a);
    const Block after = block(b);
    const Column firstCell = cellOf(a);
    const Column oldCell = b < n ? cellOf(b) : Column{};
    const bool atLineStart = startsLine(a);
    // Whatever needs memory is had before the text changes: the room for the blocks it adds
    // (none where it replaces as many as it cuts, so that an index that fills its storage is not
    // copied whole), then the bytes, which go in before the old ones come out.
    const std::size_t end = after.start + delta;
    BlockBuilder builder(charset_, first.start, end - first.start, blockBytes_, first, firstCell,
                         atLineStart);
    const std::size_t added = builder.count > b - a ? builder.count - (b - a) : 0;
    reserveMore(blocks_, added);
    reserveMore(cells_, added);
    bytes_.reserveEdit();
    bytes_.insert(pos, bytes);
    bytes_.erase(pos + bytes.size(), len);
    index(first.start, end, builder);
    const std::size_t breaks = builder.counts.breaks - after.breaks;
    const std::size_t tabs = builder.counts.tabs - after.tabs;
    const std::size_t units = builder.counts.units - after.units;
    const std::size_t odd = builder.counts.odd - after.odd;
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
        const auto from = static_cast<std::ptrdiff_t>(a);
        const auto to = static_cast<std::ptrdiff_t>(b);
        blocks_.erase(blocks_.begin() + from, blocks_.begin() + to);
        blocks_.insert(blocks_.begin() + from, builder.blocks.begin(), builder.blocks.end());
        cells_.erase(cells_.begin() + from, cells_.begin() + to);
        cells_.insert(cells_.begin() + from, builder.cells.begin(), builder.cells.end());
        split_ = a + m;
    }
    pending_.start += delta;
    pending_.breaks += breaks;
    pending_.tabs += tabs;
    pending_.units += units;
    pending_.odd += odd;
    breakCount_ += breaks;
    tabCount_ += tabs;
    unitCount_ += units;
    oddCount_ += odd;
    forgetScans();
    if (a + m < blocks_.size())
        realignCells(a + m, oldCell, builder.endCell);
}

void TextBuffer::realignCells(std::size_t next, Column oldCell, Column newCell)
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
    // already sees the block's new start, and the cells between the two starts and the tab are
    // what they were.
    const Column beforeTab = s.tabCells.front() - newCell;
    const Column shift = s.tabEnds.front() - (oldCell + beforeTab).afterTab();
    if (shift == Column{} || !s.breaks.empty())
        return;
    shiftCells(far_, j + 1, std::min(withBreak + 1, n), shift);
    forgetScans(j + 1, withBreak + 1);
}

void TextBuffer::moveSplit(std::size_t at)
{
    if (pending_.start == 0 && pending_.breaks == 0 && pending_.tabs == 0 && pending_.units == 0 &&
        pending_.odd == 0) {
        split_ = at;
        return;
    }
    for (; split_ < at; ++split_) {
        Block& b = blocks_[split_];
        b.start += pending_.start;
        b.breaks += pending_.breaks;
        b.tabs += pending_.tabs;
        b.units += pending_.units;
        b.odd += pending_.odd;
    }
    for (; split_ > at; --split_) {
        Block& b = blocks_[split_ - 1];
        b.start -= pending_.start;
        b.breaks -= pending_.breaks;
        b.tabs -= pending_.tabs;
        b.units -= pending_.units;
        b.odd -= pending_.odd;
    }
}

void TextBuffer::shiftCells(CellShift& range, std::size_t from, std::size_t to, Column by)
{
    if (from >= to || by == Column{})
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
