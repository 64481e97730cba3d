// The queries of the buffer's index; keeping it up to date is in TextBufferEdit.cpp.

#include "TextBuffer.h"
#include "TextScan.h"
#include "Unicode.h"

#include <algorithm>

namespace kelvane {

namespace {

// std::partition_point without a branch on the values: a scan's marks are searched once per row
// laid out, and a mispredicted branch costs more than the comparisons.
template <typename It, typename Pred> It partitionPoint(It first, It last, Pred pred)
{
    // The answer stays within [first, first + n] at each step. With five marks of which three
    // satisfy `pred`: n = 5 tests index 1 and moves on to 2, n = 3 tests index 2 and moves to 3, n
    // = 2 tests index 3 and stays, and the last test of index 3 fails, giving 3. An empty range is
    // returned without reading an element.
    auto n = last - first;
    while (n > 1) {
        const auto half = n / 2;
        first = pred(first[half - 1]) ? first + half : first;
        // Right for both outcomes: after a failed test the answer is among the first half - 1
        // places or just behind them, and n - half is at least half.
        n -= half;
    }
    return first + (n == 1 && pred(*first) ? 1 : 0);
}

} // namespace

void TextBuffer::setBlockBytes(std::size_t bytes)
{
    blockBytes_ = std::max<std::size_t>(4, bytes);
}

TextBuffer::Block TextBuffer::block(std::size_t i) const
{
    // One past the last block the totals stand in for a block, so that block(i + 1) less block(i)
    // gives the contents of block i for the last one too.
    if (i >= blocks_.size())
        return {size(), breakCount_, tabCount_, unitCount_, oddCount_};
    Block b = blocks_[i];
    // Unsigned wrap-around does the shift back: after three bytes were erased before it, a block
    // stored at 5000 with a pending start of 2^64 - 3 comes out at 4997.
    if (i >= split_) {
        b.start += pending_.start;
        b.breaks += pending_.breaks;
        b.tabs += pending_.tabs;
        b.units += pending_.units;
        b.odd += pending_.odd;
    }
    return b;
}

std::size_t TextBuffer::firstAbove(std::size_t Block::*field, std::size_t value) const
{
    // Queries come near each other (the rows on screen, the caret): the block found last for
    // this field, or the next one, is tried before a search.
    std::size_t& hint = field == &Block::start    ? startHint_
                        : field == &Block::breaks ? breakHint_
                        : field == &Block::tabs   ? tabHint_
                                                  : unitHint_;
    // The hint is tested against the index as it is now, so a stale one costs a search and not a
    // wrong answer. It starts at 1, and a search finds at least 1 as nothing comes before block 0,
    // which keeps i - 1 from wrapping.
    for (std::size_t i = hint; i <= hint + 1 && i <= blocks_.size(); ++i)
        if (block(i - 1).*field <= value && block(i).*field > value)
            return i;
    const std::size_t found = search(field, value);
    // The result for a value at or past the total, blocks_.size() + 1, names no block and is not
    // kept as a hint.
    if (found <= blocks_.size())
        hint = found;
    return found;
}

// Stored values ascend on each side of split_ but cannot be compared across it, as those behind it
// lack the pending shift. The head is searched as stored, and the tail, if the head holds no
// answer, with the shift added in the comparison.
std::size_t TextBuffer::search(std::size_t Block::*field, std::size_t value) const
{
    const auto begin = blocks_.begin();
    const auto split = begin + static_cast<std::ptrdiff_t>(split_);
    const auto head = std::partition_point(
        begin, split, [field, value](const Block& b) { return b.*field <= value; });
    if (head != split)
        return static_cast<std::size_t>(head - begin);
    const std::size_t pending = pending_.*field;
    const auto tail = std::partition_point(
        split, blocks_.end(), [=](const Block& b) { return b.*field + pending <= value; });
    if (tail != blocks_.end())
        return static_cast<std::size_t>(tail - begin);
    // No stored block exceeds the value. It lies in the last block if the total exceeds it, and
    // past the text otherwise.
    return block(blocks_.size()).*field > value ? blocks_.size() : blocks_.size() + 1;
}

std::size_t TextBuffer::blockOf(std::size_t pos) const
{
    // The block before the first one that starts after `pos`. With blocks at 0, 1000 and 2100 in
    // 3000 bytes, 1000 gives 2 - 1 = block 1; 3000 gives 4, cut to 3, and so block 2, the last.
    return std::min(firstAbove(&Block::start, pos), blocks_.size()) - 1;
}

TextBuffer::Column TextBuffer::cellOf(std::size_t i) const
{
    Column cell = cells_[i];
    if (near_.from <= i && i < near_.to)
        cell += near_.by;
    if (far_.from <= i && i < far_.to)
        cell += far_.by;
    return cell;
}

// The inverse of cellOf(): the shifts that cover block `i` are taken off first, so that cellOf(i)
// gives `cell` back while they are pending.
void TextBuffer::setCell(std::size_t i, Column cell)
{
    if (near_.from <= i && i < near_.to)
        cell -= near_.by;
    if (far_.from <= i && i < far_.to)
        cell -= far_.by;
    cells_[i] = cell;
}

bool TextBuffer::startsLine(std::size_t i) const
{
    const std::size_t start = blockStart(i);
    return start == 0 || at(start - 1) == '\n';
}

void TextBuffer::forgetScans(std::size_t from, std::size_t to) const
{
    // The slot is only marked as free; its strings and vectors keep their memory for the next
    // scan.
    for (Scan& s : scans_)
        if (from <= s.block && s.block < to)
            s.block = npos;
}

const TextBuffer::Scan& TextBuffer::scan(std::size_t i, bool edited) const
{
    // Mostly the block asked for last, as the queries for one row fall in one block.
    if (scans_[lastScan_].block == i)
        return scans_[lastScan_];
    for (std::size_t k = 0; k < scans_.size(); ++k) {
        if (scans_[k].block == i) {
            lastScan_ = k;
            return scans_[k];
        }
    }
    // Slots are refilled in turn, whichever was used last, so the next miss may overwrite a scan
    // just returned from the cache. The queries therefore work with one scan at a time.
    lastScan_ = nextScan_++ % scans_.size();
    Scan& s = scans_[lastScan_];
    s.block = npos; // until it is whole: running out of memory must not leave half a scan
    s.breaks.clear();
    s.tabs.clear();
    s.tabCells.clear();
    s.tabEnds.clear();
    s.marks.clear();
    s.markCells.clear();
    // The row edges are offsets into the bytes scanned before and would give wrong places in the
    // new ones.
    s.edges.fill({});
    s.counts = {};
    const Block first = block(i);
    const Block after = block(i + 1);
    const std::size_t start = first.start;
    const std::size_t end = after.start;
    // A block the index knows to be plain is counted without reading its characters.
    const bool plain = charset_ == Charset::Utf8 && !edited && after.odd == first.odd;
    // Up to three bytes on each side come along, so that a character crossing the block's edge can
    // be judged whole. Offsets into s.bytes are therefore s.before higher than offsets from the
    // block's start.
    const std::size_t base = start >= reachBack ? start - reachBack : 0;
    s.before = start - base;
    // Copied, as the window may lie in scratch_, which the next scan fills again.
    s.bytes.assign(bytes_.window(base, std::min(size(), end + reachBack) - base, scratch_));
    const std::size_t from = s.before;
    // The columns stored below are counted on from here and are absolute on the line, so the scan
    // is good only as long as the block's starting column stays the same.
    Column cell = cellOf(i);
    std::size_t anchor = from; // no tab or break between here and the byte looked at
    bool lineStart = start == 0 || s.bytes[from - 1] == '\n'; // at the anchor
    const auto add = [&](const utf8::Measure& m) {
        cell += columnsOf(m, lineStart);
        s.counts.units += m.units;
        s.counts.odd += m.odd;
        // A stretch without a character start, such as the rest of a character begun in the block
        // before, does not use up the line's start.
        lineStart = lineStart && m.units == 0;
    };
    // Brings `cell` up to `to`, leaving a mark after each markBytes or so. A stretch of 300
    // one-byte characters gets marks at 128 and 256, and the last 44 bytes are measured without
    // one. The next stretch starts at the measure's end, which is a character start even where a
    // character crosses the 128th byte.
    auto upTo = [&](std::size_t to) {
        while (charset_ == Charset::Utf8 && to > anchor + markBytes) {
            const utf8::Measure m = plain ? utf8::measurePlain(s.bytes, anchor, anchor + markBytes)
                                          : utf8::measure(s.bytes, anchor, anchor + markBytes);
            add(m);
            anchor = m.end;
            s.marks.push_back(static_cast<std::uint32_t>(anchor - from));
            s.markCells.push_back(cell);
        }
        add(detail::measure(charset_, s.bytes, anchor, to, plain));
    };
    detail::forEachTabOrLf(s.bytes, from, end - base, [&](std::size_t at) {
        // The text before the tab or line feed is counted first, as the tab's width depends on the
        // cell it starts in: from cell 5 it ends at 8, from cell 8 at 16.
        upTo(at);
        if (s.bytes[at] == '\t') {
            s.tabs.push_back(static_cast<std::uint32_t>(at - from));
            s.tabCells.push_back(cell);
            cell = cell.afterTab();
            s.tabEnds.push_back(cell);
            ++s.counts.tabs;
            lineStart = false;
        } else {
            s.breaks.push_back(static_cast<std::uint32_t>(at - from));
            // The line feed itself belongs to the line it ends; what follows it counts from cell
            // 0.
            cell = {};
            ++s.counts.breaks;
            lineStart = true;
        }
        ++s.counts.units;
        anchor = at + 1;
    });
    // The characters after the last tab or line feed, or the whole block if it has neither.
    upTo(end - base);
    s.counts.start = end - start;
    s.endCell = cell;
    s.block = i;
    return s;
}

std::size_t TextBuffer::breakAt(std::size_t k) const
{
    // `k` counts from 0 and must be below breakCount_. With 0, 3, 3 and 7 breaks before four
    // blocks, k = 3 finds block 3 as the first above it, so the break is the first one in block 2;
    // block 1, which holds none, is passed over.
    const std::size_t i = firstAbove(&Block::breaks, k) - 1;
    const Block b = block(i);
    return b.start + scan(i).breaks[k - b.breaks];
}

std::size_t TextBuffer::lineStart(std::size_t line) const
{
    return line == 0 ? 0 : breakAt(line - 1) + 1;
}

std::size_t TextBuffer::lineEnd(std::size_t line) const
{
    if (line >= breakCount_)
        return size();
    const std::size_t lf = breakAt(line);
    return lf > 0 && at(lf - 1) == '\r' ? lf - 1 : lf;
}

std::size_t TextBuffer::lineOf(std::size_t pos) const
{
    if (pos == 0)
        return 0;
    // The line feeds before `pos`.
    const std::size_t i = blockOf(pos);
    const Block b = block(i);
    const auto& breaks = scan(i).breaks;
    return b.breaks +
           static_cast<std::size_t>(std::lower_bound(breaks.begin(), breaks.end(), pos - b.start) -
                                    breaks.begin());
}

std::size_t TextBuffer::crLfsIn(std::size_t from, std::size_t to) const
{
    std::size_t count = 0;
    std::string pair;
    // One byte past `to` is read as well, so that a pair whose CR is the last byte of the stretch
    // is counted. In "a\r\nb" the stretch [1, 2) has one pair and [2, 4) none, so adjoining
    // stretches add up without counting a pair twice.
    const std::string_view s =
        bytes_.window(from, std::min(size(), to + 1) - std::min(from, size()), pair);
    for (std::size_t i = 0; i + 1 < s.size() && from + i < to; ++i)
        if (s[i] == '\r' && s[i + 1] == '\n')
            ++count;
    return count;
}

bool TextBuffer::isCharacterStart(std::size_t pos) const
{
    if (charset_ == Charset::Windows1252 || pos == 0 || pos >= size())
        return true;
    std::string around;
    // A continuation byte is part of a character only if a lead byte up to three places before it
    // starts a valid sequence that reaches it, and the rest of that sequence may lie after `pos`.
    const std::size_t from = pos >= reachBack ? pos - reachBack : 0;
    const std::string_view s = bytes_.window(from, pos + reachBack + 1 - from, around);
    return utf8::startsUnit(s, pos - from);
}

std::size_t TextBuffer::characterStart(std::size_t pos) const
{
    pos = std::min(pos, size());
    // Three steps back are enough for the longest sequence, and offset 0 counts as a start, so
    // `pos` does not wrap.
    for (std::size_t k = 0; k < reachBack && !isCharacterStart(pos); ++k)
        --pos;
    return pos;
}

TextBuffer::Character TextBuffer::characterAt(std::size_t pos) const
{
    // Length 0 at the end: a loop that steps by `length` must stop at size() on its own.
    if (pos >= size())
        return {0, 0, true};
    if (charset_ == Charset::Windows1252)
        return {static_cast<unsigned char>(at(pos)), 1, true};
    std::string bytes;
    const utf8::Unit u = utf8::decode(bytes_.window(pos, 4, bytes), 0);
    return {u.code, u.length, u.valid};
}

std::size_t TextBuffer::nextCharacter(std::size_t pos) const
{
    if (pos >= size())
        return size();
    // From inside a character this goes back to its start first: with a three-byte character at
    // 10, both 10 and 11 lead to 13.
    const std::size_t start = characterStart(pos);
    return start + characterAt(start).length;
}

std::size_t TextBuffer::previousCharacter(std::size_t pos) const
{
    return pos == 0 ? 0 : characterStart(std::min(pos, size()) - 1);
}

int TextBuffer::widthAt(std::size_t pos) const
{
    if (charset_ == Charset::Windows1252)
        return 1;
    const Character c = characterAt(pos);
    // A byte of no character and a tab are taken as one cell; unicode::width() is asked for the
    // others.
    return c.valid && c.code != '\t' ? unicode::width(c.code) : 1;
}

std::size_t TextBuffer::characterIndex(std::size_t pos) const
{
    pos = std::min(pos, size());
    if (charset_ == Charset::Windows1252)
        return pos;
    const std::size_t i = blockOf(pos);
    const Block b = block(i);
    const Scan& s = scan(i);
    const std::size_t base = b.start - s.before;
    // Measuring from the block's start does not count a character that began in the block before,
    // which b.units already includes.
    return b.units + utf8::measure(s.bytes, s.before, pos - base).units;
}

std::size_t TextBuffer::characterPosition(std::size_t index) const
{
    if (index >= unitCount_)
        return size();
    if (charset_ == Charset::Windows1252)
        return index;
    const std::size_t i = firstAbove(&Block::units, index) - 1;
    const Block b = block(i);
    const Scan& s = scan(i);
    std::size_t at = s.before;
    // The block may open with the last bytes of a character that belongs to the block before; the
    // count has to begin at this block's first own character.
    while (!utf8::startsUnit(s.bytes, at))
        ++at;
    for (std::size_t n = index - b.units; n > 0; --n)
        at += utf8::decode(s.bytes, at).length;
    return b.start - s.before + at;
}

bool TextBuffer::isPlain(std::size_t from, std::size_t to) const
{
    if (charset_ == Charset::Windows1252)
        return true;
    // Compares the counts at the edges of the blocks around the stretch and reads no text, hence
    // the answer covers those blocks whole.
    return block(blockOf(std::min(to, size())) + 1).odd - block(blockOf(from)).odd == 0;
}

// Starts from the block's own column and replaces it with that of the nearest known place before
// `pos`: after the last line feed, then the last tab, then the last mark. Only what is left from
// there is measured. The order matters, as `from` must be on the right line before a tab or mark
// is compared with it.
TextBuffer::Column TextBuffer::columnAt(std::size_t pos) const
{
    const std::size_t i = blockOf(pos);
    const std::size_t start = blockStart(i);
    const Scan& s = scan(i);
    const std::size_t at = pos - start;
    // Where the line of `pos` starts in this block, if it does, and the last tab before `pos`.
    std::size_t from = 0;
    Column cell = cellOf(i);
    bool lineStart = start == 0 || s.bytes[s.before - 1] == '\n';
    // A line feed or tab at `pos` itself is left out, so that the result is the column where it
    // starts, not where it ends.
    const auto brk = std::lower_bound(s.breaks.begin(), s.breaks.end(), at);
    if (brk != s.breaks.begin()) {
        from = *(brk - 1) + std::size_t(1);
        cell = {};
        lineStart = true;
    }
    const auto tab = std::lower_bound(s.tabs.begin(), s.tabs.end(), at);
    // A tab before the line's start belongs to an earlier line: with a line feed at 100 and a tab
    // at 50, `from` stays 101 for a `pos` at 120.
    if (tab != s.tabs.begin() && *(tab - 1) >= from) {
        const std::size_t k = static_cast<std::size_t>(tab - s.tabs.begin()) - 1;
        from = s.tabs[k] + std::size_t(1);
        cell = s.tabEnds[k];
        lineStart = false;
    }
    const auto mark =
        partitionPoint(s.marks.begin(), s.marks.end(), [at](std::uint32_t m) { return m <= at; });
    if (mark != s.marks.begin() && *(mark - 1) >= from) {
        const std::size_t k = static_cast<std::size_t>(mark - s.marks.begin()) - 1;
        from = s.marks[k];
        cell = s.markCells[k];
        lineStart = false;
    }
    return cell + columnsOf(detail::measure(charset_, s.bytes, s.before + from, s.before + at,
                                            isPlainUtf8(s)),
                            lineStart);
}

std::size_t TextBuffer::cellsIn(std::size_t from, std::size_t to) const
{
    if (charset_ == Charset::Windows1252 || to <= from)
        return to > from ? to - from : 0;
    // Mostly the end of a row, inside a block scanned for it.
    const std::size_t i = blockOf(from);
    const std::size_t start = blockStart(i);
    const Scan& block = scan(i);
    // `counts.start` is the block's size. A stretch that leaves the block is read from the text
    // instead.
    if (to <= start + block.counts.start) {
        const std::size_t at = start - block.before;
        return detail::measure(charset_, block.bytes, from - at, to - at, isPlainUtf8(block)).cells;
    }
    std::string bytes;
    const std::size_t base = from >= reachBack ? from - reachBack : 0;
    const std::string_view s = bytes_.window(base, std::min(size(), to + reachBack) - base, bytes);
    return utf8::measure(s, from - base, to - base).cells;
}

TextBuffer::RowBreak TextBuffer::lastBlankInBlock(std::size_t from, std::size_t edge) const
{
    // Read from the scan the row's other queries made, rather than through the pieces.
    const std::size_t i = blockOf(edge);
    const std::size_t start = blockStart(i);
    const Scan& s = scan(i);
    const std::size_t base = start - s.before;
    RowBreak found;
    found.atEdge = s.bytes[edge - base];
    found.searched = std::max(from, start);
    // `at` is one past the byte tested, so the loop ends without going below 0. In "ab cdef" with
    // edge 5 it tests d, c and the space at 2, and cellsAfter is measured over [3, 5), which gives
    // 2.
    for (std::size_t at = edge; at > found.searched; --at) {
        const char c = s.bytes[at - 1 - base];
        if (c == ' ' || c == '\t') {
            found.blank = at - 1;
            found.cellsAfter =
                detail::measure(charset_, s.bytes, at - base, edge - base, isPlainUtf8(s)).cells;
            break;
        }
    }
    return found;
}

// Works within a stretch of one line without a tab, where the cells of the marks ascend and can be
// searched; across a line feed they would start again from 0. If no mark fits, `offset` and `cell`
// stay as they are.
void TextBuffer::skipToMark(const Scan& s, std::size_t& offset, std::size_t limit,
                            std::size_t target, std::size_t& cell)
{
    const std::size_t low = offset;
    const auto first =
        partitionPoint(s.marks.begin(), s.marks.end(), [low](std::uint32_t m) { return m < low; });
    const auto last =
        partitionPoint(first, s.marks.end(), [limit](std::uint32_t m) { return m < limit; });
    const auto cells = s.markCells.begin() + (first - s.marks.begin());
    const auto m = partitionPoint(cells, cells + (last - first),
                                  [target](const Column& c) { return c.cell <= target; }) -
                   cells;
    if (m > 0) {
        offset = *(first + (m - 1));
        cell = (cells + (m - 1))->cell;
    }
}

std::size_t TextBuffer::positionAtCell(std::size_t line, std::size_t cell, std::size_t from,
                                       std::size_t fromCell, std::size_t* found) const
{
    // Counted on from `from` through its block and the next, a row's bytes being shorter.
    std::size_t i = blockOf(from);
    std::size_t reached = fromCell;
    // reached <= cell keeps cell - reached below from wrapping. Whatever ends the loop without an
    // answer leaves it to the general search at the end, which starts afresh from the line.
    for (int blocks = 0; blocks < 2 && reached <= cell && i < blocks_.size(); ++blocks, ++i) {
        const std::size_t start = blockStart(i);
        const Scan& s = scan(i);
        if (charset_ == Charset::Utf8 && !isPlainUtf8(s))
            break;
        // The stretch of the block from `from` without a tab or a line break.
        const std::size_t at = from - start;
        std::size_t limit = s.counts.start;
        const auto tab = std::lower_bound(s.tabs.begin(), s.tabs.end(), at);
        if (tab != s.tabs.end())
            limit = std::min<std::size_t>(limit, *tab);
        const auto brk = std::lower_bound(s.breaks.begin(), s.breaks.end(), at);
        // The line's content ends before its CR: with a line feed at 20 and a CR at 19 the limit
        // is 19.
        if (brk != s.breaks.end())
            limit = std::min<std::size_t>(
                limit, *brk - (*brk > 0 && s.bytes[s.before + *brk - 1] == '\r' ? 1 : 0));
        std::size_t pos = 0;
        Scan::Edge* edge = nullptr; // where a plain block keeps this edge
        const std::size_t need = cell - reached;
        if (charset_ == Charset::Windows1252) {
            pos = std::min(from + need, start + limit);
            reached += pos - from;
        } else {
            // Row starts within the same 16 bytes share a slot, and so do those 1024 bytes apart,
            // such as 0 and 1030. Both `at` and `need` are compared, so a clash only means
            // counting again.
            edge = &s.edges[(at / 16) % s.edges.size()];
            if (edge->at == at && edge->need == need) {
                if (found)
                    *found = cell;
                return start + edge->pos;
            }
            // A row's bytes from its start: the scan's marks would save little.
            pos = start - s.before +
                  utf8::advancePlain(s.bytes, s.before + at, s.before + limit, reached, cell);
            // Too large for the 32-bit field: stored cut short, it could later match a different
            // row.
            if (need > ~std::uint32_t(0))
                edge = nullptr;
        }
        // Inside the stretch, the character there is one of this block's: no mark follows.
        if (reached == cell && pos < start + limit) {
            if (edge)
                *edge = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(need),
                         static_cast<std::uint32_t>(pos - start)};
            if (found)
                *found = cell;
            return pos;
        }
        // When the block's end was the limit, the count goes on from there in the next block.
        if (limit != s.counts.start)
            break; // a tab or the line's end comes first
        from = pos;
    }
    return positionAtCell(line, cell, found);
}

