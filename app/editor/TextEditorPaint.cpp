// Drawing the rows on screen: the text in the fixed-pitch grid (RowPainter), control codes as
// dimmed pictures, the selection, the caret and the text an input method is composing.

#include "TextEditorPrivate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>
#include <utility>

namespace kelvane {

void TextEditor::Private::paintRow(QPainter& painter, RowRef r, int y, const QRegion& clip) const
{
    // Rows outside what is repainted are not even laid out into characters.
    if (!clip.intersects(QRect(0, y, q->viewport()->width(), lineHeight)))
        return;
    const std::size_t w = width();
    const std::size_t start = rowStart(r);
    const std::size_t end = rowEnd(r);
    const std::size_t rowCell = buffer.column(start);
    const RowPainter::Glyphs glyphs = rowPainter.layout(buffer, r, w);
    const std::size_t cell = glyphs.cells;

    const QPalette& palette = q->palette();

    // The find bar's matches, behind the selection.
    for (const auto& [from, to] : paintedHighlights) {
        if (to <= start || from >= end)
            continue;
        const std::size_t c1 = std::min(w, buffer.column(std::max(from, start)) - rowCell);
        const std::size_t c2 = std::min(w, buffer.column(std::min(to, end)) - rowCell);
        painter.fillRect(QRectF(margin + c1 * cellWidth, y, (c2 - c1) * cellWidth, lineHeight),
                         highlightColor());
    }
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
    // Bytes that are no character of the set stand out on a tinted cell.
    QColor tint = palette.color(QPalette::Link);
    tint.setAlpha(60);
    const QPointF origin(margin, y);
    rowPainter.tintInvalid(painter, glyphs, origin, tint);
    rowPainter.draw(painter, glyphs, origin, palette.color(QPalette::Text),
                    palette.color(QPalette::PlaceholderText));
    if (!selected.isEmpty()) {
        painter.save();
        painter.setClipRect(selected);
        const QColor highlighted = palette.color(QPalette::HighlightedText);
        rowPainter.draw(painter, glyphs, origin, highlighted, highlighted);
        painter.restore();
    }
}

void TextEditor::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QRegion clip = event->region();
    const int rows = static_cast<int>(d->visibleRows()) + 1;
    RowRef r = d->rowAt(d->top);
    std::optional<int> caretRow;
    const RowRef caret = d->rowAt(d->cursor, d->cursorAtRowEnd);
    d->paintedHighlights = d->highlightsIn(d->top, d->screenEnd().second);
    std::vector<std::size_t> numbers; // for the gutter: each row's line, npos past its first
    for (int i = 0; i < rows; ++i) {
        d->paintRow(painter, r, Private::margin + i * d->lineHeight, clip);
        if (d->gutter)
            numbers.push_back(r.start == d->buffer.lineStart(r.line) ? r.line : ~std::size_t(0));
        if (r.start == caret.start && r.line == caret.line)
            caretRow = i;
        auto next = d->nextRow(r);
        if (!next)
            break;
        r = *next;
    }
    if (d->gutter)
        d->followGutter(std::move(numbers));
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

std::vector<TextEditor::Private::ShownRow> TextEditor::Private::rowsOnScreen() const
{
    std::vector<ShownRow> rows;
    const std::size_t count = visibleRows() + 1;
    rows.reserve(count);
    RowRef r = rowAt(top);
    for (std::size_t i = 0; i < count; ++i) {
        rows.push_back({r, buffer.column(r.start)});
        auto next = nextRow(r);
        if (!next)
            break;
        r = *next;
    }
    return rows;
}

QRect TextEditor::Private::rowRect(std::size_t i) const
{
    return QRect(0, margin + static_cast<int>(i) * lineHeight, q->viewport()->width(), lineHeight);
}

QRect TextEditor::Private::caretRect(const std::vector<ShownRow>& rows) const
{
    const RowRef caret = rowAt(cursor, cursorAtRowEnd);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].row.start == caret.start && rows[i].row.line == caret.line) {
            // The bar is two pixels wide, left of the cell; a pixel more on each side for the
            // rounding of the cell's place.
            const qreal x = margin + caretCell(caret) * cellWidth;
            return QRect(static_cast<int>(std::floor(x)) - 2, rowRect(i).y(), 5, lineHeight);
        }
    }
    return {};
}

