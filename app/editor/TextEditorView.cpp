// The view half of TextEditor: metrics, the rows on screen, scrolling and painting. Every routine
// here walks at most the rows of one screen, whatever the size of the document.

#include "CodePage.h"
#include "TextEditorPrivate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace kelvane {

namespace {

// The scroll bar counts bytes, not rows: the row count of a document with long lines would
// take a pass over all of them. Past this many bytes its units are scaled down.
constexpr std::size_t scrollBarUnits = std::size_t(1) << 30;

bool isControl(unsigned char b)
{
    return b < 0x20 || b == 0x7F;
}

QChar controlPicture(unsigned char b)
{
    return QChar(b == 0x7F ? 0x2421 : 0x2400 + b);
}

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
    const QFontMetricsF metrics(q->font());
    cellWidth = metrics.horizontalAdvance(QString(100, u'M')) / 100;
    lineHeight = static_cast<int>(std::ceil(metrics.height()));
    ascent = static_cast<int>(std::ceil(metrics.ascent()));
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
    return {buffer.lineOf(pos), buffer.rowOf(pos, width(), atRowEnd)};
}

std::optional<RowRef> TextEditor::Private::nextRow(RowRef r) const
{
    if (r.row + 1 < buffer.rowsOfLine(r.line, width()))
        return RowRef{r.line, r.row + 1};
    if (r.line + 1 < buffer.lineCount())
        return RowRef{r.line + 1, 0};
    return std::nullopt;
}

std::optional<RowRef> TextEditor::Private::previousRow(RowRef r) const
{
    if (r.row > 0)
        return RowRef{r.line, r.row - 1};
    if (r.line > 0)
        return RowRef{r.line - 1, buffer.rowsOfLine(r.line - 1, width()) - 1};
    return std::nullopt;
}

RowRef TextEditor::Private::moveRows(RowRef r, std::ptrdiff_t count) const
{
    const std::size_t w = width();
    // Within one line the rows are counted, not walked, so a long line costs nothing more.
    while (count > 0) {
        const std::size_t rows = buffer.rowsOfLine(r.line, w);
        const std::size_t left = rows - 1 - r.row;
        if (static_cast<std::size_t>(count) <= left)
            return {r.line, r.row + count};
        if (r.line + 1 >= buffer.lineCount())
            return {r.line, rows - 1};
        count -= static_cast<std::ptrdiff_t>(left + 1);
        r = {r.line + 1, 0};
    }
    while (count < 0) {
        if (static_cast<std::size_t>(-count) <= r.row)
            return {r.line, r.row + count};
        if (r.line == 0)
            return {0, 0};
        count += static_cast<std::ptrdiff_t>(r.row + 1);
        r = {r.line - 1, buffer.rowsOfLine(r.line - 1, w) - 1};
    }
    return r;
}

std::size_t TextEditor::Private::positionInRow(RowRef r, std::size_t cell, bool* atRowEnd) const
{
    const std::size_t end = rowEnd(r);
    std::size_t pos = buffer.positionAtCell(r.line, r.row * width() + cell);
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
    return positionInRow(r, static_cast<std::size_t>(x / cellWidth + 0.5), atRowEnd);
}

std::optional<int> TextEditor::Private::screenRow(RowRef r) const
{
    RowRef at = rowAt(top);
    const int rows = static_cast<int>(visibleRows()) + 1;
    for (int i = 0; i <= rows; ++i) {
        if (at.line == r.line && at.row == r.row)
            return i;
        auto next = nextRow(at);
        if (!next)
            break;
        at = *next;
    }
    return std::nullopt;
}

std::size_t TextEditor::Private::lastTop() const
{
    const std::size_t last = buffer.lineCount() - 1;
    const RowRef end{last, buffer.rowsOfLine(last, width()) - 1};
    return rowStart(moveRows(end, 1 - static_cast<std::ptrdiff_t>(visibleRows())));
}

void TextEditor::Private::setTop(std::size_t pos)
{
    top = std::min(rowStart(rowAt(std::min(pos, buffer.size()))), lastTop());
    syncScrollBar();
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
    if (caretStart > rowStart(moveRows(rowAt(top), rows - 1)))
        setTop(rowStart(moveRows(caret, 1 - rows)));
}

int TextEditor::Private::scrollValue(std::size_t pos) const
{
    const std::size_t max = lastTop();
    if (max <= scrollBarUnits)
        return static_cast<int>(pos);
    return static_cast<int>(std::llround(static_cast<long double>(pos) * scrollBarUnits / max));
}

void TextEditor::Private::syncScrollBar()
{
    QScrollBar* bar = q->verticalScrollBar();
    const QSignalBlocker blocker(bar);
    const std::size_t max = lastTop();
    const std::size_t shown =
        rowStart(moveRows(rowAt(top), static_cast<std::ptrdiff_t>(visibleRows()))) - top;
    bar->setRange(0, scrollValue(max));
    bar->setPageStep(std::max(1, scrollValue(std::min(max, shown))));
    bar->setSingleStep(1);
    bar->setValue(scrollValue(top));
}

