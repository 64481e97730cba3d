// The editor widget: what it holds, how the caret and the selection move, undo and redo, and the
// change notification.

#include "TextEditor.h"
#include "EditorTestCase.h"
#include "EveryCode.h"
#include "TextBuffer.h"

#include <QSignalSpy>
#include <QTest>

#include <random>
#include <string>

using kelvane::TextEditor;

namespace {

// The size is passed because the std::string constructor that takes only a pointer stops at the
// first NUL; with it, bytes after an embedded NUL are kept.
std::string bytes(const char* text, std::size_t size)
{
    return std::string(text, size);
}

// Feeds both the byte-exactness table and the ready-buffer table, so the two ways of filling the
// editor face the same text.
std::string allCodes()
{
    return kelvane::test::every_code_text();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data first fills the
// table for the slot of the same name. The editor comes from the base class.
// undoMergesTypingIntoWords types at once and expects exactly what it typed, so a test has to
// start with an empty editor and an empty undo history.
class TextEditorTest : public EditorTestCase {
    Q_OBJECT
private Q_SLOTS:
    void holdsBytesExactly_data();
    void holdsBytesExactly();
    void caretSteps_data();
    void caretSteps();
    void caretAcrossWrappedRow();
    void wrapsProseBetweenWords();
    void selectsAndDeletes_data();
    void selectsAndDeletes();
    void lineBreakMadeByAnEditIsOneUnit_data();
    void lineBreakMadeByAnEditIsOneUnit();
    void mouseSelectsWordAndLine();
    void undoMergesTypingIntoWords();
    void undoRedoWholeText();
    void readyBufferActsAsSetText_data();
    void readyBufferActsAsSetText();
    void randomEditingUndoesBackToStart();
    void changedForEveryChange_data();
    void changedForEveryChange();
    void readOnlyRefusesTheUser();
};

// The rows hold bytes that a conversion or a normalising of line breaks would change: lone and
// reversed breaks, a NUL, and codes above 0x7f. Each row must come back byte for byte.
void TextEditorTest::holdsBytesExactly_data()
{
    QTest::addColumn<std::string>("text");
    QTest::newRow("every code") << allCodes();
    QTest::newRow("lone CR") << std::string("a\rb");
    QTest::newRow("lone LF") << std::string("a\nb");
    QTest::newRow("LF CR") << std::string("a\n\rb");
    QTest::newRow("CR CR LF LF") << std::string("\r\r\n\n");
    // Five bytes: CR, LF, NUL, CR, LF. The NUL keeps the two breaks apart and must count towards
    // the size like any other byte.
    QTest::newRow("NUL between breaks") << bytes("\r\n\0\r\n", 5);
    QTest::newRow("tabs and high codes") << std::string("\t\x81\x8d\x8f\x90\x9d\xff\t");
}

void TextEditorTest::holdsBytesExactly()
{
    QFETCH(std::string, text);
    editor->setText(text);
    QCOMPARE(editor->text(), text);
    QCOMPARE(std::string(editor->textView()), text);
    QCOMPARE(editor->size(), text.size());
    // An edit typed and taken back again leaves the bytes as they were.
    editor->setCursorPosition(text.size() / 2);
    // The middle can fall inside a CR LF: for "\r\r\n\n", 4 / 2 = 2 lies between the second CR and
    // the first LF. Reading the position back makes the last comparison use the place where the
    // caret really stood, not the one asked for.
    const std::size_t at = editor->cursorPosition();
    QTest::keyClicks(editor, QStringLiteral("xy"));
    // Takes the letters back by deleting, not by undo, so it is the edits themselves that have to
    // leave the neighbouring bytes alone.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(editor->text(), text);
    QCOMPARE(editor->cursorPosition(), at);
    editor->grab(); // drawing every code must work
}

// Positions are byte offsets, so a CR LF is two offsets but one caret step. Keys and modifiers
// travel as int and are cast back in caretSteps; the int(...) casts are needed because a value's
// type has to match its column's type exactly.
void TextEditorTest::caretSteps_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("right over CR LF")
        << std::string("a\r\nb") << 1 << int(Qt::Key_Right) << none << 3;
    QTest::newRow("left over CR LF")
        << std::string("a\r\nb") << 3 << int(Qt::Key_Left) << none << 1;
    QTest::newRow("right over lone CR")
        << std::string("a\rb") << 1 << int(Qt::Key_Right) << none << 2;
    // LF followed by CR is not a pair. From 3, before the b, Left passes only the CR and stops at
    // 2.
    QTest::newRow("left over LF CR")
        << std::string("a\n\rb") << 3 << int(Qt::Key_Left) << none << 2;
    // The second line starts at 5, after three letters and two break bytes; the caret keeps column
    // 2, so it lands on 5 + 2 = 7.
    QTest::newRow("down to next line")
        << std::string("abc\r\ndef") << 2 << int(Qt::Key_Down) << none << 7;
    // Column 5 does not exist in the line "x", which starts at 8, so the caret stops at that
    // line's end, 8 + 1 = 9.
    QTest::newRow("down to shorter line")
        << std::string("abcdef\r\nx") << 5 << int(Qt::Key_Down) << none << 9;
    QTest::newRow("up to previous line")
        << std::string("abc\r\ndef") << 6 << int(Qt::Key_Up) << none << 1;
    QTest::newRow("home of line") << std::string("ab\r\ncd") << 6 << int(Qt::Key_Home) << none << 4;
    QTest::newRow("end of line") << std::string("ab\r\ncd") << 0 << int(Qt::Key_End) << none << 2;
    QTest::newRow("ctrl end") << std::string("ab\r\ncd") << 0 << int(Qt::Key_End) << ctrl << 6;
    QTest::newRow("ctrl home") << std::string("ab\r\ncd") << 5 << int(Qt::Key_Home) << ctrl << 0;
    // A word step to the right also passes the blank after the word: three letters and a blank
    // lead to 4, the start of "two".
    QTest::newRow("word right") << std::string("one two") << 0 << int(Qt::Key_Right) << ctrl << 4;
    QTest::newRow("word left") << std::string("one two") << 6 << int(Qt::Key_Left) << ctrl << 4;
    // The step ends before the CR at 3 and does not run on into the next line.
    QTest::newRow("word right stops at break")
        << std::string("one\r\ntwo") << 0 << int(Qt::Key_Right) << ctrl << 3;
    // At the start of a line, a word step to the left crosses just the break, from 5 to 3, and
    // leaves the word before it for the next step.
    QTest::newRow("word left over break")
        << std::string("one\r\ntwo") << 5 << int(Qt::Key_Left) << ctrl << 3;
    // The codes above 0x7f must count as letters: three letters and the blank make 4. Were they
    // taken for separators, the caret would stop earlier.
    QTest::newRow("word of accented letters")
        << std::string("\xe9t\xe9 x") << 0 << int(Qt::Key_Right) << ctrl << 4;
}

void TextEditorTest::caretSteps()
{
    QFETCH(std::string, text);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);
    editor->setText(text);
    editor->setCursorPosition(from);
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor->cursorPosition(), std::size_t(to));
    // A move without Shift must leave no selection behind.
    QVERIFY(!editor->hasSelection());
}