std::size_t TextBuffer::positionAtCell(std::size_t line, std::size_t cell, std::size_t* found) const
{
    const std::size_t start = lineStart(line);
    const std::size_t end = lineEnd(line);
    // The last block of the line that starts on it before `cell`, else the one holding the
    // line's start; the cells of the blocks of one line ascend (several may start on one cell
    // where combining marks cross them). The block found becomes blockOf()'s hint, as the ends
    // of a long line are far from what is looked up next.
    std::size_t lo = blockOf(start) + 1;
    std::size_t hi = blockOf(end) + 1;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (cellOf(mid).cell < cell)
            lo = mid + 1;
        else
            hi = mid;
    }
    const std::size_t i = lo - 1;
    startHint_ = lo;
    const std::size_t blockAt = blockStart(i);
    std::size_t from = start;
    std::size_t at = 0;
    // If the block begins before the line does, counting starts at the line's start in cell 0, and
    // the block's own column, which is on an earlier line, is not used.
    if (blockAt > start) {
        from = blockAt;
        at = cellOf(i).cell;
    }
    // The first tab of the line in this block that ends past `cell`: every character before it
    // starts before it.
    const Scan& s = scan(i);
    const auto first =
        std::lower_bound(s.tabs.begin(), s.tabs.end(), static_cast<std::uint32_t>(from - blockAt));
    const auto last = std::lower_bound(first, s.tabs.end(), end - blockAt);
    const auto ends = s.tabEnds.begin() + (first - s.tabs.begin());
    // In "a\tb\tc" the tabs end at cells 8 and 16. For cell 9 the second one is found, so counting
    // starts behind the first, at offset 2 in cell 8, and stops at the second tab, which starts in
    // cell 9.
    const auto k =
        first +
        (std::ranges::upper_bound(ends, ends + (last - first), cell, {}, &Column::cell) - ends);
    if (k != first) {
        from = blockAt + *(k - 1) + 1;
        at = s.tabEnds[static_cast<std::size_t>(k - 1 - s.tabs.begin())].cell;
    }
    const bool beforeTab = k != last;
    const std::size_t limit = beforeTab ? blockAt + *k : std::min(end, blockStart(i + 1));
    std::size_t pos = 0;
    if (charset_ == Charset::Windows1252) {
        pos = std::min(limit, from + (cell > at ? cell - at : 0));
        at += pos - from;
    } else {
        // Character by character from the last place whose cell is known.
        const std::size_t base = blockAt - s.before;
        std::size_t offset = from - blockAt;
        skipToMark(s, offset, limit - blockAt, cell, at);
        from = blockAt + offset;
        std::size_t p = from - base;
        const std::size_t stop = limit - base;
        // A block may start inside a character; counting has to begin at a character start.
        while (p < stop && !utf8::startsUnit(s.bytes, p))
            ++p;
        pos = base + (isPlainUtf8(s) ? utf8::advancePlain(s.bytes, p, stop, at, cell)
                                     : utf8::advance(s.bytes, p, stop, at, cell));
    }
    // The cell falls inside the tab, so the place is the one after it. In "a\tb\tc" cell 10 stops
    // at offset 3 in cell 9, and the answer is offset 4 in cell 16.
    if (at < cell && beforeTab) {
        pos = blockAt + *k + 1;
        at = s.tabEnds[static_cast<std::size_t>(k - s.tabs.begin())].cell;
    } else if (at < cell) {
        pos = std::min(end, pos);
    }
    if (found)
        *found = at;
    // Combining marks go with the character before them; read from the scan's bytes while they
    // hold the character.
    const std::size_t base = blockAt - s.before;
    // A plain block has no combining marks, so the loop below has nothing to do. A `pos` at the
    // block's end is looked at, as the next block may begin with one.
    const bool plainHere = isPlainUtf8(s) && pos < blockAt + s.counts.start;
    // pos > start keeps a mark that opens the line as a place of its own. Marks take no cells, so
    // `found` needs no change.
    for (int marks = 0; marks < 32 && pos > start && pos < end; ++marks) {
        if (charset_ == Charset::Windows1252 || plainHere)
            break;
        Character c;
        // Decoded from the scan only if four bytes, the longest sequence, are there; a character
        // cut short would look invalid.
        if (pos - base + 4 <= s.bytes.size()) {
            const utf8::Unit u = utf8::decode(s.bytes, pos - base);
            c = {u.code, u.length, u.valid};
        } else {
            c = characterAt(pos);
        }
        if (!c.valid || c.code == '\t' || unicode::width(c.code) != 0)
            break;
        pos += c.length;
    }
    return pos;
}

} // namespace kelvane