void TextEditor::Private::noteEdit(std::size_t pos, std::size_t removed, std::size_t inserted)
{
    const std::size_t delta = inserted - removed;
    if (!damage.any) {
        damage = {true, pos, pos + inserted, delta};
    } else {
        // The damage so far, moved by this edit, joined with it.
        std::size_t end = damage.end;
        if (end >= pos + removed)
            end += delta;
        else if (end > pos)
            end = pos + inserted;
        damage = {true, std::min(damage.start, pos), std::max(end, pos + inserted),
                  damage.delta + delta};
    }
    scheduleRepaint();
}

void TextEditor::Private::scheduleRepaint()
{
    if (repaintQueued)
        return;
    repaintQueued = true;
    QMetaObject::invokeMethod(
        q, [this] { repaintChanged(); }, Qt::QueuedConnection);
}

void TextEditor::Private::repaintChanged()
{
    repaintQueued = false;
    // The rows on screen change only with the text and the first row shown (a resize or a new
    // font marks what was shown as gone): a caret move or a blink takes them as they were.
    const std::vector<ShownRow> rows =
        shown.valid && !damage.any && top == shown.top ? shown.rows : rowsOnScreen();
    const Damage done = std::exchange(damage, {});
    const bool hadSelection = shown.cursor != shown.anchor;
    const Shown before = std::exchange(shown, {true, top, rows, cursor, anchor, caretRect(rows)});
    // Where the damage ended before the edits.
    const std::size_t oldEnd = done.end - done.delta;
    const auto moved = [&](std::size_t pos) { return pos < done.start ? pos : pos + done.delta; };
    // The first row stays where an edit at or after it leaves it, and moves with one before it.
    const bool topKept = !done.any || before.top <= done.start
                             ? top == before.top
                             : before.top > oldEnd && top == before.top + done.delta;
    if (!before.valid || !topKept || !preedit.isEmpty()) {
        q->viewport()->update();
        return;
    }
    QRegion region;
    for (std::size_t i = 0; i < std::max(rows.size(), before.rows.size()); ++i) {
        bool same = i < rows.size() && i < before.rows.size();
        if (same) {
            const ShownRow& was = before.rows[i];
            const ShownRow& is = rows[i];
            // A row that holds the byte before an edit or the one after it may show them
            // differently (a CR that lost or found its LF).
            const bool untouched =
                !done.any || was.row.end + 1 <= done.start || was.row.start > oldEnd;
            same = untouched && is.row.start == moved(was.row.start) &&
                   is.row.end == moved(was.row.end) &&
                   is.cell % TextBuffer::tabWidth == was.cell % TextBuffer::tabWidth;
        }
        if (!same)
            region += rowRect(i);
    }
    // The rows whose selected cells changed: the old and the new selection when the text
    // changed, else the stretches the caret and the anchor moved over.
    const auto rowsOver = [&](const std::vector<ShownRow>& of, std::size_t from, std::size_t to) {
        for (std::size_t i = 0; i < of.size(); ++i)
            if (of[i].row.start <= to && of[i].row.end >= from)
                region += rowRect(i);
    };
    if (done.any) {
        if (hadSelection)
            rowsOver(before.rows, std::min(before.cursor, before.anchor),
                     std::max(before.cursor, before.anchor));
        if (cursor != anchor)
            rowsOver(rows, selectionStart(), selectionEnd());
    } else if (hadSelection || cursor != anchor) {
        rowsOver(rows, std::min(before.cursor, cursor), std::max(before.cursor, cursor));
        rowsOver(rows, std::min(before.anchor, anchor), std::max(before.anchor, anchor));
    }
    region += before.caret;
    region += shown.caret;
    q->viewport()->update(region);
}

} // namespace kelvane