void TextEditorTest::caretAcrossWrappedRow()
{
    // A thousand letters without a blank give the wrap no word boundary to use, so the line has to
    // be broken inside the run.
    editor->setText(std::string(1000, 'x') + "\r\nend");
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_End);
    // Where the row ends depends on the font and the width of the widget, so the test measures it
    // and uses it as the reference for the steps that follow.
    const std::size_t rowEnd = editor->cursorPosition();
    QVERIFY(rowEnd > 0 && rowEnd < 1000); // the first row of a wrapped line ends before the line

    QTest::keyClick(editor, Qt::Key_Home);
    QCOMPARE(editor->cursorPosition(), std::size_t(0));
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(editor->cursorPosition(), rowEnd); // the next row starts where the first one ended
    // Right moves to the second cell of the second row, rowEnd + 1. Up keeps that column and so
    // gives offset 1 in the first row.
    QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClick(editor, Qt::Key_Up);
    QCOMPARE(editor->cursorPosition(), std::size_t(1));

    // End on the last row, and a second End, reach the line's end; Home twice its start.
    editor->setCursorPosition(999);
    // Offset 999 is before the last letter, so End goes to 1000, in front of the CR and not past
    // the break.
    QTest::keyClick(editor, Qt::Key_End);
    QCOMPARE(editor->cursorPosition(), std::size_t(1000));
    editor->setCursorPosition(rowEnd + 3);
    // The caret is three cells into the second row. The first Home goes to the start of that row,
    // and the second, pressed where the row already starts, goes to the start of the whole line.
    QTest::keyClick(editor, Qt::Key_Home);
    QCOMPARE(editor->cursorPosition(), rowEnd);
    QTest::keyClick(editor, Qt::Key_Home);
    QCOMPARE(editor->cursorPosition(), std::size_t(0));

    // Down from the last row of the line goes to the next line.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End stands at 1005: 1000 letters, two break bytes and the three letters of "end". Up
    // enters the last row of the long line, and Down must come back to the same offset.
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(editor->cursorPosition(), std::size_t(1005));

    // Resizing rewraps: a narrower editor ends the first row earlier.
    editor->resize(200, 300);
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_End);
    QVERIFY(editor->cursorPosition() < rowEnd);
}

