// The editor's view: its font, how it draws breaks and control codes, what it repaints after a
// change, and scrolling by keys, wheel and scroll bar.

#include "EditorTestCase.h"
#include "Settings.h"
#include "TextEditor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <string>

using kelvane::TextEditor;

namespace {

// The explicit size matters for the row of control codes, whose first byte is NUL: without it the
// row would hold an empty text.
std::string bytes(const char* text, std::size_t size)
{
    return std::string(text, size);
}

enum class Ink { None, Text, Dimmed };

// What is drawn in the band of screen row `row`: ordinary text, only dimmed marks, or nothing.
Ink inkInRow(const QImage& image, int row, int lineHeight)
{
    // One matching pixel is enough to set a flag, and ordinary text outranks dimmed marks: a row
    // with letters and a dimmed break mark counts as Text.
    bool text = false;
    bool dimmed = false;
    for (int y = row * lineHeight; y < (row + 1) * lineHeight && y < image.height(); ++y)
        for (int x = 0; x < image.width() - 30; ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits fit the palette that drawsBreaksAndControlPictures sets. Black text is
            // below 100 in all three channels, the mark colour 220, 40, 40 passes the second test,
            // and the white background passes neither.
            if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                text = true;
            else if (c.red() > 150 && c.green() < 120 && c.blue() < 120)
                dimmed = true;
        }
    return text ? Ink::Text : dimmed ? Ink::Dimmed : Ink::None;
}

std::string numberedLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// Collects the regions the editor's viewport is asked to paint.
class PaintRecorder : public QObject {
public:
    // Watches the viewport, because a scroll area paints its contents there and not on itself. Qt
    // drops the filter when the recorder is destroyed at the end of the test.
    explicit PaintRecorder(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion painted;

protected:
    // Adds each region to those before it, so a test sees the sum of several paints until it
    // clears the member. Returning false lets the event go on to the viewport, which still paints.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Lets the editor settle what it repaints after a change, and paint it.
void settle()
{
    // Handling an event can post another, such as a paint request after a layout change, so one
    // pass may not be enough.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What the window shows: the pixels the paints so far left in its backing store.
QImage onScreen(QWidget* window)
{
    // Reads pixels that are already there, whereas QWidget::grab has the widget paint itself
    // again. screenMatchesAFullRepaintAfterEdits compares the two.
    return window->screen()->grabWindow(window->winId()).toImage();
}

} // namespace

// Its init and cleanup hide those of the base class, so they have to call them; otherwise the
// editor would not be set up for each test.
class TextEditorViewTest : public EditorTestCase {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void drawsInFixedPitch();
    void drawsBreaksAndControlPictures_data();
    void drawsBreaksAndControlPictures();
    void scrollsByKeyboard();
    void repaintsOnlyWhatChanged_data();
    void repaintsOnlyWhatChanged();
    void blinkRepaintsOnlyTheCaret();
    void screenMatchesAFullRepaintAfterEdits();
    void zoomKeysAndWheelChangeTheFontSize_data();
    void zoomKeysAndWheelChangeTheFontSize();
    void scrollBarReachesTheEnd_data();
    void scrollBarReachesTheEnd();

private:
    // The flash time belongs to the whole application, so a value left behind by one test would
    // reach the next.
    int flashTime = 0; // the blink's, which some tests change
};

void TextEditorViewTest::init()
{
    flashTime = QApplication::cursorFlashTime();
    EditorTestCase::init();
}

void TextEditorViewTest::cleanup()
{
    // Qt Test runs cleanup after a failed test too, so the flash time is restored even when a
    // check ends the test early.
    QApplication::setCursorFlashTime(flashTime);
    EditorTestCase::cleanup();
}

void TextEditorViewTest::drawsInFixedPitch()
{
    QCOMPARE(editor->font().pointSizeF(), 9.75);
    // Every cell as wide as every other, whatever font the system gave for the missing one.
    const QFontMetricsF metrics(editor->font());
    // Eight cells are measured, and all the strings below have eight characters too, so equal
    // widths mean equal cells.
    const qreal cell = metrics.horizontalAdvance(QStringLiteral("MMMMMMMM"));
    for (const QString& text :
         {QStringLiteral("iiiiiiii"), QStringLiteral("........"), QStringLiteral("01234567"),
          QStringLiteral("\u20ac\u00e9\u00ff\u0160WwMm")})
        QCOMPARE(metrics.horizontalAdvance(text), cell);
}

// Rows are counted on screen from 0. The second row tells whether the text was broken, and the
// first tells whether ordinary letters or just dimmed marks stand there.
void TextEditorViewTest::drawsBreaksAndControlPictures_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("secondRow");    // what the second row shows, as Ink
    QTest::addColumn<int>("firstRowOfLf"); // what the first row shows with the text after a LF
    QTest::newRow("CR LF breaks the line")
        << std::string("ab\r\ncd") << int(Ink::Text) << int(Ink::Text);
    QTest::newRow("lone LF breaks the line")
        << std::string("ab\ncd") << int(Ink::Text) << int(Ink::Text);
    // No break is made here, so "cd" stays on the first row and the second is empty.
    QTest::newRow("lone CR is a dimmed cell")
        << std::string("ab\rcd") << int(Ink::None) << int(Ink::Text);
    // The LF ends the first row, which holds nothing but marks. The CR after it does not pair with
    // it and shows as a mark on the second row.
    QTest::newRow("control codes, a lone CR after the LF")
        << bytes("\0\x01\x1f\x7f\n\r", 6) << int(Ink::Dimmed) << int(Ink::Dimmed);
    QTest::newRow("unassigned codes of the code page")
        << std::string("\x81\x8d\x8f\x90\x9d") << int(Ink::None) << int(Ink::Dimmed);
}

void TextEditorViewTest::drawsBreaksAndControlPictures()
{
    QFETCH(std::string, text);
    QFETCH(int, secondRow);
    QFETCH(int, firstRowOfLf);
    // Gives background, text and marks three colours that inkInRow can tell apart. The system's
    // own palette might have them too close together.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(220, 40, 40));
    editor->setPalette(palette);
    editor->clearFocus(); // no caret or focus frame in the picture
    editor->setText(text);
    const QImage image = editor->viewport()->grab().toImage();
    const int lineHeight = QFontMetrics(editor->font()).height();
    // The first row starts a few pixels down; rows are measured from there.
    const QImage rows = image.copy(0, 3, image.width(), image.height() - 3);
    // Both sides are int because the table carries the Ink values in int columns.
    QCOMPARE(int(inkInRow(rows, 0, lineHeight)), firstRowOfLf);
    QCOMPARE(int(inkInRow(rows, 1, lineHeight)), secondRow);
}

void TextEditorViewTest::zoomKeysAndWheelChangeTheFontSize_data()
{
    QTest::addColumn<QList<int>>("keys");  // each with Ctrl
    QTest::addColumn<QList<int>>("wheel"); // then the wheel's turns with Ctrl, 120 a notch
    QTest::addColumn<int>("zoom");
    const QList<int> none;
    QTest::newRow("plus") << QList<int>{Qt::Key_Plus} << none << 1;
    QTest::newRow("equals, the plus key without Shift")
        << QList<int>{Qt::Key_Equal, Qt::Key_Equal} << none << 2;
    QTest::newRow("minus") << QList<int>{Qt::Key_Minus} << none << -1;
    QTest::newRow("zero resets") << QList<int>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_0} << none << 0;
    // Ten steps down would pass the limit, and the zoom must stop at it.
    QTest::newRow("no smaller than the least")
        << QList<int>(10, Qt::Key_Minus) << none << kelvane::EditorZoomSetting::minZoom;
    QTest::newRow("wheel up a notch") << none << QList<int>{120} << 1;
    QTest::newRow("wheel down two notches") << none << QList<int>{-120, -120} << -2;
    // 50 + 50 stays below the 120 of a notch, and the third turn makes 150, so the zoom moves one
    // step. The 30 left over are not enough for another.
    QTest::newRow("a touchpad's small turns add up") << none << QList<int>{50, 50, 50} << 1;
    QTest::newRow("wheel after the keys") << QList<int>{Qt::Key_Plus} << QList<int>{-120} << 0;
}

void TextEditorViewTest::zoomKeysAndWheelChangeTheFontSize()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, wheel);
    QFETCH(int, zoom);
    // Enough lines to scroll, so a wheel turn that scrolled where it should zoom would move the
    // bar away from 0.
    editor->setText(numberedLines(500));
    const qreal base = editor->font().pointSizeF();
    const qreal cellBefore = QFontMetricsF(editor->font()).horizontalAdvance(QStringLiteral("M"));
    QSignalSpy changes(editor, &TextEditor::zoomChanged);
    // The keys go first and the wheel after them, so the last row goes up one step and back down
    // to 0.
    for (int key : keys)
        QTest::keyClick(editor, Qt::Key(key), Qt::ControlModifier);
    for (int delta : wheel) {
        const QPointF at(50, 50);
        // The turn goes into the angle delta and the pixel delta stays empty, as with a plain
        // mouse wheel. The event carries Ctrl itself, since no key is held down.
        QWheelEvent event(at, editor->viewport()->mapToGlobal(at), {}, QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &event);
    }
    QCOMPARE(editor->verticalScrollBar()->value(), 0); // zoomed, not scrolled
    QCOMPARE(editor->zoom(), zoom);
    // One zoom step is one point of font size.
    QCOMPARE(editor->font().pointSizeF(), base + zoom);
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last().at(0).toInt(), zoom);
    if (zoom > 0)
        QVERIFY(QFontMetricsF(editor->font()).horizontalAdvance(QStringLiteral("M")) > cellBefore);
    QCOMPARE(editor->text(), numberedLines(500)); // nothing typed
}

