// The editor through Qt's accessibility interfaces, as a screen reader reads and edits it.

#include "EditorTestCase.h"
#include "TextEditor.h"

#include <QAccessible>
#include <QTest>

#include <string>

using kelvane::TextEditor;

// Drives a TextEditor through the QAccessible interfaces that Qt hands to assistive technology,
// then checks the result on the editor itself or reads it back through the same interface. Each
// test works on the editor inherited from the fixture and first sets the text it needs, except the
// one on role and state, which needs none. Offsets passed to the interface count characters, with
// a CR LF as two.
class TextEditorAccessibleTest : public EditorTestCase {
    Q_OBJECT
private Q_SLOTS:
    void namedEditableMultiLineText();
    void textAroundAnOffset_data();
    void textAroundAnOffset();
    void caretAndSelection();
    void editsAsTheUserWould();
    void longTextIsGivenInBoundedPieces();

private:
    QAccessibleTextInterface* text() const
    {
        // The interface is looked up on each call and neither pointer is checked here;
        // namedEditableMultiLineText verifies that both exist.
        return QAccessible::queryAccessibleInterface(editor)->textInterface();
    }
};

void TextEditorAccessibleTest::namedEditableMultiLineText()
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editor);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Document"));
    QVERIFY(iface->state().multiLine);
    QVERIFY(iface->state().editable);
    QVERIFY(iface->textInterface());
    QVERIFY(iface->editableTextInterface());
    // The same interface object must report the change, so its state has to follow the editor
    // rather than be fixed when the interface is made.
    editor->setReadOnly(true);
    QVERIFY(iface->state().readOnly);
    QVERIFY(!iface->state().editable);
}

void TextEditorAccessibleTest::textAroundAnOffset_data()
{
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("after");
    // The text is "one two\r\nthr\xe9e" (é through the code page).
    QTest::newRow("character") << int(QAccessible::CharBoundary) << 1 << QStringLiteral("o")
                               << QStringLiteral("n") << QStringLiteral("e");
    // "one two" fills 0 to 6, CR LF 7 and 8, so "thr" starts at 9 and the é is 12.
    QTest::newRow("character of the code page")
        << int(QAccessible::CharBoundary) << 12 << QStringLiteral("r") << QStringLiteral("\u00e9")
        << QStringLiteral("e");
    // Offset 5 is the w of "two". The neighbours are the runs between words: the single space, and
    // the CR LF as one piece.
    QTest::newRow("word") << int(QAccessible::WordBoundary) << 5 << QStringLiteral(" ")
                          << QStringLiteral("two") << QStringLiteral("\r\n");
    QTest::newRow("line with its break")
        << int(QAccessible::LineBoundary) << 2 << QString() << QStringLiteral("one two\r\n")
        << QStringLiteral("thr\u00e9e");
    // Offset 14 is the text's length, one past the final e at 13, and still belongs to the last
    // line.
    QTest::newRow("last line") << int(QAccessible::LineBoundary) << 14
                               << QStringLiteral("one two\r\n") << QStringLiteral("thr\u00e9e")
                               << QString();
}

void TextEditorAccessibleTest::textAroundAnOffset()
{
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, before);
    QFETCH(QString, at);
    QFETCH(QString, after);
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the e
    // would join \xe9.
    editor->setText("one two\r\nthr\xe9"
                    "e");
    const auto type = QAccessible::TextBoundaryType(boundary);
    int start = -1;
    int end = -1;
    QCOMPARE(text()->textBeforeOffset(offset, type, &start, &end), before);
    QCOMPARE(text()->textAtOffset(offset, type, &start, &end), at);
    // All three calls write start and end, so the range is checked before textAfterOffset
    // overwrites it. The end itself is allowed for the row whose offset is 14.
    QVERIFY(start <= offset && offset <= end);
    QCOMPARE(text()->text(start, end), at);
    QCOMPARE(text()->textAfterOffset(offset, type, &start, &end), after);
    QCOMPARE(text()->characterCount(), 14);
}

void TextEditorAccessibleTest::caretAndSelection()
{
    editor->setText("alpha beta");
    text()->setSelection(0, 6, 10);
    QCOMPARE(editor->selectedText(), std::string("beta"));
    QCOMPARE(text()->selectionCount(), 1);
    int start = 0;
    int end = 0;
    text()->selection(0, &start, &end);
    QCOMPARE(start, 6);
    QCOMPARE(end, 10);
    // The caret stands at the selection's second offset, 10, and moving it to 2 below drops the
    // selection.
    QCOMPARE(text()->cursorPosition(), 10);
    text()->setCursorPosition(2);
    QCOMPARE(editor->cursorPosition(), std::size_t(2));
    QCOMPARE(text()->selectionCount(), 0);
    editor->setFocus();
    const QRect cell = text()->characterRect(2);
    QVERIFY(!cell.isEmpty());
    // Point and offset must be inverses: the middle of character 2's cell leads back to 2.
    QCOMPARE(text()->offsetAtPoint(cell.center()), 2);
}

void TextEditorAccessibleTest::editsAsTheUserWould()
{
    editor->setText("alpha beta");
    QAccessibleEditableTextInterface* editable =
        QAccessible::queryAccessibleInterface(editor)->editableTextInterface();
    // The LF goes in as CR LF and the euro sign as the single byte 0x80.
    editable->insertText(5, QStringLiteral(",\ngamma\u20ac"));
    QCOMPARE(editor->text(), std::string("alpha,\r\ngamma\x80 beta"));
    editable->replaceText(0, 5, QStringLiteral("ALPHA"));
    // Characters 5 to 7 are the comma, CR and LF; the end offset 8 is exclusive.
    editable->deleteText(5, 8);
    QCOMPARE(editor->text(), std::string("ALPHAgamma\x80 beta"));
    // One undo brings back only the deleted break: the replacement by "ALPHA" stays, so the two
    // edits are separate steps.
    editor->undo();
    QCOMPARE(editor->text(), std::string("ALPHA,\r\ngamma\x80 beta"));
    editor->setReadOnly(true);
    // On a read-only editor the call must leave the text as it is.
    editable->deleteText(0, 5);
    QCOMPARE(editor->text(), std::string("ALPHA,\r\ngamma\x80 beta"));
}

void TextEditorAccessibleTest::longTextIsGivenInBoundedPieces()
{
    // A document of one long line of digits, as an encrypted one is: a word of it and its row
    // come in pieces, and the whole text is cut at the limit.
    const std::size_t size = 5'000'000;
    editor->setText(std::string(size, '7'));
    int start = 0;
    int end = 0;
    const QString row = text()->textAtOffset(2'500'000, QAccessible::LineBoundary, &start, &end);
    // The piece must hold the offset asked for, so here the end is exclusive: a short piece from
    // elsewhere in the line would fail.
    QVERIFY(start <= 2'500'000 && 2'500'000 < end);
    QVERIFY(row.size() < 1000);
    QVERIFY(text()->textAtOffset(2'500'000, QAccessible::WordBoundary, &start, &end).size() <=
            (1 << 17));
    // An end of -1 asks for everything up to the end; 1,048,576 characters come back, while the
    // count below still reports all 5,000,000.
    QCOMPARE(text()->text(0, -1).size(), qsizetype(1) << 20);
    QCOMPARE(text()->characterCount(), int(size));
}

QTEST_MAIN(TextEditorAccessibleTest)
#include "TextEditorAccessibleTest.moc"
