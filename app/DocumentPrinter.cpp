/*
 * Lays the text out on the pages of a paged device and paints them. print measures the device with
 * gridFor, has paginate walk the rows to find where the pages start, then lets paintPage draw the
 * chosen ones; pageText gives a page's rows as strings instead. A Grid and its list of page starts
 * belong together, since the starts hold for that grid's width and row count. rows_ changes even
 * in const methods, so a walk over the rows begins by setting its width.
 */
#include "DocumentPrinter.h"

#include "TextBuffer.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// The header, a blank line, the rows, a blank line, the footer.
constexpr std::size_t frameLines = 4;
// How many rows are walked between two steps while the pages are counted.
constexpr std::size_t rowsPerStep = 4096;

} // namespace

// Keeps a reference to the text, so the buffer must outlive the printer; the title and the font
// are its own copies.
DocumentPrinter::DocumentPrinter(const TextBuffer& text, QString title, QFont font)
    : text_(text), title_(std::move(title)), font_(std::move(font))
{
}

DocumentPrinter::Grid DocumentPrinter::gridFor(QPagedPaintDevice& device) const
{
    Grid grid;
    grid.glyphs = RowPainter(font_, &device);
    grid.width = device.width();
    grid.height = device.height();
    // A page holds at least a tab's width and one row, however small it is.
    grid.cells = std::max(TextBuffer::tabWidth,
                          std::size_t(std::max(0.0, grid.width / grid.glyphs.cellWidth())));
    const auto lines =
        std::size_t(std::max(0.0, std::floor(grid.height / grid.glyphs.lineHeight())));
    // With a height of 1000 and a line height of 18, 55 whole lines fit, which leaves 51 rows for
    // the text. The test comes before the subtraction because the numbers are unsigned and 3 - 4
    // would wrap to a huge count.
    grid.rows = lines > frameLines ? lines - frameLines : 1;
    return grid;
}

std::vector<Row> DocumentPrinter::paginate(const Grid& grid, const Step& step) const
{
    rows_.setWidth(grid.cells);
    std::vector<Row> pages{rows_.rowAt(text_, 0)};
    Row row = pages.front();
    std::size_t onPage = 1;
    for (std::size_t walked = 1;; ++walked) {
        // A stop gives an empty list, which a finished walk cannot, as the list starts out with
        // the row at 0; print tells the two apart by that.
        if (walked % rowsPerStep == 0 && step && !step(0, 0))
            return {};
        const std::optional<Row> next = rows_.next(text_, row);
        if (!next)
            break;
        row = *next;
        // The row just reached opens a new page when the current one is full. With two rows to a
        // page, five rows give pages starting at the first, third and fifth.
        if (onPage == grid.rows) {
            pages.push_back(row);
            onPage = 0;
        }
        ++onPage;
    }
    return pages;
}

void DocumentPrinter::forEachRow(const Grid& grid, const std::vector<Row>& pages, std::size_t page,
                                 const std::function<void(const Row&, std::size_t)>& each) const
{
    rows_.setWidth(grid.cells);
    std::optional<Row> row = pages.at(page);
    for (std::size_t i = 0; row && i < grid.rows; ++i) {
        // The next page's first row ends this page, so no row is handed out on both.
        if (page + 1 < pages.size() && *row == pages[page + 1])
            break;
        each(*row, i);
        row = rows_.next(text_, *row);
    }
}

QStringList DocumentPrinter::pageText(const Grid& grid, const std::vector<Row>& pages,
                                      std::size_t page) const
{
    QStringList lines;
    forEachRow(grid, pages, page, [&](const Row& row, std::size_t) {
        lines.append(RowPainter::text(grid.glyphs.layout(text_, row, grid.cells)));
    });
    return lines;
}

void DocumentPrinter::paintPage(QPainter& painter, const Grid& grid, const std::vector<Row>& pages,
                                std::size_t page) const
{
    painter.setFont(font_);
    painter.setPen(Qt::black);
    const qreal lineHeight = grid.glyphs.lineHeight();
    const QRectF header(0, 0, grid.width, lineHeight);
    painter.drawText(
        header, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        QFontMetricsF(font_, painter.device()).elidedText(title_, Qt::ElideMiddle, grid.width));
    forEachRow(grid, pages, page, [&](const Row& row, std::size_t i) {
        const RowPainter::Glyphs glyphs = grid.glyphs.layout(text_, row, grid.cells);
        // Two lines down, past the header and the blank line: at a line height of 18 the first row
        // gets y = 36.
        const QPointF origin(0, qreal(i + 2) * lineHeight);
        grid.glyphs.tintInvalid(painter, glyphs, origin, QColor(0, 0, 0, 40));
        grid.glyphs.draw(painter, glyphs, origin, Qt::black, Qt::darkGray);
    });
    const QRectF footer(0, grid.height - lineHeight, grid.width, lineHeight);
    painter.setPen(Qt::black);
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                     tr("Page %1 of %2").arg(page + 1).arg(pages.size()));
}

DocumentPrinter::Outcome DocumentPrinter::print(QPagedPaintDevice& device, int from, int to,
                                                const Step& step) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return Outcome::Failed;
    const Grid grid = gridFor(device);
    const std::vector<Row> pages = paginate(grid, step);
    if (pages.empty())
        return Outcome::Stopped;
    const int count = int(pages.size());
    // Out-of-range requests are pulled in, not refused. Of 5 pages, 0 to 0 prints 1 to 5, 4 to 2
    // prints page 4 alone, and 9 to 0 prints page 5.
    const int first = std::clamp(from > 0 ? from : 1, 1, count);
    const int last = std::clamp(to > 0 ? to : count, first, count);
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            return Outcome::Failed;
        paintPage(painter, grid, pages, std::size_t(page - 1));
        if (step && !step(page - first + 1, last - first + 1))
            return Outcome::Stopped;
    }
    return painter.end() ? Outcome::Printed : Outcome::Failed;
}

} // namespace kelvane
