// The view half of TextEditor: metrics, the rows on screen and scrolling. Every routine here
// walks at most the rows of one screen, whatever the size of the document.

#include "TextEditorPrivate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace kelvane {

namespace {

// The scroll bar counts bytes, not rows: the row count of a document with long lines would
// take a pass over all of them. Past this many bytes its units are scaled down.
constexpr std::size_t scrollBarUnits = std::size_t(1) << 30;

} // namespace

QFont TextEditor::Private::editorFont()
{
    QFont font(QStringLiteral("Lucida Console"));
    font.setPointSizeF(9.75);
    if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) != 0) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9.75);
    }
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

void TextEditor::Private::updateMetrics()
{
    rowPainter = RowPainter(q->font());
    cellWidth = rowPainter.cellWidth();
    lineHeight = rowPainter.lineHeight();
    ascent = rowPainter.ascent();
}

std::size_t TextEditor::Private::width() const
{
    const qreal usable = q->viewport()->width() - 2 * margin - 2;
    const auto cells = static_cast<std::size_t>(std::max<qreal>(0, usable / cellWidth));
    return std::max(cells, TextBuffer::tabWidth);
}

std::size_t TextEditor::Private::visibleRows() const
{
    return std::max(1, (q->viewport()->height() - margin) / lineHeight);
}

RowRef TextEditor::Private::rowAt(std::size_t pos, bool atRowEnd) const
{
    return rows().rowAt(buffer, pos, atRowEnd);
}

std::optional<RowRef> TextEditor::Private::nextRow(RowRef r) const
{
    return rows().next(buffer, r);
}

RowRef TextEditor::Private::moveRows(RowRef r, std::ptrdiff_t count) const
{
    for (; count > 0; --count) {
        auto next = nextRow(r);
        if (!next)
            break;
        r = *next;
    }
    if (count < 0)
        r = rows().back(buffer, r, static_cast<std::size_t>(-count));
    return r;
}

std::size_t TextEditor::Private::positionInRow(RowRef r, qreal cell, bool* atRowEnd) const
{
    const std::size_t end = rowEnd(r);
    const std::size_t startCell = buffer.column(r.start);
    const auto target = static_cast<std::size_t>(std::max<qreal>(0, cell + 0.5));
    std::size_t pos = buffer.positionAtCell(r.line, startCell + target);
    // Past a wide character or a tab that covers the cell, the nearer of its two sides.
    if (pos > r.start && buffer.column(pos) > startCell + target) {
        const std::size_t before = stepBack(pos);
        if (before >= r.start && cell - static_cast<qreal>(buffer.column(before) - startCell) <
                                     static_cast<qreal>(buffer.column(pos) - startCell) - cell)
            pos = before;
    }
    *atRowEnd = false;
    if (pos >= end) {
        pos = end;
        *atRowEnd = end != buffer.lineEnd(r.line);
    }
    return pos;
}

std::size_t TextEditor::Private::positionAt(QPoint point, bool* atRowEnd) const
{
    const int y = point.y() - margin;
    const std::ptrdiff_t row = y < 0 ? -1 - (-y - 1) / lineHeight : y / lineHeight;
    const RowRef r = moveRows(rowAt(top), row);
    const qreal x = std::max<qreal>(0, point.x() - margin);
    return positionInRow(r, x / cellWidth, atRowEnd);
}

std::optional<int> TextEditor::Private::screenRow(RowRef r) const
{
    RowRef at = rowAt(top);
    const int rows = static_cast<int>(visibleRows()) + 1;
    for (int i = 0; i <= rows; ++i) {
        if (at.start == r.start && at.line == r.line)
            return i;
        auto next = nextRow(at);
        if (!next)
            break;
        at = *next;
    }
    return std::nullopt;
}

std::size_t TextEditor::Private::lastTop(std::size_t near) const
{
    // The last screen holds at most this many bytes. While `near` is farther than twice that
    // from the end, no view from there reaches the last screen, and a bound stands in for its
    // rows, which would otherwise be laid out again after every edit of a long last line.
    const std::size_t screenBytes = visibleRows() * (width() + 1);
    const std::size_t size = buffer.size();
    if (size - std::min(near, size) > 2 * screenBytes)
        return size - screenBytes;
    WalkCache& c = lastTopCache;
    if (c.version != version || c.width != width() || c.rows != visibleRows()) {
        const RowRef end = rowAt(buffer.size());
        c = {version,
             width(),
             visibleRows(),
             0,
             {rowStart(moveRows(end, 1 - static_cast<std::ptrdiff_t>(visibleRows()))), 0}};
    }
    return c.value.first;
}