void TextEditorTest::wrapsProseBetweenWords()
{
    // Words of five letters and a blank: every row ends just after a blank, whatever the width.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Price ";
    // Two hundred words of six bytes make 1200 bytes in one line without a break, more than the
    // five rows checked at each width need.
    editor->setText(text);
    // The same text is kept while the width changes, so each round also checks that a resize wraps
    // it again.
    for (int width : {400, 333, 251}) {
        editor->resize(width, 300);
        editor->setCursorPosition(0);
        for (int row = 0; row < 5; ++row) {
            QTest::keyClick(editor, Qt::Key_End);
            const std::size_t end = editor->cursorPosition();
            // With six bytes to a word and its blank, a row that ends just after a blank ends at a
            // multiple of 6. The message gives the offset when it does not.
            QVERIFY2(end % 6 == 0 && end > 0, qPrintable(QString::number(end)));
            // The end of one row and the start of the next are the same offset, so the caret must
            // remember which row it is on. If End let it slip to the lower row, Down would go one
            // row too far and Home would give a later offset than end.
            QTest::keyClick(editor, Qt::Key_Down);
            QTest::keyClick(editor, Qt::Key_Home);
            QCOMPARE(editor->cursorPosition(), end);
        }
    }
}

// The from column is the anchor: the key is pressed with Shift from there, and deleteKey then
// removes what was selected. The after column is the whole text that must remain.
void TextEditorTest::selectsAndDeletes_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<std::string>("selected");
    QTest::addColumn<int>("deleteKey");
    QTest::addColumn<std::string>("after");
    const int backspace = Qt::Key_Backspace;
    const int del = Qt::Key_Delete;
    QTest::newRow("shift right takes CR LF whole")
        << std::string("a\r\nb") << 1 << int(Qt::Key_Right) << std::string("\r\n") << del
        << std::string("ab");
    QTest::newRow("shift left takes CR LF whole")
        << std::string("a\r\nb") << 3 << int(Qt::Key_Left) << std::string("\r\n") << backspace
        << std::string("ab");
    QTest::newRow("shift end to line end") << std::string("ab\r\ncd") << 0 << int(Qt::Key_End)
                                           << std::string("ab") << del << std::string("\r\ncd");
    // From offset 1, Down keeps column 1 and reaches 5, before the d. Bytes 1 to 4 are selected,
    // the break among them, and deleting them joins "a" and "d".
    QTest::newRow("shift down across a line")
        << std::string("ab\r\ncd") << 1 << int(Qt::Key_Down) << std::string("b\r\nc") << backspace
        << std::string("ad");
    // The LF comes before the CR, so the two are separate units and the selection takes the LF
    // alone. The CR stays behind.
    QTest::newRow("lone LF is one byte") << std::string("a\n\rb") << 1 << int(Qt::Key_Right)
                                         << std::string("\n") << del << std::string("a\rb");
}

