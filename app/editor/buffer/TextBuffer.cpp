#include "TextBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelvane {

namespace {

// Offsets of the CR of each CR LF in `text`, plus `base`.
void collectBreaks(std::string_view text, std::size_t base, std::vector<std::size_t>& out)
{
    // Offsets rather than pointers: an empty piece may have no storage at all.
    for (std::size_t i = 0; i + 1 < text.size();) {
        const void* hit = std::memchr(text.data() + i, '\r', text.size() - i - 1);
        if (!hit)
            break;
        i = std::size_t(static_cast<const char*>(hit) - text.data());
        if (text[i + 1] == '\n') {
            out.push_back(base + i);
            i += 2;
        } else {
            ++i;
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

std::size_t nextTabStop(std::size_t cell)
{
    return cell + TextBuffer::tabWidth - cell % TextBuffer::tabWidth;
}

} // namespace

void TextBuffer::assign(std::string text)
{
    std::vector<std::size_t> breaks;
    std::vector<std::size_t> tabs;
    collectBreaks(text, 0, breaks);
    collectTabs(text, 0, tabs);
    breaks_.assign(std::move(breaks));
    tabs_.assign(std::move(tabs));
    bytes_.assign(std::move(text));
    tabEnds_.assign(tabs_.size(), 0);
    shiftFrom_ = shiftTo_ = shiftBy_ = 0;
    if (!tabs_.empty())
        measureTabs(0, tabs_.size(), size());
}

std::string TextBuffer::take()
{
    breaks_.clear();
    tabs_.clear();
    tabEnds_.clear();
    shiftFrom_ = shiftTo_ = shiftBy_ = 0;
    return bytes_.take();
}

void TextBuffer::replace(std::size_t pos, std::size_t len, std::string_view bytes)
{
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
    breaks_.patch(pos > 0 ? pos - 1 : 0, pos + len + 1, delta, fresh);

    fresh.clear();
    collectTabs(bytes, pos, fresh);
    if (fresh.size() != tabs_.lowerBound(pos + len) - tabs_.lowerBound(pos))
        settleTabShift(); // the tabs after the edit change their places in the list
    const std::size_t first = tabs_.patch(pos, pos + len, delta, fresh, &tabEnds_);
    // The tabs before the edit keep their cells; those after it on its line move.
    measureTabs(first, fresh.size(), end);
}

void TextBuffer::measureTabs(std::size_t first, std::size_t fresh, std::size_t until)
{
    if (first >= tabs_.size())
        return;
    // A CR at the end of the edit may have joined the LF after it into a break, which moves the
    // tabs after that LF onto a line of their own: those are measured too.
    const std::size_t stop = lineEnd(lineOf(std::min(until + 1, size())));
    std::size_t line = lineOf(tabs_[first]);
    std::size_t from = lineStart(line);
    std::size_t cell = 0;
    if (first > 0 && tabs_[first - 1] >= from) {
        from = tabs_[first - 1] + 1;
        cell = tabEnd(first - 1);
    }
    auto startOfNext = [this](std::size_t l) {
        return l + 1 < lineCount() ? lineStart(l + 1) : std::numeric_limits<std::size_t>::max();
    };
    std::size_t nextLine = startOfNext(line);
    for (std::size_t i = first; i < tabs_.size() && tabs_[i] < stop; ++i) {
        if (tabs_[i] >= nextLine) {
            line = lineOf(tabs_[i]);
            from = lineStart(line);
            cell = 0;
            nextLine = startOfNext(line);
        }
        cell = nextTabStop(cell + (tabs_[i] - from));
        if (i >= first + fresh) {
            // Every tab ends on a multiple of eight, so past the edit the first tab that was
            // there before moves by a multiple of eight, and every later tab of its line with it.
            const std::size_t shift = cell - tabEnd(i);
            setTabEnd(i, cell);
            if (shift != 0)
                shiftTabEnds(i + 1, firstTabFrom(stop), shift);
            return;
        }
        setTabEnd(i, cell);
        from = tabs_[i] + 1;
    }
}

std::size_t TextBuffer::tabEnd(std::size_t i) const
{
    return tabEnds_[i] + (shiftFrom_ <= i && i < shiftTo_ ? shiftBy_ : 0);
}

void TextBuffer::setTabEnd(std::size_t i, std::size_t cell)
{
    tabEnds_[i] = cell - (shiftFrom_ <= i && i < shiftTo_ ? shiftBy_ : 0);
}

void TextBuffer::shiftTabEnds(std::size_t from, std::size_t to, std::size_t by)
{
    if (from >= to)
        return;
    if (shiftTo_ != to || shiftFrom_ >= shiftTo_) {
        settleTabShift();
        shiftFrom_ = from;
        shiftTo_ = to;
        shiftBy_ = by;
        return;
    }
    // The same line's tail again, as typing gives: only the tabs between the two starts change.
    for (; shiftFrom_ < from; ++shiftFrom_)
        tabEnds_[shiftFrom_] += shiftBy_;
    for (std::size_t i = from; i < shiftFrom_; ++i)
        tabEnds_[i] -= shiftBy_; // joins the range, which adds the old shift and `by`
    shiftFrom_ = from;
    shiftBy_ += by;
}

void TextBuffer::settleTabShift()
{
    for (std::size_t i = shiftFrom_; i < shiftTo_; ++i)
        tabEnds_[i] += shiftBy_;
    shiftFrom_ = shiftTo_ = shiftBy_ = 0;
}

std::size_t TextBuffer::lineOf(std::size_t pos) const
{
    if (pos == 0)
        return 0;
    return breaks_.lowerBound(pos - 1);
}

bool TextBuffer::isBreakAt(std::size_t pos) const
{
    return breaks_.contains(pos);
}

std::size_t TextBuffer::firstTabFrom(std::size_t from) const
{
    return tabs_.lowerBound(from);
}

std::size_t TextBuffer::column(std::size_t pos) const
{
    const std::size_t start = lineStart(lineOf(pos));
    const std::size_t tab = firstTabFrom(pos);
    if (tab == 0 || tabs_[tab - 1] < start)
        return pos - start;
    return tabEnd(tab - 1) + (pos - tabs_[tab - 1] - 1);
}

std::size_t TextBuffer::positionAtCell(std::size_t line, std::size_t cell) const
{
    const std::size_t start = lineStart(line);
    const std::size_t end = lineEnd(line);
    const std::size_t first = firstTabFrom(start);
    const std::size_t last = firstTabFrom(end);
    // The first tab of the line that ends past `cell`: every byte before it starts before it.
    std::size_t k = first;
    for (std::size_t count = last - first; count > 0;) {
        const std::size_t half = count / 2;
        if (tabEnd(k + half) <= cell) {
            k += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    std::size_t from = start;
    std::size_t at = 0;
    if (k > first) {
        from = tabs_[k - 1] + 1;
        at = tabEnd(k - 1);
    }
    if (k == last)
        return std::min(end, from + (cell - at));
    const std::size_t tab = tabs_[k];
    return at + (tab - from) >= cell ? from + (cell - at) : tab + 1;
}

std::size_t TextBuffer::rowsOfLine(std::size_t line, std::size_t width) const
{
    const std::size_t cells = lineCells(line);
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
    // The LF of a break counts as the end of its line.
    pos = std::min(pos, lineEnd(line));
    const std::size_t col = column(pos);
    if (pos == lineEnd(line))
        return col == 0 ? 0 : (col + width - 1) / width - 1;
    std::size_t row = col / width;
    if (atRowEnd && row > 0 && positionAtCell(line, row * width) == pos)
        --row;
    return row;
}

} // namespace kelvane
