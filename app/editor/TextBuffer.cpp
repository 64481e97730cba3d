/*
 * Holds a text as bytes with two ascending indexes beside it, the offsets of its CR LF breaks and
 * of its tabs, and answers questions about lines, columns and wrapped rows from them by binary
 * search. assign() builds the indexes in a full scan, replace() patches them around the edit and
 * take() empties them; bytes and indexes must change together or lines and columns go wrong.
 * Columns count cells, a tab running to the next stop, and a row is `width` cells of a line, so
 * the row methods need a width above 0.
 */
#include "TextBuffer.h"

#include <algorithm>
#include <cstring>

namespace kelvane {

namespace {

// Offsets of the CR of each CR LF in `text`, plus `base`.
void collectBreaks(std::string_view text, std::size_t base, std::vector<std::size_t>& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* p = begin; p + 1 < end;) {
        // The search leaves out the last byte, so p[1] can be read and a CR that ends the text is
        // no break.
        p = static_cast<const char*>(std::memchr(p, '\r', end - p - 1));
        if (!p)
            break;
        if (p[1] == '\n') {
            out.push_back(base + (p - begin));
            p += 2;
        } else {
            ++p;
        }
    }
}

void collectTabs(std::string_view text, std::size_t base, std::vector<std::size_t>& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\t', end - p));
        if (!p)
            break;
        out.push_back(base + (p - begin));
    }
}

// Replaces the entries in [lo, hi) of the ascending `index` by `fresh`, and moves every later
// entry by `delta`.
void patch(std::vector<std::size_t>& index, std::size_t lo, std::size_t hi, std::ptrdiff_t delta,
           const std::vector<std::size_t>& fresh)
{
    // The later entries are moved first, since `fresh` already holds offsets from after the edit.
    // With 5, 9, 20, the range [8, 12), a delta of 3 and a fresh 10, 20 becomes 23 and 9 is
    // overwritten by 10, giving 5, 10, 23.
    auto first = std::lower_bound(index.begin(), index.end(), lo);
    auto last = std::lower_bound(first, index.end(), hi);
    for (auto it = last; it != index.end(); ++it)
        *it += delta;
    const auto at = first - index.begin();
    const auto removed = last - first;
    const auto common = std::min<std::ptrdiff_t>(removed, fresh.size());
    std::copy_n(fresh.begin(), common, first);
    if (removed > common)
        index.erase(index.begin() + at + common, index.begin() + at + removed);
    else
        index.insert(index.begin() + at + common, fresh.begin() + common, fresh.end());
}

// With stops 8 cells apart, cell 3 leads to 8 and cell 8 to 16, so a tab takes at least one cell.
std::size_t nextTabStop(std::size_t cell)
{
    return cell + TextBuffer::tabWidth - cell % TextBuffer::tabWidth;
}

} // namespace

void TextBuffer::assign(std::string text)
{
    breaks_.clear();
    tabs_.clear();
    collectBreaks(text, 0, breaks_);
    collectTabs(text, 0, tabs_);
    breaks_.shrink_to_fit();
    tabs_.shrink_to_fit();
    // Moved last, because the scans above read `text`.
    bytes_.assign(std::move(text));
}

std::string TextBuffer::take()
{
    breaks_.clear();
    tabs_.clear();
    return bytes_.take();
}

void TextBuffer::replace(std::size_t pos, std::size_t len, std::string_view bytes)
{
    // The position is clamped before the length: with a position beyond the end, size() - pos
    // would wrap around.
    pos = std::min(pos, size());
    len = std::min(len, size() - pos);
    if (len == 0 && bytes.empty())
        return;
    const auto delta = static_cast<std::ptrdiff_t>(bytes.size()) - static_cast<std::ptrdiff_t>(len);
    bytes_.erase(pos, len);
    bytes_.insert(pos, bytes);

    // A break may be split or joined at either edge of the edit, so the pairs that start from
    // the byte before it up to the byte after it are looked at again.
    const std::size_t end = pos + bytes.size();
    std::vector<std::size_t> fresh;
    if (pos > 0 && at(pos - 1) == '\r' && pos < size() && at(pos) == '\n')
        fresh.push_back(pos - 1);
    collectBreaks(bytes, pos, fresh);
    if (!bytes.empty() && bytes.back() == '\r' && end < size() && at(end) == '\n')
        fresh.push_back(end - 1);
    if (end + 1 < size() && at(end) == '\r' && at(end + 1) == '\n')
        fresh.push_back(end);
    // The range is in offsets from before the edit. With a CR LF at 1 and 2, inserting x at 2
    // drops the entry 1 and finds no pair to put back; deleting the x finds the pair at pos - 1
    // again.
    patch(breaks_, pos > 0 ? pos - 1 : 0, pos + len + 1, delta, fresh);

    fresh.clear();
    collectTabs(bytes, pos, fresh);
    patch(tabs_, pos, pos + len, delta, fresh);
}

