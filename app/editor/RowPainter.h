#pragma once
// One row of a document drawn in the fixed-pitch grid of a font: its characters in their cells,
// read in the document's character set (the font's own glyphs of one cell drawn together in
// runs, any other character alone with the marks that follow it, an East Asian wide one in two
// cells), a tab up to the next multiple of eight cells, a control code as its picture, and a
// byte that is no character of the set as its Windows-1252 character on a tinted cell. The
// editor's view draws its rows through it, and so does printing, on a printer's pages.

#include "RowLayout.h"

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

class QColor;
class QPaintDevice;
class QPainter;

namespace kelvane {

class TextBuffer;

class RowPainter {
public:
    /// For `font` as `device` measures it (the screen's when null).
    explicit RowPainter(const QFont& font = {}, const QPaintDevice* device = nullptr);

    qreal cellWidth() const { return cellWidth_; }
    int lineHeight() const { return lineHeight_; }
    int ascent() const { return ascent_; }

    /// What one row shows, cell by cell.
    struct Glyphs {
        struct Text {
            std::size_t cell;
            QString text;
        };
        std::vector<Text> runs;  ///< characters drawn together
        std::vector<Text> alone; ///< characters drawn in their cells, with their marks
        std::vector<std::pair<std::size_t, unsigned char>> controls; ///< pictures of codes
        std::vector<Text> invalid; ///< bytes that are no character of the set
        std::size_t cells = 0;     ///< the cells the row takes
    };
    /// `row` of `buffer`, in rows of `width` cells.
    Glyphs layout(const TextBuffer& buffer, const Row& row, std::size_t width) const;
    /// Draws `glyphs` with the row's top left at `origin`: the characters in `text`, the
    /// pictures of control codes in `pictures`, with `painter`'s font set to this one's.
    void draw(QPainter& painter, const Glyphs& glyphs, QPointF origin, const QColor& text,
              const QColor& pictures) const;
    /// Fills the cells of the bytes that are no characters of the set with `tint`.
    void tintInvalid(QPainter& painter, const Glyphs& glyphs, QPointF origin,
                     const QColor& tint) const;
    /// The row as it reads, a character for each cell it fills: blanks for a tab's cells, a
    /// control code's picture (U+2400 on) for it.
    static QString text(const Glyphs& glyphs);

private:
    bool drawsInCell(char32_t c) const;
    void drawRun(QPainter& painter, QPointF at, const QString& run) const;
    void drawControl(QPainter& painter, QPointF at, unsigned char b) const;

    QFont font_;
    qreal cellWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    bool fontHasPictures_ = false;
    QFont pictureFont_;
    mutable QHash<char32_t, bool> inCell_; // what drawsInCell() found
    mutable QFont rawFor_;                 // the painter's font that raw_ was made of
    mutable QRawFont raw_;
};

} // namespace kelvane
