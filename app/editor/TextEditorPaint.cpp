// Drawing the rows on screen: the text in the fixed-pitch grid, control codes as dimmed
// pictures, the selection, the caret and the text an input method is composing.

#include "CodePage.h"
#include "TextCharset.h"
#include "TextEditorPrivate.h"
#include "Unicode.h"
#include "Utf8.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>
#include <utility>

namespace kelvane {

namespace {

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

bool TextEditor::Private::drawsInCell(char32_t c) const
{
    // Drawn among others in one string: a character of the font itself, one cell wide, that
    // goes left to right (a string of right-to-left characters would be drawn reversed).
    const auto known = inCell.constFind(c);
    if (known != inCell.constEnd())
        return *known;
    const QChar::Direction direction = QChar::direction(c);
    const bool ok = unicode::width(c) == 1 && !QChar::requiresSurrogates(c) &&
                    direction != QChar::DirR && direction != QChar::DirAL &&
                    direction != QChar::DirNSM && QFontMetricsF(q->font()).inFontUcs4(c);
    inCell.insert(c, ok);
    return ok;
}

namespace {

// What one row shows: runs of characters drawn together, characters drawn in their cells one by
// one (with the marks that follow them), control pictures and bytes that are no characters of
// the set.
struct RowGlyphs {
    struct Text {
        std::size_t cell;
        QString text;
    };
    std::vector<Text> runs;
    std::vector<Text> alone;
    std::vector<std::pair<std::size_t, unsigned char>> controls;
    std::vector<Text> invalid;
    std::size_t cells = 0;
};

void append(QString& out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(static_cast<char16_t>(c));
    }
}

} // namespace

void TextEditor::Private::paintRow(QPainter& painter, RowRef r, int y, const QRegion& clip) const
{
    // Rows outside what is repainted are not even laid out into characters.
    if (!clip.intersects(QRect(0, y, q->viewport()->width(), lineHeight)))
        return;
    const std::size_t w = width();
    const std::size_t start = rowStart(r);
    const std::size_t end = rowEnd(r);
    const std::size_t rowCell = buffer.column(start);
    const std::string bytes = buffer.text(start, end - start + 3);
    const std::string_view row(bytes.data(), end - start);
    const bool utf8 = buffer.charset() == Charset::Utf8;

    RowGlyphs glyphs;
    std::size_t cell = 0;
    bool inRun = false;
    for (std::size_t i = 0; i < row.size();) {
        const auto b = static_cast<unsigned char>(row[i]);
        utf8::Unit u{b, 1, true};
        if (utf8)
            u = utf8::decode(std::string_view(bytes), i);
        i += u.length;
        if (b == '\t') {
            const std::size_t stop =
                std::min(w, (rowCell + cell) / TextBuffer::tabWidth * TextBuffer::tabWidth +
                                TextBuffer::tabWidth - rowCell);
            cell = stop;
            inRun = false;
            continue;
        }
        const char32_t code = utf8 ? charset::shownCode(u.code, u.valid) : codepage::to_unicode(b);
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
            glyphs.controls.emplace_back(cell, static_cast<unsigned char>(code));
            if (!u.valid)
                glyphs.invalid.push_back({cell, {}});
            ++cell;
            inRun = false;
            continue;
        }
        if (!u.valid) {
            glyphs.invalid.push_back({cell, QString(QChar(static_cast<char16_t>(code)))});
            ++cell;
            inRun = false;
            continue;
        }
        const int cells = unicode::width(code);
        if (cells == 0) {
            // A mark goes with the character before it, drawn alone so that it sits on it.
            if (!glyphs.alone.empty() && !inRun && glyphs.alone.back().cell + 2 >= cell) {
                append(glyphs.alone.back().text, code);
            } else if (inRun && !glyphs.runs.back().text.isEmpty()) {
                // Taken out of the run with its base.
                QString& run = glyphs.runs.back().text;
                const QChar last = run.back();
                run.chop(1);
                glyphs.alone.push_back({cell - 1, QString(last)});
                append(glyphs.alone.back().text, code);
                inRun = false;
            } else {
                glyphs.alone.push_back({cell, {}});
                append(glyphs.alone.back().text, code);
            }
            continue;
        }
        if (cells == 1 && drawsInCell(code)) {
            if (!inRun)
                glyphs.runs.push_back({cell, {}});
            append(glyphs.runs.back().text, code);
            inRun = true;
        } else {
            glyphs.alone.push_back({cell, {}});
            append(glyphs.alone.back().text, code);
            inRun = false;
        }
        cell += static_cast<std::size_t>(cells);
    }
    glyphs.cells = cell;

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
    for (const auto& bad : glyphs.invalid)
        painter.fillRect(QRectF(margin + bad.cell * cellWidth, y, cellWidth, lineHeight), tint);

    const auto drawAll = [&](const QColor& text, const QColor& pictures) {
        painter.setPen(text);
        for (const auto& run : glyphs.runs)
            painter.drawText(QPointF(margin + run.cell * cellWidth, y + ascent), run.text);
        for (const auto& one : glyphs.alone)
            painter.drawText(QPointF(margin + one.cell * cellWidth, y + ascent), one.text);
        for (const auto& bad : glyphs.invalid)
            painter.drawText(QPointF(margin + bad.cell * cellWidth, y + ascent), bad.text);
        painter.setPen(pictures);
        for (const auto& [at, code] : glyphs.controls)
            drawControl(painter, margin + at * cellWidth, y, code);
    };
    drawAll(palette.color(QPalette::Text), palette.color(QPalette::PlaceholderText));
    if (!selected.isEmpty()) {
        painter.save();
        painter.setClipRect(selected);
        const QColor highlighted = palette.color(QPalette::HighlightedText);
        drawAll(highlighted, highlighted);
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