std::pair<std::size_t, std::size_t> TextEditor::Private::screenEnd() const
{
    WalkCache& c = screenEndCache;
    if (c.version != version || c.width != width() || c.rows != visibleRows() || c.top != top) {
        const RowRef last = moveRows(rowAt(top), static_cast<std::ptrdiff_t>(visibleRows()) - 1);
        const auto after = nextRow(last);
        c = {version,
             width(),
             visibleRows(),
             top,
             {last.start, after ? after->start : buffer.size()}};
    }
    return c.value;
}

void TextEditor::Private::setTop(std::size_t pos)
{
    const std::size_t was = top;
    const std::size_t start = rowStart(rowAt(std::min(pos, buffer.size())));
    top = std::min(start, lastTop(start));
    syncScrollBar();
    if (top != was)
        q->viewport()->update();
}

void TextEditor::Private::scrollRows(std::ptrdiff_t count)
{
    setTop(rowStart(moveRows(rowAt(top), count)));
}

void TextEditor::Private::ensureCaretVisible()
{
    const RowRef caret = rowAt(cursor, cursorAtRowEnd);
    const std::size_t caretStart = rowStart(caret);
    if (caretStart < top) {
        setTop(caretStart);
        return;
    }
    const std::ptrdiff_t rows = static_cast<std::ptrdiff_t>(visibleRows());
    if (caretStart > screenEnd().first)
        setTop(rowStart(moveRows(caret, 1 - rows)));
}

int TextEditor::Private::scrollValue(std::size_t pos) const
{
    const std::size_t max = lastTop(top);
    if (max <= scrollBarUnits)
        return static_cast<int>(pos);
    return static_cast<int>(std::llround(static_cast<long double>(pos) * scrollBarUnits / max));
}

void TextEditor::Private::syncScrollBar()
{
    QScrollBar* bar = q->verticalScrollBar();
    const QSignalBlocker blocker(bar);
    const std::size_t max = lastTop(top);
    const std::size_t onScreen = screenEnd().second - top;
    const int range = scrollValue(max);
    const int page = std::max(1, scrollValue(std::min(max, onScreen)));
    const int value = scrollValue(top);
    // Typing changes the document's length a byte at a time: while the first row stays, a bar
    // whose slider would move or grow by less than a pixel is left as it is, rather than painted
    // again for every key.
    const auto slider = [track = double(bar->height())](double r, double p, double v) {
        const double length = track * p / (r + p);
        return std::pair{length, r > 0 ? (track - length) * v / r : 0.0};
    };
    if (top == scrollBarTop && bar->maximum() > 0 && range > 0) {
        const auto [wasLength, wasAt] = slider(bar->maximum(), bar->pageStep(), bar->value());
        const auto [length, at] = slider(range, page, value);
        if (std::abs(length - wasLength) < 0.5 && std::abs(at - wasAt) < 0.5)
            return;
    }
    scrollBarTop = top;
    bar->setRange(0, range);
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setValue(value);
}

void TextEditor::Private::topFromScrollBar(int value)
{
    if (value == scrollValue(top))
        return;
    // The bottom of the bar is the last screen, whose exact start is known only near the end.
    if (value >= q->verticalScrollBar()->maximum()) {
        setTop(buffer.size());
        return;
    }
    const std::size_t max = lastTop(top);
    const std::size_t pos =
        max <= scrollBarUnits
            ? static_cast<std::size_t>(value)
            : static_cast<std::size_t>(static_cast<long double>(value) * max / scrollBarUnits);
    setTop(pos);
}

void TextEditor::Private::restartBlink()
{
    caretVisible = true;
    const int flash = QApplication::cursorFlashTime();
    if (q->hasFocus() && flash > 0)
        blinkTimer.start(flash / 2, q);
    else
        blinkTimer.stop();
}

void TextEditor::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        d->updateMetrics();
        if (d->gutter)
            d->layoutGutter();
        d->setTop(d->top);
        d->shown.valid = false;
        viewport()->update();
    }
}

void TextEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (d->gutter)
        d->layoutGutter();
    d->setTop(d->top);
    d->shown.valid = false; // the resized viewport is painted whole
}

void TextEditor::scrollContentsBy(int, int)
{
    d->topFromScrollBar(verticalScrollBar()->value());
}

void TextEditor::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != d->blinkTimer.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    d->caretVisible = !d->caretVisible;
    d->scheduleRepaint();
}

void TextEditor::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    d->restartBlink();
    viewport()->update();
}

void TextEditor::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    d->blinkTimer.stop();
    viewport()->update();
}

} // namespace kelvane
