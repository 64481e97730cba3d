/*
 * Turns a row's bytes into Glyphs, lists of what stands in which cell, and then paints those lists
 * or reads them back as text. layout() does all the decoding and sorts characters into runs,
 * alone, controls and invalid; draw(), tintInvalid() and text() only walk the result, so they
 * agree on the cells. An opaque tint has to be painted before draw(), or it covers the characters.
 * Some const methods fill caches of font lookups, so one painter must not be used from two threads
 * at once.
 */
#include "RowPainter.h"

#include "CodePage.h"
#include "TextBuffer.h"
#include "TextCharset.h"
#include "Unicode.h"
#include "Utf8.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// Codes from 0x80 up have no name here and are shown by their two hex digits, 0x85 as 85.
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

RowPainter::RowPainter(const QFont& font, const QPaintDevice* device) : font_(font)
{
    const QFontMetricsF metrics(font_, device);
    // Averaged over a hundred letters, so that rounding in the measured width hardly shifts the
    // far cells of a long row.
    cellWidth_ = metrics.horizontalAdvance(QString(100, u'M')) / 100;
    lineHeight_ = static_cast<int>(std::ceil(metrics.height()));
    ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
    // Where the font has no control pictures, they are drawn from a smaller font of its own,
    // sized in the device's pixels.
    fontHasPictures_ = metrics.inFontUcs4(0x2400) && metrics.inFontUcs4(0x240D);
    pictureFont_ = font_;
    pictureFont_.setPixelSize(std::max(5, lineHeight_ * 9 / 20));
}

bool RowPainter::drawsInCell(char32_t c) const
{
    // Drawn among others in one string: a character of the font itself, one cell wide, that
    // goes left to right (a string of right-to-left characters would be drawn reversed).
    const auto known = inCell_.constFind(c);
    if (known != inCell_.constEnd())
        return *known;
    // Characters beyond U+FFFF are kept out so that a run holds one QChar for each cell: layout(),
    // drawRun() and text() all count on that. font_ is set only in the constructor, so a cached
    // answer stays right.
    const QChar::Direction direction = QChar::direction(c);
    const bool ok = unicode::width(c) == 1 && !QChar::requiresSurrogates(c) &&
                    direction != QChar::DirR && direction != QChar::DirAL &&
                    direction != QChar::DirNSM && QFontMetricsF(font_).inFontUcs4(c);
    inCell_.insert(c, ok);
    return ok;
}

