// Drawing the rows on screen: the text in the fixed-pitch grid, control codes as dimmed
// pictures, the selection, the caret and the text an input method is composing.

#include "CodePage.h"
#include "TextEditorPrivate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>
#include <utility>

namespace kelvane {

namespace {

// The codes drawn as a dimmed picture: C0 controls, DEL, and the C1 controls that the code
// page keeps for its unassigned codes.
bool isControl(unsigned char b)
{
    return b < 0x20 || b == 0x7F || (b >= 0x80 && codepage::to_unicode(b) < 0xA0);
}

QString mnemonic(unsigned char b)
{
    static const char* const c0[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                     "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                     "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                     "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    if (b < 0x20)
        return QString::fromLatin1(c0[b]);
    if (b == 0x7F)
        return QStringLiteral("DEL");
    return QString::number(b, 16).toUpper();
}

} // namespace

void TextEditor::Private::drawControl(QPainter& painter, qreal x, int y, unsigned char b) const
{
    if (fontHasPictures && b < 0x80) {
        const QChar picture(b == 0x7F ? 0x2421 : 0x2400 + b);
        painter.drawText(QPointF(x, y + ascent), QString(picture));
        return;
    }
    // The letters of the code's name run down across the cell, as in the Unicode pictures.
    const QString name = mnemonic(b);
    const QFontMetricsF small(pictureFont);
    const qsizetype n = name.size();
    const qreal stepX = n > 1 ? (cellWidth - small.horizontalAdvance(name.back())) / (n - 1) : 0;
    const qreal stepY = n > 1 ? (lineHeight - small.height()) / (n - 1) : 0;
    painter.save();
    painter.setFont(pictureFont);
    for (qsizetype i = 0; i < n; ++i)
        painter.drawText(QPointF(x + i * stepX, y + small.ascent() + i * stepY),
                         QString(name.at(i)));
    painter.restore();
}

void TextEditor::Private::paintRow(QPainter& painter, RowRef r, int y, const QRegion& clip) const
{
    // Rows outside what is repainted are not even laid out into characters.
    if (!clip.intersects(QRect(0, y, q->viewport()->width(), lineHeight)))
        return;
    const std::size_t w = width();
    const std::size_t start = rowStart(r);
    const std::size_t end = rowEnd(r);
    const std::size_t rowCell = buffer.column(start);
    const std::string bytes = buffer.text(start, end - start);

    QString shown;
    shown.reserve(static_cast<qsizetype>(w));
    std::vector<std::pair<std::size_t, unsigned char>> controls;
    std::size_t cell = 0;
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
            controls.emplace_back(cell, b);
            shown += u' ';
        } else {
            shown += QChar(static_cast<char16_t>(codepage::to_unicode(b)));
        }
        ++cell;
    }

    const QPalette& palette = q->palette();
    const qreal x0 = margin;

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
    painter.setPen(palette.color(QPalette::PlaceholderText));
    for (const auto& [at, code] : controls)
        drawControl(painter, margin + at * cellWidth, y, code);
    if (!selected.isEmpty()) {
        painter.save();
        painter.setClipRect(selected);
        painter.setPen(palette.color(QPalette::HighlightedText));
        painter.drawText(baseline, shown);
        for (const auto& [at, code] : controls)
            drawControl(painter, margin + at * cellWidth, y, code);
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
    for (int i = 0; i < rows; ++i) {
        d->paintRow(painter, r, Private::margin + i * d->lineHeight, clip);
        if (r.start == caret.start && r.line == caret.line)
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