void TextEditorTest::selectsAndDeletes()
{
    QFETCH(std::string, text);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(std::string, selected);
    QFETCH(int, deleteKey);
    QFETCH(std::string, after);
    editor->setText(text);
    editor->setCursorPosition(from);
    // Created after the text and the caret are set, so it counts just the notifications that the
    // Shift key press causes.
    QSignalSpy selection(editor, &TextEditor::selectionChanged);
    QTest::keyClick(editor, Qt::Key(key), Qt::ShiftModifier);
    QCOMPARE(editor->selectedText(), selected);
    // The anchor stays at the start position whichever way the caret goes, also when Shift+Left
    // moves the caret in front of it.
    QCOMPARE(editor->anchorPosition(), std::size_t(from));
    QVERIFY(selection.count() > 0);
    QTest::keyClick(editor, Qt::Key(deleteKey));
    QCOMPARE(editor->text(), after);
    QVERIFY(!editor->hasSelection());

    // Without a selection Backspace and Delete take a CR LF as one unit too.
    editor->setText(text);
    editor->setCursorPosition(from);
    QTest::keyClick(editor, Qt::Key(key), Qt::ShiftModifier);
    // The same selection, made again on the same text and removed by the call, must leave the same
    // bytes as the key did.
    editor->deleteSelection();
    QCOMPARE(editor->text(), after);
}

// When from and to are equal nothing is selected and the key removes one character; otherwise it
// removes the selection. All rows end in the same text and caret position, so those expected
// values stand in the test itself.
void TextEditorTest::lineBreakMadeByAnEditIsOneUnit_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("key");
    // Delete at 2 takes the X. The CR at 1 and the LF behind it then touch and become one break,
    // with offset 2 in its middle.
    QTest::newRow("Delete") << std::string("a\rX\nb") << 2 << 2 << int(Qt::Key_Delete);
    QTest::newRow("Backspace") << std::string("a\rX\nb") << 3 << 3 << int(Qt::Key_Backspace);
    QTest::newRow("a selection") << std::string("a\rXY\nb") << 2 << 4 << int(Qt::Key_Delete);
}

// Regression: deleting what stood between a lone CR and a lone LF left the caret between the
// CR and the LF of the line break they make, so the next Backspace took the CR alone.
void TextEditorTest::lineBreakMadeByAnEditIsOneUnit()
{
    QFETCH(std::string, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, key);
    editor->setText(text);
    editor->setCursorPosition(from);
    // The second argument keeps the anchor at from and so extends the selection. With to equal to
    // from the selection is empty.
    editor->setCursorPosition(to, true);
    QTest::keyClick(editor, Qt::Key(key));
    QCOMPARE(editor->text(), std::string("a\r\nb"));
    // The deletion happens at offset 2, which is now inside the new CR LF, so the caret has to
    // move back to 1, in front of the pair.
    QCOMPARE(editor->cursorPosition(), std::size_t(1));
    // Right from 1 must pass both bytes and reach 3. Backspace from there must then remove both,
    // which leaves "ab".
    QTest::keyClick(editor, Qt::Key_Right);
    QCOMPARE(editor->cursorPosition(), std::size_t(3));
    editor->setCursorPosition(3);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(editor->text(), std::string("ab"));
}

void TextEditorTest::mouseSelectsWordAndLine()
{
    editor->setText("hello world\r\nsecond line");
    QWidget* view = editor->viewport();
    // A fixed point in viewport pixels. The click that follows confirms that it lies inside
    // "hello" before the double click relies on it.
    const QPoint inFirstWord(12, 8);
    QTest::mouseClick(view, Qt::LeftButton, {}, inFirstWord);
    QVERIFY(editor->cursorPosition() > 0 && editor->cursorPosition() < 5);
    QTest::mouseDClick(view, Qt::LeftButton, {}, inFirstWord);
    QCOMPARE(editor->selectedText(), std::string("hello"));
    // A further click at the same point soon after the double click counts as a triple click and
    // selects the whole line, its break included.
    QTest::mouseClick(view, Qt::LeftButton, {}, inFirstWord);
    QCOMPARE(editor->selectedText(), std::string("hello world\r\n"));

    // A click at the left edge and a drag to the right select from the start of the row.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The wait above is longer than the double-click interval, so this press starts a new click
    // count. Without it, it could count as one more click of the series before and select by
    // larger units.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(1, 8));
    QTest::mouseMove(view, QPoint(300, 8));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 8));
    // Dragging past the end of the row's text takes all of the text but not the line break, unlike
    // the triple click.
    QCOMPARE(editor->selectedText(), std::string("hello world"));
}