void TextEditorViewTest::scrollsByKeyboard()
{
    editor->setText(numberedLines(500));
    QScrollBar* bar = editor->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
    // Asks only that the bar moved, so the test does not depend on how far one key press scrolls.
    QVERIFY(bar->value() > 0);
    QCOMPARE(editor->cursorPosition(), std::size_t(0)); // Ctrl+Down scrolls, the caret stays
    QTest::keyClick(editor, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);

    QTest::keyClick(editor, Qt::Key_PageDown);
    const int afterOnePage = bar->value();
    QVERIFY(afterOnePage > 0);
    QVERIFY(editor->cursorPosition() > 0);
    QTest::keyClick(editor, Qt::Key_PageDown);
    QVERIFY(bar->value() > afterOnePage);
    // Two pages up cancel the two pages down and must bring back both the view and the caret.
    QTest::keyClick(editor, Qt::Key_PageUp);
    QTest::keyClick(editor, Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(editor->cursorPosition(), std::size_t(0));

    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    // Going to the end of the text must scroll all the way, so that the bar has nothing left
    // below.
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
}

// Rows count from 0 at the top of the view. How many fit depends on the font and the window, so -1
// stands for the last one and the test works it out.
void TextEditorViewTest::repaintsOnlyWhatChanged_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("caretLine"); // the caret at the start of this line
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("firstRow"); // the rows repainted, -1 for the last one on screen
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<bool>("caretOnly"); // nothing but the caret's cells
    const std::string lines = numberedLines(60);
    QTest::newRow("typing in a short line: its row")
        << lines << 3 << int(Qt::Key_X) << 0 << 3 << 3 << false;
    QTest::newRow("Enter: to the end of the view")
        << lines << 3 << int(Qt::Key_Return) << 0 << 3 << -1 << false;
    QTest::newRow("Backspace joining two lines: to the end of the view")
        << lines << 4 << int(Qt::Key_Backspace) << 0 << 3 << -1 << false;
    // This text has no break at all, so its caret line has to be 0.
    QTest::newRow("typing in a wrapped line: its rows from the caret's on")
        << std::string(20'000, '7') << 0 << int(Qt::Key_X) << 0 << 0 << -1 << false;
    // The old and the new caret position both need painting, here on one row; with Down they lie
    // on two.
    QTest::newRow("caret right: the two caret cells")
        << lines << 3 << int(Qt::Key_Right) << 0 << 3 << 3 << true;
    QTest::newRow("caret down: the two caret cells")
        << lines << 3 << int(Qt::Key_Down) << 0 << 3 << 4 << true;
    QTest::newRow("selecting a character: its row")
        << lines << 3 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 3 << 3 << false;
    QTest::newRow("selecting a line: the two rows")
        << lines << 3 << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 3 << 4 << false;
}

void TextEditorViewTest::repaintsOnlyWhatChanged()
{
    QFETCH(std::string, text);
    QFETCH(int, caretLine);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    QFETCH(bool, caretOnly);
    // A blink during the test would add a paint that the key did not cause.
    QApplication::setCursorFlashTime(0); // no blinking in between
    editor->setText(text);
    std::size_t pos = 0;
    // Steps past one CR LF for each line. It needs a break for each step: a failed search gives
    // npos, and adding 2 would wrap round to 1.
    for (int line = 0; line < caretLine; ++line)
        pos = text.find("\r\n", pos) + 2;
    editor->setCursorPosition(pos);
    // Lets the paints caused by the new text and caret finish before the recorder starts, so only
    // those after the key are collected.
    settle();
    PaintRecorder recorder(editor->viewport());
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    settle();
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(editor->font()).height()));
    const int margin = 3;
    const int rowsOnScreen = (editor->viewport()->height() - margin) / lineHeight;
    const QRect painted = recorder.painted.boundingRect();
    QVERIFY(!painted.isEmpty());
    // With rows 15 pixels high, row 3 starts at 3 + 45 = 48, and (48 - 3) / 15 = 3. A top edge
    // inside the margin still gives row 0, since the division rounds towards zero.
    QCOMPARE((painted.top() - margin) / lineHeight, firstRow);
    // QRect's bottom is the last pixel inside it. In the same example row 3 ends at 62, and (62 -
    // 3) / 15 is still 3.
    const int last = (painted.bottom() - margin) / lineHeight;
    // A part of a further row may show below the last whole one and be painted too, so a larger
    // number is accepted.
    if (lastRow < 0)
        QVERIFY2(last >= rowsOnScreen - 1, qPrintable(QString::number(last)));
    else
        QCOMPARE(last, lastRow);
    // A caret's cell is a few pixels wide; a row spans the view.
    for (const QRect& r : recorder.painted)
        QCOMPARE(r.width() < 10, caretOnly);
}

