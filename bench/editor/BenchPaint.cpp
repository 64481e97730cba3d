/*
 * Finds what a keystroke and a caret move cost on screen, in pixels and in time. It brings the
 * caret to the middle of a shown editor, then sends keys one by one while an event filter on the
 * viewport adds up the regions to paint. Medians keep a single odd repaint from deciding the
 * result.
 */
#include "BenchPaint.h"

#include "BenchSupport.h"
#include "TextEditor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>

#include <algorithm>
#include <vector>

namespace kelvane::bench {

namespace {

// Counts the pixels of the regions the viewport is asked to paint.
class PaintMeter : public QObject {
public:
    explicit PaintMeter(QWidget* viewport) { viewport->installEventFilter(this); }
    double pixels = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // The rectangles of a QRegion do not overlap, so no pixel counts twice: one of 10 x 20
            // adds 200.
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<double>(r.width()) * r.height();
            ++paints;
        }
        return false;
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

double medianOf(std::vector<double> values)
{
    // Reorders its own copy of the list, which must not be empty. Of 41 values it takes index 20,
    // the 21st smallest.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace

PaintedRun measurePainted(const std::function<std::string()>& make, std::size_t at, QSize window)
{
    // The flash time belongs to the whole application, so it is kept here and put back at the end.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // no blinking among the measured paints
    TextEditor editor;
    editor.resize(window);
    editor.show();
    editor.setText(make());
    editor.setFocus();
    settle();
    // `at` shown on the last row, then the caret half a screen up and some cells on.
    editor.setCursorPosition(at);
    // Whole rows only: 1000 pixels at 20 a row are 50 rows, so 25 Up keys.
    const int rows = editor.viewport()->height() / QFontMetrics(editor.font()).height();
    for (int i = 0; i < rows / 2; ++i)
        sendKey(&editor, Qt::Key_Up);
    for (int i = 0; i < 20; ++i)
        sendKey(&editor, Qt::Key_Right);
    settle();

    // Created after settle(), so the paints of getting here are not counted.
    PaintMeter meter(editor.viewport());
    auto measure = [&](int key, const QString& text, std::vector<double>& pixels,
                       std::vector<double>& times) {
        meter.pixels = 0;
        meter.paints = 0;
        times.push_back(millisecondsOf([&] {
            sendKey(&editor, key, text);
            for (int i = 0; i < 10 && meter.paints == 0; ++i)
                QCoreApplication::processEvents();
        }));
        // Paints that come after the first one still add to the pixels, but no longer to the time.
        settle();
        pixels.push_back(meter.pixels);
    };
    std::vector<double> keyPixels, keyTimes, movePixels, moveTimes;
    for (int i = 0; i < 41; ++i)
        measure(Qt::Key_5, QStringLiteral("5"), keyPixels, keyTimes);
    // These moves go back over the 41 digits just typed, so the caret ends where the typing began.
    for (int i = 0; i < 41; ++i)
        measure(Qt::Key_Left, {}, movePixels, moveTimes);
    QApplication::setCursorFlashTime(flashTime);
    // In the order of PaintedRun's fields; four of them are doubles, so a swap would still
    // compile.
    return {editor.viewport()->size(), medianOf(keyPixels), medianOf(keyTimes),
            medianOf(movePixels), medianOf(moveTimes)};
}

} // namespace kelvane::bench