void TextEditorTest::undoMergesTypingIntoWords()
{
    QTest::keyClicks(editor, QStringLiteral("hello world"));
    QCOMPARE(editor->text(), std::string("hello world"));
    // The blank belongs to the word before it, so typing "hello world" makes two steps, "hello "
    // and "world", and the first undo removes just "world".
    editor->undo();
    QCOMPARE(editor->text(), std::string("hello "));
    editor->undo();
    QCOMPARE(editor->text(), std::string());
    QVERIFY(!editor->isUndoAvailable());
    editor->redo();
    QCOMPARE(editor->text(), std::string("hello "));
    editor->redo();
    QCOMPARE(editor->text(), std::string("hello world"));
    QVERIFY(!editor->isRedoAvailable());

    // A caret jump ends the word; so does a line break.
    editor->setText("");
    // Setting the text is an undo step of its own. Dropping the history leaves only the typing
    // below to be counted.
    editor->clearUndoHistory();
    QTest::keyClicks(editor, QStringLiteral("ab"));
    editor->setCursorPosition(0);
    QTest::keyClicks(editor, QStringLiteral("cd"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("ef"));
    QCOMPARE(editor->text(), std::string("cd\r\nefab"));
    // Three steps come back in turn: "ef", then "cd" together with its line break, then "ab". The
    // break closes the step it was typed in and does not form one of its own.
    editor->undo();
    QCOMPARE(editor->text(), std::string("cd\r\nab"));
    editor->undo();
    QCOMPARE(editor->text(), std::string("ab"));
    editor->undo();
    QCOMPARE(editor->text(), std::string());

    // New typing after an undo drops the redo steps.
    editor->redo();
    // The redo above brought back "ab" and left two steps to redo. Typing starts a different
    // future, so both have to go.
    QTest::keyClicks(editor, QStringLiteral("z"));
    QVERIFY(!editor->isRedoAvailable());
}

void TextEditorTest::undoRedoWholeText()
{
    // The spies are in place before the first change, because the very first setText is what makes
    // undo available.
    QSignalSpy undoable(editor, &TextEditor::undoAvailable);
    QSignalSpy redoable(editor, &TextEditor::redoAvailable);
    editor->setText("first");
    editor->setText(std::string(3'000'000, '5'));
    // Two texts were set but only one signal came: it reports a change of availability, not each
    // new step, and undo was already available at the second call.
    QCOMPARE(undoable.count(), 1);
    QCOMPARE(undoable.last().at(0).toBool(), true);
    editor->undo();
    QCOMPARE(editor->text(), std::string("first"));
    QCOMPARE(redoable.last().at(0).toBool(), true);
    editor->redo();
    QCOMPARE(editor->size(), std::size_t(3'000'000));
    editor->clearUndoHistory();
    QVERIFY(!editor->isUndoAvailable());
    QCOMPARE(undoable.last().at(0).toBool(), false);
    editor->undo(); // nothing left to undo
    // With an empty history undo does nothing, and the large text stays.
    QCOMPARE(editor->size(), std::size_t(3'000'000));
}

void TextEditorTest::readyBufferActsAsSetText_data()
{
    QTest::addColumn<std::string>("text");
    QTest::newRow("breaks and tabs") << std::string("\tone\r\ntwo\tthree\r\n\r\nlast\t");
    QTest::newRow("lone CR and LF") << std::string("a\rb\nc\r\r\n\nd\r");
    QTest::newRow("every code") << allCodes();
    QTest::newRow("many blocks") << std::string(5000, '\t') + "\r\n" + std::string(9000, 'x');
    QTest::newRow("empty") << std::string();
}

void TextEditorTest::readyBufferActsAsSetText()
{
    // A document indexed elsewhere and handed over in one piece, against the same text set as
    // bytes: the same lines and cells, one step to undo back to the document before, the same
    // notifications, the caret at the start and the selection gone.
    QFETCH(std::string, text);
    const std::string before = "before\tthe\r\nopen";
    // A second editor, filled through setText, serves as the reference for lines and columns.
    TextEditor model;
    model.setText(before);
    editor->setText(before);
    // Leaves the history empty, so the buffer set below is the only step and one undo must exhaust
    // it.
    editor->clearUndoHistory();
    // Any value but 0 serves here: the new buffer must reset the tag to 0, and undo must bring the
    // 7 back with the old text.
    editor->setContentTag(7);
    editor->setCursorPosition(2);
    // A selection from 2 to 10 with the caret at 10 gives the new buffer something to clear and to
    // move. Otherwise neither signal would have a change to report.
    editor->setCursorPosition(10, true);
    model.setText(text);
    QSignalSpy changed(editor, &TextEditor::changed);
    QSignalSpy selection(editor, &TextEditor::selectionChanged);
    QSignalSpy caret(editor, &TextEditor::cursorPositionChanged);
    kelvane::TextBuffer document(text);
    editor->setBuffer(std::move(document));
    // The buffer handed over must be left empty, which shows that its contents were taken over by
    // the move.
    QCOMPARE(document.size(), std::size_t(0));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(selection.count(), 1);
    QCOMPARE(caret.count(), 1);
    QCOMPARE(editor->contentTag(), std::uint64_t(0)); // a new content
    QVERIFY(!editor->hasSelection());
    QCOMPARE(editor->cursorPosition(), std::size_t(0));
    QCOMPARE(editor->text(), text);
    QCOMPARE(editor->lineCount(), model.lineCount());
    // The loop also asks for the line after the last one, where both editors must give the same
    // answer too.
    for (std::size_t line = 0; line <= model.lineCount(); ++line)
        QCOMPARE(editor->positionOfLine(line), model.positionOfLine(line));
    // The position at text.size() is included, since the caret can stand after the last byte. For
    // the empty text it is the only one checked.
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        QCOMPARE(editor->lineOfPosition(pos), model.lineOfPosition(pos));
        QCOMPARE(editor->columnOfPosition(pos), model.columnOfPosition(pos));
    }
    QVERIFY(editor->isUndoAvailable());
    editor->undo();
    QCOMPARE(editor->text(), before);
    QCOMPARE(editor->contentTag(), std::uint64_t(7));
    QCOMPARE(editor->lineCount(), std::size_t(2));
    QVERIFY(!editor->isUndoAvailable());
    editor->redo();
    QCOMPARE(editor->text(), text);
    // One notification each for the new buffer, the undo and the redo.
    QCOMPARE(changed.count(), 3);
}