void TextEditorViewTest::blinkRepaintsOnlyTheCaret()
{
    editor->setText(numberedLines(60));
    editor->setCursorPosition(20);
    settle();
    PaintRecorder recorder(editor->viewport());
    // A caret shows for half the flash time and hides for the other half, so 40 ms gives a blink
    // about every 20 ms and keeps the wait below short.
    QApplication::setCursorFlashTime(40);
    editor->setCursorPosition(21); // restarts the blink at the new rate
    settle();
    // Drops the paints from moving the caret. What is collected from here on comes from the blink
    // alone.
    recorder.painted = {};
    QTRY_VERIFY(!recorder.painted.isEmpty());
    const QRect painted = recorder.painted.boundingRect();
    QVERIFY2(painted.width() < 10 && painted.height() <= 2 * QFontMetrics(editor->font()).height(),
             qPrintable(QStringLiteral("%1x%2").arg(painted.width()).arg(painted.height())));
}

void TextEditorViewTest::screenMatchesAFullRepaintAfterEdits()
{
    // Whatever was repainted in parts, the window must show what painting it whole shows.
    QApplication::setCursorFlashTime(0);
    std::string text = numberedLines(30);
    text.insert(40, std::string(300, '5') + "\t\tab\r" + std::string(200, '6') + " x y");
    editor->setText(text);
    editor->setCursorPosition(30);
    settle();
    // Paints the whole viewport once, so a later difference must come from one of the steps.
    editor->viewport()->repaint();
    // Each step works on what the one before left. Together they cover typing, breaks made and
    // joined, selections, undo, redo and paging.
    const QList<QPair<int, int>> steps{{Qt::Key_X, 0},
                                       {Qt::Key_Tab, 0},
                                       {Qt::Key_Return, 0},
                                       {Qt::Key_Backspace, 0},
                                       {Qt::Key_Right, 0},
                                       {Qt::Key_Down, Qt::ShiftModifier},
                                       {Qt::Key_Right, 0},
                                       {Qt::Key_Delete, 0},
                                       {Qt::Key_Down, 0},
                                       {Qt::Key_End, 0},
                                       {Qt::Key_Backspace, 0},
                                       {Qt::Key_Z, Qt::ControlModifier},
                                       {Qt::Key_Up, 0},
                                       {Qt::Key_Home, Qt::ShiftModifier},
                                       {Qt::Key_Y, 0},
                                       {Qt::Key_Z, Qt::ControlModifier},
                                       {Qt::Key_Y, Qt::ControlModifier},
                                       {Qt::Key_Down, 0},
                                       {Qt::Key_Delete, 0},
                                       {Qt::Key_Delete, 0},
                                       {Qt::Key_PageDown, 0},
                                       {Qt::Key_Tab, 0},
                                       {Qt::Key_Left, Qt::ShiftModifier},
                                       {Qt::Key_Left, Qt::ShiftModifier},
                                       {Qt::Key_Backspace, 0}};
    for (int i = 0; i < steps.size(); ++i) {
        QTest::keyClick(editor, Qt::Key(steps[i].first), Qt::KeyboardModifiers(steps[i].second));
        settle();
        const QImage shown = onScreen(editor);
        // Images of different formats compare as unequal even with the same colours, so the full
        // picture is converted to the format of the one from the screen.
        const QImage whole = editor->grab().toImage().convertToFormat(shown.format());
        QVERIFY2(shown == whole, qPrintable(QStringLiteral("after step %1").arg(i)));
    }
}

