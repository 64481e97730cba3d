// The queries of the buffer's index; keeping it up to date is in TextBufferEdit.cpp.

#include "TextBuffer.h"
#include "TextScan.h"

#include <algorithm>

namespace kelvane {

void TextBuffer::setBlockBytes(std::size_t bytes)
{
    blockBytes_ = std::max<std::size_t>(4, bytes);
}

TextBuffer::Block TextBuffer::block(std::size_t i) const
{
    if (i >= blocks_.size())
        return {size(), breakCount_, tabCount_};
    Block b = blocks_[i];
    if (i >= split_) {
        b.start += pending_.start;
        b.breaks += pending_.breaks;
        b.tabs += pending_.tabs;
    }
    return b;
}

std::size_t TextBuffer::firstAbove(std::size_t Block::*field, std::size_t value) const
{
    // Queries come near each other (the rows on screen, the caret): the block found last for
    // this field, or the next one, is tried before a search.
    std::size_t& hint = field == &Block::start    ? startHint_
                        : field == &Block::breaks ? breakHint_
                                                  : tabHint_;
    for (std::size_t i = hint; i <= hint + 1 && i <= blocks_.size(); ++i)
        if (block(i - 1).*field <= value && block(i).*field > value)
            return i;
    const std::size_t found = search(field, value);
    if (found <= blocks_.size())
        hint = found;
    return found;
}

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
    return block(blocks_.size()).*field > value ? blocks_.size() : blocks_.size() + 1;
}

std::size_t TextBuffer::blockOf(std::size_t pos) const
{
    return std::min(firstAbove(&Block::start, pos), blocks_.size()) - 1;
}

std::size_t TextBuffer::cellOf(std::size_t i) const
{
    std::size_t cell = cells_[i];
    if (near_.from <= i && i < near_.to)
        cell += near_.by;
    if (far_.from <= i && i < far_.to)
        cell += far_.by;
    return cell;
}

void TextBuffer::setCell(std::size_t i, std::size_t cell)
{
    if (near_.from <= i && i < near_.to)
        cell -= near_.by;
    if (far_.from <= i && i < far_.to)
        cell -= far_.by;
    cells_[i] = cell;
}

void TextBuffer::forgetScans(std::size_t from, std::size_t to) const
{
    for (Scan& s : scans_)
        if (from <= s.block && s.block < to)
            s.block = npos;
}

const TextBuffer::Scan& TextBuffer::scan(std::size_t i) const
{
    for (const Scan& s : scans_)
        if (s.block == i)
            return s;
    Scan& s = scans_[nextScan_++ % scans_.size()];
    s.block = npos; // until it is whole: running out of memory must not leave half a scan
    s.breaks.clear();
    s.tabs.clear();
    s.tabEnds.clear();
    const std::size_t start = blockStart(i);
    std::size_t cell = cellOf(i);
    std::size_t anchor = start; // no tab or break between here and the byte looked at
    detail::forEachTabAndBreak(
        bytes_, start, blockStart(i + 1),
        [&](std::size_t tab) {
            cell = detail::nextTabStop(cell + (tab - anchor), tabWidth);
            s.tabs.push_back(static_cast<std::uint32_t>(tab - start));
            s.tabEnds.push_back(cell);
            anchor = tab + 1;
        },
        [&](std::size_t cr) {
            s.breaks.push_back(static_cast<std::uint32_t>(cr - start));
            cell = 0;
            anchor = cr + 2;
        });
    s.endCell = cell + (blockStart(i + 1) - anchor);
    s.block = i;
    return s;
}

std::size_t TextBuffer::breakAt(std::size_t k) const
{
    const std::size_t i = firstAbove(&Block::breaks, k) - 1;
    const Block b = block(i);
    return b.start + scan(i).breaks[k - b.breaks];
}

std::size_t TextBuffer::lineStart(std::size_t line) const
{
    return line == 0 ? 0 : breakAt(line - 1) + 2;
}

std::size_t TextBuffer::lineEnd(std::size_t line) const
{
    return line < breakCount_ ? breakAt(line) : size();
}

std::size_t TextBuffer::lineOf(std::size_t pos) const
{
    if (pos < 2)
        return 0;
    // The breaks whose LF comes before `pos`.
    const std::size_t i = blockOf(pos - 1);
    const Block b = block(i);
    const auto& breaks = scan(i).breaks;
    return b.breaks +
           static_cast<std::size_t>(
               std::lower_bound(breaks.begin(), breaks.end(), pos - 1 - b.start) - breaks.begin());
}

std::size_t TextBuffer::column(std::size_t pos) const
{
    const std::size_t i = blockOf(pos);
    const std::size_t start = blockStart(i);
    const Scan& s = scan(i);
    const std::size_t at = pos - start;
    // Where the line of `pos` starts in this block, if it does, and the last tab before `pos`.
    std::size_t from = 0;
    std::size_t cell = cellOf(i);
    if (at >= 2) {
        const auto brk = std::lower_bound(s.breaks.begin(), s.breaks.end(), at - 1);
        if (brk != s.breaks.begin()) {
            from = *(brk - 1) + std::size_t(2);
            cell = 0;
        }
    }
    const auto tab = std::lower_bound(s.tabs.begin(), s.tabs.end(), at);
    if (tab != s.tabs.begin() && *(tab - 1) >= from) {
        const std::size_t k = static_cast<std::size_t>(tab - s.tabs.begin()) - 1;
        return s.tabEnds[k] + (at - s.tabs[k] - 1);
    }
    return cell + (at - from);
}

std::size_t TextBuffer::positionAtCell(std::size_t line, std::size_t cell) const
{
    const std::size_t start = lineStart(line);
    const std::size_t end = lineEnd(line);
    // The last block of the line that starts on it at or before `cell`, else the one holding the
    // line's start; the cells of the blocks of one line ascend.
    std::size_t lo = blockOf(start) + 1;
    std::size_t hi = blockOf(end) + 1;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (cellOf(mid) <= cell)
            lo = mid + 1;
        else
            hi = mid;
    }
    const std::size_t i = lo - 1;
    const std::size_t blockAt = blockStart(i);
    std::size_t from = start;
    std::size_t at = 0;
    if (blockAt > start) {
        from = blockAt;
        at = cellOf(i);
    }
    // The first tab of the line in this block that ends past `cell`: every byte before it starts
    // before it.
    const Scan& s = scan(i);
    const auto first =
        std::lower_bound(s.tabs.begin(), s.tabs.end(), static_cast<std::uint32_t>(from - blockAt));
    const auto last = std::lower_bound(first, s.tabs.end(), end - blockAt);
    const auto ends = s.tabEnds.begin() + (first - s.tabs.begin());
    const auto k = first + (std::upper_bound(ends, ends + (last - first), cell) - ends);
    if (k != first) {
        from = blockAt + *(k - 1) + 1;
        at = s.tabEnds[static_cast<std::size_t>(k - 1 - s.tabs.begin())];
    }
    if (k == last)
        return std::min(end, from + (cell - at));
    const std::size_t tab = blockAt + *k;
    return at + (tab - from) >= cell ? from + (cell - at) : tab + 1;
}

} // namespace kelvane