RowPainter::Glyphs RowPainter::layout(const TextBuffer& buffer, const Row& r, std::size_t w) const
{
    const std::size_t start = r.start;
    const std::size_t end = r.end;
    const std::size_t rowCell = buffer.column(start);
    // Three bytes more than the row, since a UTF-8 character is at most four long: one that begins
    // on the row's last byte can still be decoded whole.
    const std::string bytes = buffer.text(start, end - start + 3);
    const std::string_view row(bytes.data(), end - start);
    const bool utf8 = buffer.charset() == Charset::Utf8;

    Glyphs glyphs;
    std::size_t cell = 0;
    bool inRun = false;
    for (std::size_t i = 0; i < row.size();) {
        const auto b = static_cast<unsigned char>(row[i]);
        utf8::Unit u{b, 1, true};
        if (utf8)
            u = utf8::decode(std::string_view(bytes), i);
        i += u.length;
        if (b == '\t') {
            // Tab stops count from the column the row starts at, not from its edge: with rowCell
            // 10 and cell 3, column 13 goes to 16, which is cell 6. A stop past the row's width
            // ends at the width.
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
            // The picture is drawn from controls, so the empty text here only marks the cell for
            // tinting.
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
                // Two cells back is as far as the base can begin: a wide character at cell 4
                // leaves cell at 6.
                append(glyphs.alone.back().text, code);
            } else if (inRun && !glyphs.runs.back().text.isEmpty()) {
                // Taken out of the run with its base.
                QString& run = glyphs.runs.back().text;
                // After the run cafe from cell 0, U+0301 arrives with cell at 4: the run is cut to
                // caf and the e moves to alone at cell 3 with its mark. cell is not advanced, and
                // the next character starts a new run.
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
    return glyphs;
}

void RowPainter::drawRun(QPainter& painter, QPointF at, const QString& run) const
{
    // On the screen a run is drawn as the font's glyphs placed cell by cell: drawText() would
    // shape it first, a third of the time a row of digits takes to draw. A printer is given
    // the text, and so is a run with a character that only a fallback font holds.
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster) {
        if (rawFor_ != painter.font() || !raw_.isValid()) {
            rawFor_ = painter.font();
            raw_ = QRawFont::fromFont(rawFor_);
        }
        // count goes in as the room in glyphs and comes back as the number filled. Index 0 is a
        // character the font lacks. Either that or a differing count sends the run to drawText().
        int count = static_cast<int>(run.size());
        QVarLengthArray<quint32, 256> glyphs(count);
        if (raw_.isValid() &&
            raw_.glyphIndexesForChars(run.constData(), count, glyphs.data(), &count) &&
            count == run.size() && std::find(glyphs.begin(), glyphs.end(), 0u) == glyphs.end()) {
            QVarLengthArray<QPointF, 256> places(count);
            for (int i = 0; i < count; ++i)
                places[i] = QPointF(i * cellWidth_, 0);
            QGlyphRun glyphRun;
            glyphRun.setRawFont(raw_);
            // setRawData() copies nothing, so both arrays have to live until the glyphs are drawn.
            glyphRun.setRawData(glyphs.constData(), places.constData(), count);
            painter.drawGlyphRun(at, glyphRun);
            return;
        }
    }
    painter.drawText(at, run);
}

void RowPainter::drawControl(QPainter& painter, QPointF at, unsigned char b) const
{
    if (fontHasPictures_ && b < 0x80) {
        // at is the cell's top left here, not the baseline as in drawRun(), hence the added
        // ascent. 0x0D becomes U+240D.
        const QChar picture(b == 0x7F ? 0x2421 : 0x2400 + b);
        painter.drawText(QPointF(at.x(), at.y() + ascent_), QString(picture));
        return;
    }
    // The letters of the code's name run down across the cell, as in the Unicode pictures.
    const QString name = mnemonic(b);
    const QFontMetricsF small(pictureFont_, painter.device());
    const qsizetype n = name.size();
    // The steps put the last letter against the cell's right and bottom edges: in a cell 10 wide
    // with a last letter 4 wide, three letters stand at 0, 3 and 6. One letter alone would divide
    // by zero.
    const qreal stepX = n > 1 ? (cellWidth_ - small.horizontalAdvance(name.back())) / (n - 1) : 0;
    const qreal stepY = n > 1 ? (lineHeight_ - small.height()) / (n - 1) : 0;
    // Without the restore, the small font would stay on for the text drawn next.
    painter.save();
    painter.setFont(pictureFont_);
    for (qsizetype i = 0; i < n; ++i)
        painter.drawText(QPointF(at.x() + i * stepX, at.y() + small.ascent() + i * stepY),
                         QString(name.at(i)));
    painter.restore();
}

void RowPainter::draw(QPainter& painter, const Glyphs& glyphs, QPointF origin, const QColor& text,
                      const QColor& pictures) const
{
    const auto at = [&](std::size_t cell) {
        return QPointF(origin.x() + cell * cellWidth_, origin.y() + ascent_);
    };
    painter.setPen(text);
    for (const auto& run : glyphs.runs)
        drawRun(painter, at(run.cell), run.text);
    for (const auto& one : glyphs.alone)
        painter.drawText(at(one.cell), one.text);
    for (const auto& bad : glyphs.invalid)
        painter.drawText(at(bad.cell), bad.text);
    painter.setPen(pictures);
    for (const auto& [cell, code] : glyphs.controls)
        drawControl(painter, QPointF(origin.x() + cell * cellWidth_, origin.y()), code);
}

void RowPainter::tintInvalid(QPainter& painter, const Glyphs& glyphs, QPointF origin,
                             const QColor& tint) const
{
    for (const auto& bad : glyphs.invalid)
        painter.fillRect(
            QRectF(origin.x() + bad.cell * cellWidth_, origin.y(), cellWidth_, lineHeight_), tint);
}

QString RowPainter::text(const Glyphs& glyphs)
{
    // One string per cell, blank until something is placed; a tab is in none of the lists, so its
    // cells stay blank. A lone mark at the row's end has its cell past the last one and is dropped
    // by the check.
    QStringList cells(qsizetype(glyphs.cells), QStringLiteral(" "));
    const auto place = [&](std::size_t cell, const QString& shown) {
        if (cell < std::size_t(cells.size()))
            cells[qsizetype(cell)] = shown;
    };
    for (const auto& run : glyphs.runs)
        for (qsizetype i = 0; i < run.text.size(); ++i)
            place(run.cell + std::size_t(i), QString(run.text.at(i)));
    for (const auto& one : glyphs.alone) {
        place(one.cell, one.text);
        // A wide character's second cell is part of it.
        if (!one.text.isEmpty() && unicode::width(one.text.toUcs4().front()) == 2)
            place(one.cell + 1, QString());
    }
    for (const auto& bad : glyphs.invalid)
        if (!bad.text.isEmpty())
            place(bad.cell, bad.text);
    // Codes 0x80 to 0x9F have no control picture and stand as themselves.
    for (const auto& [cell, code] : glyphs.controls)
        place(cell, QString(QChar(char16_t(code == 0x7F  ? 0x2421
                                           : code < 0x20 ? 0x2400 + code
                                                         : code))));
    return cells.join(QString());
}

} // namespace kelvane