void TextEditor::Private::topFromScrollBar(int value)
{
    if (value == scrollValue(top))
        return;
    const std::size_t max = lastTop();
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

void TextEditor::Private::paintRow(QPainter& painter, RowRef r, int y, const QRect& clip) const
{
    const std::size_t w = width();
    const std::size_t start = rowStart(r);
    const std::size_t end = rowEnd(r);
    const std::size_t rowCell = r.row * w;
    const std::size_t first = buffer.column(start) - rowCell;
    const std::string bytes = buffer.text(start, end - start);

    QString shown;
    shown.reserve(static_cast<qsizetype>(w));
    std::vector<std::pair<std::size_t, QChar>> pictures;
    std::size_t cell = first;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\t') {
            const std::size_t stop =
                std::min(w, (rowCell + cell) / TextBuffer::tabWidth * TextBuffer::tabWidth +
                                TextBuffer::tabWidth - rowCell);
            shown += QString(static_cast<qsizetype>(stop - cell), u' ');
            cell = stop;
            continue;
        }
        if (isControl(b)) {
            pictures.emplace_back(cell, controlPicture(b));
            shown += u' ';
        } else {
            shown += QChar(static_cast<char16_t>(codepage::to_unicode(b)));
        }
        ++cell;
    }

    const QPalette& palette = q->palette();
    const qreal x0 = margin + first * cellWidth;
    const QRectF rowRect(0, y, q->viewport()->width(), lineHeight);
    if (!rowRect.intersects(clip))
        return;

    // The selected cells, and one more where the selection takes the line break.
    QRectF selected;
    const std::size_t selStart = std::max(selectionStart(), start);
    const std::size_t selEnd = std::min(selectionEnd(), end);
    const std::size_t lineEnd = buffer.lineEnd(r.line);
    const bool breakSelected = end == lineEnd && lineEnd < buffer.size() &&
                               selectionStart() <= lineEnd && selectionEnd() > lineEnd;
    if (selStart < selEnd || breakSelected) {
        const std::size_t c1 =
            selStart < selEnd ? std::min(w, buffer.column(selStart) - rowCell) : cell;
        std::size_t c2 = selStart < selEnd ? std::min(w, buffer.column(selEnd) - rowCell) : cell;
        if (breakSelected)
            c2 = std::max(c2, cell) + 1;
        selected = QRectF(margin + c1 * cellWidth, y, (c2 - c1) * cellWidth, lineHeight);
        painter.fillRect(selected, palette.brush(QPalette::Highlight));
    }

    const QPointF baseline(x0, y + ascent);
    painter.setPen(palette.color(QPalette::Text));
    painter.drawText(baseline, shown);
    const QColor dimmed = palette.color(QPalette::PlaceholderText);
    painter.setPen(dimmed);
    for (const auto& [at, picture] : pictures)
        painter.drawText(QPointF(margin + at * cellWidth, y + ascent), QString(picture));
    if (!selected.isEmpty()) {
        painter.save();
        painter.setClipRect(selected);
        painter.setPen(palette.color(QPalette::HighlightedText));
        painter.drawText(baseline, shown);
        for (const auto& [at, picture] : pictures)
            painter.drawText(QPointF(margin + at * cellWidth, y + ascent), QString(picture));
        painter.restore();
    }
}

void TextEditor::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect clip = event->rect();
    const int rows = static_cast<int>(d->visibleRows()) + 1;
    RowRef r = d->rowAt(d->top);
    std::optional<int> caretRow;
    const RowRef caret = d->rowAt(d->cursor, d->cursorAtRowEnd);
    for (int i = 0; i < rows; ++i) {
        d->paintRow(painter, r, Private::margin + i * d->lineHeight, clip);
        if (r.line == caret.line && r.row == caret.row)
            caretRow = i;
        auto next = d->nextRow(r);
        if (!next)
            break;
        r = *next;
    }
    if (caretRow) {
        const std::size_t cell = d->caretCell(caret);
        const qreal x = Private::margin + cell * d->cellWidth;
        const int y = Private::margin + *caretRow * d->lineHeight;
        if (!d->preedit.isEmpty()) {
            const QRectF box(x, y, d->preedit.size() * d->cellWidth, d->lineHeight);
            painter.fillRect(box, palette().brush(QPalette::Base));
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(QPointF(x, y + d->ascent), d->preedit);
            painter.drawLine(box.bottomLeft() - QPointF(0, 1), box.bottomRight() - QPointF(0, 1));
        }
        if (hasFocus() && d->caretVisible)
            painter.fillRect(QRectF(x - 1, y, 2, d->lineHeight), palette().color(QPalette::Text));
    }
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}

void TextEditor::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        d->updateMetrics();
        d->setTop(d->top);
    }
}

void TextEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->setTop(d->top);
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
    viewport()->update();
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