void TextEditorTest::randomEditingUndoesBackToStart()
{
    // Seeded keys, typing, clipboard, undo and redo on a narrow editor: the caret never stands
    // inside a CR LF, and undoing every step gives back the text as it was set.
    std::mt19937 random(7);
    // The literal has ten characters, so a length of 11 takes in its terminating NUL as well. CR
    // and LF are in it twice and are drawn one at a time, which gives both whole CR LF pairs and
    // lone halves.
    const std::string alphabet("a b\t\r\n\r\n\x01\x80", 11);
    const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,        Qt::Key_Down,
                            Qt::Key_Home,   Qt::Key_End,    Qt::Key_PageUp,    Qt::Key_PageDown,
                            Qt::Key_Return, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Tab};
    editor->resize(150, 120);
    std::string start;
    for (int i = 0; i < 300; ++i)
        start += alphabet[random() % alphabet.size()];
    editor->setText(start);
    editor->clearUndoHistory();
    for (int step = 0; step < 1500; ++step) {
        // Numbers 0 to 11 pick a key from the array of twelve, and 12 to 15 pick typing, copy and
        // paste, undo and redo. A key added to the array needs the limits below moved as well.
        const unsigned choice = random() % 16;
        Qt::KeyboardModifiers modifiers;
        if (random() % 3 == 0)
            modifiers |= Qt::ShiftModifier;
        if (random() % 5 == 0)
            modifiers |= Qt::ControlModifier;
        if (choice < 12) {
            QTest::keyClick(editor, keys[choice], modifiers);
        } else if (choice == 12) {
            QTest::keyClicks(editor, QStringLiteral("xy"));
        } else if (choice == 13) {
            editor->copy();
            editor->paste();
        } else if (choice == 14) {
            editor->undo();
        } else {
            editor->redo();
        }
        const std::string_view text = editor->textView();
        const std::size_t caret = editor->cursorPosition();
        QVERIFY(caret <= text.size());
        // The ends are tested first: at 0 the subtraction would wrap round, and at the end there
        // is no byte behind the caret. In between, the two bytes around the caret must not be CR
        // and LF. The fixed seed makes a reported step number repeatable.
        QVERIFY2(caret == 0 || caret == text.size() || text.substr(caret - 1, 2) != "\r\n",
                 qPrintable(QStringLiteral("step %1").arg(step)));
    }
    // The history must hold all the steps still in effect. If old ones were dropped, the text
    // reached here would not be the one set at the start.
    while (editor->isUndoAvailable())
        editor->undo();
    QCOMPARE(editor->text(), start);
}

