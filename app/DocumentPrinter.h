#pragma once
// The document on paper: its rows wrapped at the page's width as the editor wraps them at the
// window's (after the last blank that fits), drawn as the editor draws them (RowPainter: the
// document's character set, control pictures, wide characters) in the editor's font at its own
// size (the zoom is the screen's), the document's name over each page and "Page N of M" under
// it. The rows of a
// page are found by walking the rows from the start, and the pages are painted one at a time;
// between both, `step` is called, so that a long document prints without freezing the window and
// can be stopped.

#include "RowLayout.h"
#include "RowPainter.h"

#include <QCoreApplication>
#include <QFont>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace kelvane {

class TextBuffer;

class DocumentPrinter {
    Q_DECLARE_TR_FUNCTIONS(DocumentPrinter)
public:
    /// Told how far the work is (pages painted of `total`; 0 of 0 while the rows are counted);
    /// false stops it.
    using Step = std::function<bool(int done, int total)>;

    /// `text` must not change while the printer works on it.
    DocumentPrinter(const TextBuffer& text, QString title, QFont font);

    /// One page's grid on a device: the cells of a row, the rows of the text on a page, the
    /// page's size in the device's units, and how a row is drawn there in the font.
    struct Grid {
        std::size_t cells = 0;
        std::size_t rows = 0;
        qreal width = 0;
        qreal height = 0;
        RowPainter glyphs;
    };
    Grid gridFor(QPagedPaintDevice& device) const;

    /// The first row of each page of `grid`, in order; at least one page, an empty document's
    /// empty one. Empty when `step` said stop.
    std::vector<Row> paginate(const Grid& grid, const Step& step = {}) const;
    /// The rows of page `page` (from 0) as they read when printed (RowPainter::text).
    QStringList pageText(const Grid& grid, const std::vector<Row>& pages, std::size_t page) const;

    enum class Outcome { Printed, Stopped, Failed };
    /// Paints pages `from` to `to` (from 1; 0 for the first or the last) onto `device`. Failed
    /// when the device cannot be painted on (a file that cannot be written).
    Outcome print(QPagedPaintDevice& device, int from, int to, const Step& step = {}) const;
    /// Paints page `page` (from 0) of `pages` with `painter`, which is open on a device of `grid`.
    void paintPage(QPainter& painter, const Grid& grid, const std::vector<Row>& pages,
                   std::size_t page) const;

private:
    /// Calls `each` with every row of page `page` and its place on the page, from 0.
    void forEachRow(const Grid& grid, const std::vector<Row>& pages, std::size_t page,
                    const std::function<void(const Row&, std::size_t)>& each) const;

    const TextBuffer& text_;
    QString title_;
    QFont font_;
    mutable RowLayout rows_;
};

} // namespace kelvane