void TextEditorViewTest::scrollBarReachesTheEnd_data()
{
    QTest::addColumn<std::string>("text");
    // The text ends in a break, so its last row is empty and starts at text.size().
    QTest::newRow("many lines") << numberedLines(20'000);
    // All the rows come from wrapping a single line, so the scroll range cannot be taken from the
    // number of lines.
    QTest::newRow("one long line") << std::string(3'000'000, '4') + "end";
}

void TextEditorViewTest::scrollBarReachesTheEnd()
{
    QFETCH(std::string, text);
    editor->setText(text);
    QScrollBar* bar = editor->verticalScrollBar();
    bar->setValue(bar->maximum());
    // A click on the last row on screen lands on the text's last row.
    const int lineHeight = QFontMetrics(editor->font()).height();
    // Counts whole rows only. A height of 303 with rows of 15 gives 20, and the click then goes to
    // 3 + 19 * 15 + 4 = 292, a few pixels into the last of them.
    const int rows = (editor->viewport()->height() - 3) / lineHeight;
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {},
                      QPoint(editor->viewport()->width() - 20, 3 + (rows - 1) * lineHeight + 4));
    // A click right of the text puts the caret at the row's end. Had the bar stopped short of the
    // end, this row would be an earlier one with a smaller offset.
    QCOMPARE(editor->cursorPosition(), text.size());

    // Back at the top, the wheel scrolls down a notch and up again.
    bar->setValue(0);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(1, 5));
    QCOMPARE(editor->cursorPosition(), std::size_t(0));
    // Sends the same event as the zoom test but without Ctrl, so it has to scroll. A negative turn
    // goes down.
    auto wheel = [this](int delta) {
        const QPointF at(50, 50);
        QWheelEvent event(at, editor->viewport()->mapToGlobal(at), {}, QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &event);
    };
    wheel(-120);
    QVERIFY(bar->value() > 0);
    wheel(120);
    // One notch up must take back exactly what one notch down moved.
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(TextEditorViewTest)
#include "TextEditorViewTest.moc"