std::size_t TextBuffer::lineOf(std::size_t pos) const
{
    if (pos == 0)
        return 0;
    return std::lower_bound(breaks_.begin(), breaks_.end(), pos - 1) - breaks_.begin();
}

bool TextBuffer::isBreakAt(std::size_t pos) const
{
    return std::binary_search(breaks_.begin(), breaks_.end(), pos);
}

std::size_t TextBuffer::firstTabFrom(std::size_t from) const
{
    return std::lower_bound(tabs_.begin(), tabs_.end(), from) - tabs_.begin();
}

// Walks from `from`, which lies at `cell`, to `to`; `tab` must be the index of the first tab at or
// after `from`. With stops of 8, offset 4 of "ab\tc" is at cell 9: the tab leads from 2 to 8, and
// one more byte follows.
std::size_t TextBuffer::advance(std::size_t from, std::size_t cell, std::size_t to,
                                std::size_t tab) const
{
    for (; tab < tabs_.size() && tabs_[tab] < to; ++tab) {
        cell = nextTabStop(cell + (tabs_[tab] - from));
        from = tabs_[tab] + 1;
    }
    return cell + (to - from);
}

std::size_t TextBuffer::column(std::size_t pos) const
{
    const std::size_t start = lineStart(lineOf(pos));
    return advance(start, 0, pos, firstTabFrom(start));
}

std::size_t TextBuffer::positionAtCell(std::size_t line, std::size_t cell) const
{
    std::size_t from = lineStart(line);
    const std::size_t end = lineEnd(line);
    std::size_t at = 0;
    for (std::size_t tab = firstTabFrom(from); tab < tabs_.size() && tabs_[tab] < end; ++tab) {
        const std::size_t t = tabs_[tab];
        if (at + (t - from) >= cell)
            return from + (cell - at);
        at = nextTabStop(at + (t - from));
        from = t + 1;
        // A cell inside a tab gives the position after it: in "ab\tc" with stops of 8, cell 5
        // gives position 3.
        if (at >= cell)
            return from;
    }
    return std::min(end, from + (cell - at));
}

std::size_t TextBuffer::rowsOfLine(std::size_t line, std::size_t width) const
{
    const std::size_t cells = lineCells(line);
    // Rounded up: 10 cells at width 4 take 3 rows. An empty line still takes one.
    return cells == 0 ? 1 : (cells + width - 1) / width;
}

std::size_t TextBuffer::rowEnd(std::size_t line, std::size_t row, std::size_t width) const
{
    return row + 1 < rowsOfLine(line, width) ? positionAtCell(line, (row + 1) * width)
                                             : lineEnd(line);
}

std::size_t TextBuffer::rowOf(std::size_t pos, std::size_t width, bool atRowEnd) const
{
    const std::size_t line = lineOf(pos);
    const std::size_t col = column(pos);
    // The end of a line that fills its last row stays on that row: column 8 at width 4 gives row
    // 1, not a row 2 that does not exist.
    if (pos >= lineEnd(line))
        return col == 0 ? 0 : (col + width - 1) / width - 1;
    std::size_t row = col / width;
    // The place where two rows meet belongs to both, and atRowEnd picks the upper one. Comparing
    // positions rather than testing col % width also covers a tab that crosses the edge: in
    // "ab\tc" with stops of 8 and width 5, position 3 is at column 8, yet it ends row 0.
    if (atRowEnd && row > 0 && positionAtCell(line, row * width) == pos)
        --row;
    return row;
}

} // namespace kelvane