void TextEditorTest::changedForEveryChange_data()
{
    QTest::addColumn<QString>("action");
    // The same word names the row and selects the branch in the test. A word without a branch
    // would change nothing, and its row would fail with a count of 0.
    for (const char* action : {"type", "enter", "backspace", "delete", "cut", "paste",
                               "delete selection", "undo", "redo", "set text", "input method"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TextEditorTest::changedForEveryChange()
{
    QFETCH(QString, action);
    editor->setText("abc def");
    editor->setCursorPosition(3);
    // Typing a letter and undoing it leaves one step to redo, while setting the text stays as a
    // step to undo. The undo and redo rows both need this.
    QTest::keyClicks(editor, QStringLiteral("x"));
    editor->undo();
    editor->setCursorPosition(4);
    // Selects "def", so typing, Enter, paste and the input method replace text. Removing the old
    // bytes and inserting the new ones must still be reported once.
    editor->setCursorPosition(7, true);
    QSignalSpy changed(editor, &TextEditor::changed);
    if (action == u"type") {
        QTest::keyClicks(editor, QStringLiteral("q"));
    } else if (action == u"enter") {
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (action == u"backspace") {
        // Moving the caret drops the selection, so the key deletes a single character.
        editor->setCursorPosition(2);
        QTest::keyClick(editor, Qt::Key_Backspace);
    } else if (action == u"delete") {
        editor->setCursorPosition(2);
        QTest::keyClick(editor, Qt::Key_Delete);
    } else if (action == u"cut") {
        editor->cut();
    } else if (action == u"paste") {
        // Copying must not count as a change. The paste puts back the same bytes and still must.
        editor->copy();
        editor->paste();
    } else if (action == u"delete selection") {
        editor->deleteSelection();
    } else if (action == u"undo") {
        editor->undo();
    } else if (action == u"redo") {
        editor->redo();
    } else if (action == u"set text") {
        // Setting the text the editor already holds is reported as well.
        editor->setText("abc def");
    } else if (action == u"input method") {
        // Text committed by an input method arrives as an event and not as a key press, so it
        // needs a row of its own.
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("\u00e9"));
        QApplication::sendEvent(editor, &event);
    }
    QCOMPARE(changed.count(), 1);
}

void TextEditorTest::readOnlyRefusesTheUser()
{
    editor->setText("abc");
    editor->setReadOnly(true);
    QSignalSpy changed(editor, &TextEditor::changed);
    // Between a and b, Backspace and Delete both have a character they could remove, so a refusal
    // can be told from having nothing to do.
    editor->setCursorPosition(1);
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);
    editor->selectAll();
    editor->cut();
    editor->paste();
    editor->deleteSelection();
    // The text set at the start is a step that could be undone, so this call too has something to
    // refuse.
    editor->undo();
    QCOMPARE(editor->text(), std::string("abc"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(editor->selectedText(), std::string("abc")); // reading and selecting still work

    // Read-only stops the user's edits, not the program's: setText still works and is the one
    // change counted.
    editor->setText("set by the program");
    QCOMPARE(editor->text(), std::string("set by the program"));
    QCOMPARE(changed.count(), 1);
    editor->setReadOnly(false);
    QTest::keyClicks(editor, QStringLiteral("!"));
    // The new text put the caret at the start, so the typed character comes first.
    QCOMPARE(editor->text(), std::string("!set by the program"));
}

// The class with Q_OBJECT is declared in this source file, so the output of moc has to be included
// after it for its meta-object code to compile.
QTEST_MAIN(TextEditorTest)
#include "TextEditorTest.moc"
