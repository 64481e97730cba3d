// The gutter of line numbers left of the text. It shows the numbers of the rows the last paint
// of the text found on screen, so it lays out nothing itself and costs the same in any text.

#include "TextEditorPrivate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <string>

namespace kelvane {

namespace {

constexpr std::size_t noNumber = ~std::size_t(0);

// The digits the gutter makes room for: those of the last line's number, at least two.
std::size_t digitsFor(std::size_t lines)
{
    return std::max<std::size_t>(2, std::to_string(lines).size());
}

class Gutter : public QWidget {
public:
    static constexpr int padding = 6;

    Gutter(TextEditor& editor, int top, const std::vector<std::size_t>& lines,
           const int& lineHeight, const int& ascent)
        : QWidget(&editor), top_(top), lines_(lines), lineHeight_(lineHeight), ascent_(ascent)
    {
        setObjectName(QStringLiteral("lineNumbers"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Window));
        painter.setFont(parentWidget()->font());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        const QFontMetricsF metrics(painter.font());
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const int top = top_ + int(i) * lineHeight_;
            if (top > event->rect().bottom())
                break;
            if (lines_[i] == noNumber)
                continue;
            const QString number = QString::number(qulonglong(lines_[i]) + 1);
            painter.drawText(
                QPointF(width() - padding - metrics.horizontalAdvance(number), top + ascent_),
                number);
        }
    }

private:
    int top_; // where the first row is drawn
    // The editor's own, read at each paint.
    const std::vector<std::size_t>& lines_;
    const int& lineHeight_;
    const int& ascent_;
};

} // namespace

void TextEditor::setLineNumbersShown(bool shown)
{
    if (shown == lineNumbersShown())
        return;
    if (shown) {
        d->gutter = new Gutter(*this, Private::margin, d->gutterLines, d->lineHeight, d->ascent);
        d->gutterDigits = 0;
        d->gutter->show();
    } else {
        delete d->gutter;
        d->gutter = nullptr;
        d->gutterLines.clear();
    }
    d->layoutGutter();
}

bool TextEditor::lineNumbersShown() const
{
    return d->gutter != nullptr;
}

void TextEditor::Private::layoutGutter()
{
    if (!gutter) {
        q->setViewportMargins(0, 0, 0, 0);
        return;
    }
    gutterDigits = digitsFor(buffer.lineCount());
    const int width = int(std::ceil(cellWidth * double(gutterDigits))) + 2 * Gutter::padding;
    q->setViewportMargins(width, 0, 0, 0);
    const QRect area = q->contentsRect();
    gutter->setGeometry(area.left(), area.top(), width, area.height());
    gutter->update();
}

void TextEditor::Private::followGutter(std::vector<std::size_t> lines)
{
    // Laid out again once this paint is over, when the numbers need more or fewer digits.
    if (digitsFor(buffer.lineCount()) != gutterDigits)
        QMetaObject::invokeMethod(
            q, [this] { layoutGutter(); }, Qt::QueuedConnection);
    if (lines != gutterLines) {
        gutterLines = std::move(lines);
        gutter->update();
    }
}

} // namespace kelvane
