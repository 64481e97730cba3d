// The editor at its edges with the rest of the system: the clipboard, typed and composed
// characters through the code page, the window's shortcuts, find, and a huge single line.

#include "EditorTestCase.h"
#include "TextEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>

using kelvane::TextEditor;

// Drives the editor that the base class provides, mostly as the system would: through the
// clipboard, key and input method events sent to it, and drops sent to its viewport. Stored text
// is compared as bytes, with CR LF for the breaks that the editor puts in, while the clipboard and
// typed text are QStrings, so most tests check the conversion between the two as well as the edit.
// Cursor, anchor and match positions are byte offsets into the stored text. Tests of focus and
// window shortcuts build windows of their own, which must be exposed before focus can be relied
// on.
class TextEditorInputTest : public EditorTestCase {
    Q_OBJECT
private Q_SLOTS:
    void pasteConverts_data();
    void pasteConverts();
    void copyGivesUnicodeLines_data();
    void copyGivesUnicodeLines();
    void typedCharactersGoThroughCodePage_data();
    void typedCharactersGoThroughCodePage();
    void composingChangesNothingUntilCommitted();
    void tabTypesAndCtrlTabMovesOn();
    void editingKeysWorkWithoutAMenu();
    void contextMenuFollowsTheState_data();
    void contextMenuFollowsTheState();
    void windowShortcutsWin_data();
    void windowShortcutsWin();
    void finds_data();
    void finds();
    void hugeSingleLine();
    void ctrlBackspaceAndDeleteTakeAWord_data();
    void ctrlBackspaceAndDeleteTakeAWord();
    void primarySelectionGivesTheSelection();
    void droppedTextIsPasted_data();
    void droppedTextIsPasted();
};

void TextEditorInputTest::pasteConverts_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<std::string>("pasted");
    QTest::addColumn<bool>("noticed");
    QTest::newRow("LF") << QStringLiteral("a\nb") << std::string("a\r\nb") << false;
    QTest::newRow("CR") << QStringLiteral("a\rb") << std::string("a\r\nb") << false;
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << std::string("a\r\nb") << false;
    // Only CR followed by LF is taken as a pair. In the reverse order each character is a break by
    // itself, so two characters become four bytes.
    QTest::newRow("LF CR is two breaks")
        << QStringLiteral("a\n\rb") << std::string("a\r\n\r\nb") << false;
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << std::string("a\r\nb") << false;
    QTest::newRow("paragraph separator")
        << QStringLiteral("a\u2029b") << std::string("a\r\nb") << false;
    QTest::newRow("code page letters")
        << QStringLiteral("\u20ac\u00e9\u0161") << std::string("\x80\xe9\x9a") << false;
    // Each character that has no place in the code page becomes one question mark. The emoji is
    // two UTF-16 units in the QString but still gives a single one.
    QTest::newRow("outside the code page")
        << QStringLiteral("x\u65e5y\U0001F600z") << std::string("x?y?z") << true;
}

void TextEditorInputTest::pasteConverts()
{
    QFETCH(QString, clipboard);
    QFETCH(std::string, pasted);
    QFETCH(bool, noticed);
    // The brackets show that the paste lands at the caret and leaves its neighbours alone. The
    // caret must end after the converted bytes, not after the clipboard's characters: "a\nb" is
    // three characters but goes in as four bytes, so the caret moves from 1 to 5.
    editor->setText("[]");
    editor->setCursorPosition(1);
    QSignalSpy notices(editor, &TextEditor::notice);
    QGuiApplication::clipboard()->setText(clipboard);
    editor->paste();
    QCOMPARE(editor->text(), "[" + pasted + "]");
    QCOMPARE(editor->cursorPosition(), pasted.size() + 1);
    QCOMPARE(notices.count() > 0, noticed);
}

void TextEditorInputTest::copyGivesUnicodeLines_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<QString>("copied");
    QTest::newRow("CR LF as the system's break")
        << std::string("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    // Only the CR LF pair is turned into the system's break on the way out. A CR or LF standing
    // alone in the text is passed on as it is, whereas paste makes CR LF of either.
    QTest::newRow("lone CR and LF kept") << std::string("a\rb\nc") << QStringLiteral("a\rb\nc");
    QTest::newRow("code page") << std::string("\x80\xe9") << QStringLiteral("\u20ac\u00e9");
}

void TextEditorInputTest::copyGivesUnicodeLines()
{
    QFETCH(std::string, text);
    QFETCH(QString, copied);
    editor->setText(text);
    editor->selectAll();
    editor->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // Cut works on the same selection, so copy must have left it in place. The text is then empty
    // and the clipboard must hold what copy gave.
    editor->cut();
    QCOMPARE(editor->text(), std::string());
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void TextEditorInputTest::typedCharactersGoThroughCodePage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("composed");
    QTest::addColumn<std::string>("inserted");
    QTest::addColumn<bool>("noticed");
    QTest::newRow("key: Latin-1 letter")
        << QStringLiteral("\u00e9") << false << std::string("\xe9") << false;
    QTest::newRow("key: euro sign")
        << QStringLiteral("\u20ac") << false << std::string("\x80") << false;
    QTest::newRow("key: outside the code page")
        << QStringLiteral("\u65e5") << false << std::string() << true;
    QTest::newRow("input method: dead key result")
        << QStringLiteral("\u00f1") << true << std::string("\xf1") << false;
    // Typed characters outside the code page are dropped with a notice, where paste would put a
    // question mark. The rest of the same commit still goes in, so "a" and "b" arrive without the
    // letter between them.
    QTest::newRow("input method: mixed")
        << QStringLiteral("a\u0416b") << true << std::string("ab") << true;
    QTest::newRow("input method: emoji")
        << QStringLiteral("\U0001F600") << true << std::string() << true;
}

void TextEditorInputTest::typedCharactersGoThroughCodePage()
{
    QFETCH(QString, typed);
    QFETCH(bool, composed);
    QFETCH(std::string, inserted);
    QFETCH(bool, noticed);
    QSignalSpy notices(editor, &TextEditor::notice);
    if (composed) {
        QInputMethodEvent event;
        event.setCommitString(typed);
        QApplication::sendEvent(editor, &event);
    } else {
        // The key code is 0, so the event's text alone says what was typed. Nothing sets the
        // editor's text beforehand, and the comparison below relies on it starting empty.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(editor, &press);
    }
    QCOMPARE(editor->text(), inserted);
    QCOMPARE(notices.count() > 0, noticed);
}

void TextEditorInputTest::composingChangesNothingUntilCommitted()
{
    QSignalSpy changed(editor, &TextEditor::changed);
    QInputMethodEvent composing(QStringLiteral("e"), {});
    QApplication::sendEvent(editor, &composing);
    // Grabbing paints the editor while the composition is still open, so drawing the pending "e"
    // must neither put it in the text nor count as a change. The commit then brings its own
    // string, and the pending letter must not stay beside it.
    editor->grab();
    QCOMPARE(editor->text(), std::string());
    QCOMPARE(changed.count(), 0);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("\u00ea"));
    QApplication::sendEvent(editor, &committed);
    QCOMPARE(editor->text(), std::string("\xea"));
    QCOMPARE(changed.count(), 1);
}

void TextEditorInputTest::tabTypesAndCtrlTabMovesOn()
{
    QWidget window;
    // The order of creation sets the order in which focus moves, from text to next and round again
    // to text. The window owns both editors and deletes them when it goes out of scope.
    auto* text = new TextEditor(&window);
    auto* next = new TextEditor(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(text->text(), std::string("\t"));
    QVERIFY(text->hasFocus());
    // Ctrl+Tab must only move the focus. The text is compared again after it, since a second tab
    // character would show that the key had also been typed.
    QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(next->hasFocus());
    QCOMPARE(text->text(), std::string("\t"));

    // Read-only, Tab moves the focus as in any other widget.
    next->setReadOnly(true);
    QTest::keyClick(next, Qt::Key_Tab);
    QVERIFY(text->hasFocus());
    QCOMPARE(next->text(), std::string());
}

void TextEditorInputTest::ctrlBackspaceAndDeleteTakeAWord_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::size_t>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<std::string>("left");
    // The caret stands right after "two" at 7, so the word goes and the blanks on both sides stay,
    // which leaves two in a row.
    QTest::newRow("backspace, the word before")
        << std::string("one two three") << std::size_t(7) << int(Qt::Key_Backspace)
        << std::string("one  three");
    // From 10 the three blanks before the caret go first and then "two", as one deletion from 4 to
    // 10. The blank at 3 stays.
    QTest::newRow("backspace, the blanks and the word")
        << std::string("one two   x") << std::size_t(10) << int(Qt::Key_Backspace)
        << std::string("one x");
    QTest::newRow("backspace, within a word") << std::string("one two") << std::size_t(6)
                                              << int(Qt::Key_Backspace) << std::string("one o");
    // A CR LF is removed as one unit and ends the deletion, so "one" before it is kept although
    // the caret has no blank or letter directly before it. Delete treats the pair the same way
    // from the other side.
    QTest::newRow("backspace, a line break alone")
        << std::string("one\r\ntwo") << std::size_t(5) << int(Qt::Key_Backspace)
        << std::string("onetwo");
    // Forward, the word goes together with the blanks after it, here bytes 4 to 8. Backward, the
    // blanks that go are those between the word and the caret.
    QTest::newRow("delete, the word and its blanks")
        << std::string("one two three") << std::size_t(4) << int(Qt::Key_Delete)
        << std::string("one three");
    QTest::newRow("delete, a line break alone") << std::string("one\r\ntwo") << std::size_t(3)
                                                << int(Qt::Key_Delete) << std::string("onetwo");
    QTest::newRow("delete, at the end")
        << std::string("one") << std::size_t(3) << int(Qt::Key_Delete) << std::string("one");
}

void TextEditorInputTest::ctrlBackspaceAndDeleteTakeAWord()
{
    QFETCH(std::string, text);
    QFETCH(std::size_t, cursor);
    QFETCH(int, key);
    QFETCH(std::string, left);
    editor->setText(text);
    // With the history empty, the single undo below can only take back the key's own deletion, so
    // blanks and word must form one step. At the end of the text nothing is deleted, and the undo
    // must then leave the text alone.
    editor->clearUndoHistory();
    editor->setCursorPosition(cursor);
    QTest::keyClick(editor, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(editor->text(), left);
    editor->undo();
    QCOMPARE(editor->text(), text);
}

void TextEditorInputTest::primarySelectionGivesTheSelection()
{
    editor->setText("one\r\ntwo three");
    // The data is made before anything is selected and read afterwards, so it must look up the
    // selection when asked and not keep what was there at its creation. The bytes from 1 to 7 are
    // "ne", CR LF and "tw".
    std::unique_ptr<QMimeData> primary(editor->primarySelectionData());
    editor->setCursorPosition(1);
    editor->setCursorPosition(7, true);
    QCOMPARE(primary->text(), QStringLiteral("ne\ntw"));
    // The middle click's paste: at the place given, as Paste puts text in.
    editor->pasteAt(0, QStringLiteral("a\nb"));
    QCOMPARE(editor->text(), std::string("a\r\nbone\r\ntwo three"));
    QCOMPARE(editor->cursorPosition(), std::size_t(4));
}

void TextEditorInputTest::editingKeysWorkWithoutAMenu()
{
    editor->setText("word");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("word"));
    // End drops the selection and takes the caret behind the word. Without it the paste would
    // replace the selected "word" with itself, and the text would not double.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), std::string("wordword"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->text(), std::string("word"));
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor->text(), std::string("wordword"));
}

void TextEditorInputTest::contextMenuFollowsTheState_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("enabled");
    // No edit but setText comes before the menu here, and Undo is still expected to be enabled.
    // The names are compared with their mnemonic marks and in the menu's order, so renaming or
    // moving an item changes the result.
    QTest::newRow("caret only") << false << false
                                << QStringList{u"&Undo"_qs, u"&Paste"_qs, u"Select &All"_qs};
    QTest::newRow("selection") << true << false
                               << QStringList{u"&Undo"_qs,  u"Cu&t"_qs,    u"&Copy"_qs,
                                              u"&Paste"_qs, u"&Delete"_qs, u"Select &All"_qs};
    QTest::newRow("read-only selection")
        << true << true << QStringList{u"&Copy"_qs, u"Select &All"_qs};
}

void TextEditorInputTest::contextMenuFollowsTheState()
{
    QFETCH(bool, selected);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, enabled);
    editor->setText("menu");
    if (selected)
        editor->selectAll();
    editor->setReadOnly(readOnly);
    // The clipboard is filled before the menu is made, so that there is text for Paste to offer
    // when the items' states are compared.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    // Made without a parent, the menu belongs to the test, and the pointer deletes it together
    // with its actions.
    std::unique_ptr<QMenu> menu(editor->createContextMenu(nullptr));
    QStringList actual;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            actual << action->text();
    QCOMPARE(actual, enabled);

    // The items do what the window's Edit menu does.
    if (!readOnly) {
        for (QAction* action : menu->actions())
            if (action->text() == u"&Paste")
                action->trigger(); // over the selection, or at the caret at the start
        QCOMPARE(editor->text(), std::string(selected ? "clip" : "clipmenu"));
    }
}

void TextEditorInputTest::windowShortcutsWin_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+X") << int(Qt::Key_X);
    QTest::newRow("Ctrl+A") << int(Qt::Key_A);
    QTest::newRow("Ctrl+C") << int(Qt::Key_C);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V);
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y);
}

void TextEditorInputTest::windowShortcutsWin()
{
    QFETCH(int, key);
    QMainWindow window;
    auto* text = new TextEditor;
    window.setCentralWidget(text);
    auto* action = new QAction(QStringLiteral("menu item"), &window);
    action->setShortcut(QKeyCombination(Qt::ControlModifier, Qt::Key(key)));
    window.addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    text->setFocus();
    text->setText("some text");
    text->selectAll();
    // With everything selected and other text on the clipboard, a cut or paste by the editor would
    // show in the text. For keys that would leave it as it is, such as Ctrl+C, the count of
    // triggers is what tells.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));

    // Qt asks the focused widget with this event before it looks for a shortcut. Accepting it
    // would claim the key for the editor, and the window's action would not fire, so the editor
    // has to leave it unaccepted.
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::ControlModifier);
    QApplication::sendEvent(text, &override);
    QVERIFY(!override.isAccepted());

    QTest::keyClick(text, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(text->text(), std::string("some text"));
    QCOMPARE(text->selectedText(), std::string("some text"));
}

void TextEditorInputTest::finds_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<std::string>("needle");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("found"); // -1: not found
    // "Alpha" starts at 0, "beta" at 6, "ALPHA" at 11, the accented word at 17 and "alpha" at 21,
    // and the text ends at 26. The positions in the rows below are counted from this.
    const std::string text = "Alpha beta ALPHA \xc9t\xe9 alpha";
    QTest::newRow("forward") << text << 0 << std::string("alpha") << false << true << 21;
    QTest::newRow("forward ignoring case")
        << text << 0 << std::string("alpha") << false << false << 0;
    QTest::newRow("forward from the caret")
        << text << 1 << std::string("alpha") << false << false << 11;
    QTest::newRow("forward wraps") << text << 24 << std::string("ALPHA") << false << true << 11;
    QTest::newRow("backward") << text << 26 << std::string("alpha") << true << false << 21;
    // Going backward, a match has to end at or before the caret. The one at 21 ends at 26, so it
    // is found from 26 but not from 22, where the search goes on to 11.
    QTest::newRow("backward from the caret")
        << text << 22 << std::string("alpha") << true << false << 11;
    QTest::newRow("backward wraps") << text << 3 << std::string("beta") << true << true << 6;
    QTest::newRow("Latin-1 letters ignoring case")
        << text << 0 << std::string("\xe9t\xc9") << false << false << 17;
    QTest::newRow("Latin-1 letters with case")
        << text << 0 << std::string("\xe9t\xc9") << false << true << -1;
    QTest::newRow("line break") << std::string("a\r\nb\r\nc") << 3 << std::string("\r\n") << false
                                << true << 4;
    QTest::newRow("absent") << text << 0 << std::string("gamma") << false << false << -1;
}

void TextEditorInputTest::finds()
{
    QFETCH(std::string, text);
    QFETCH(int, from);
    QFETCH(std::string, needle);
    QFETCH(bool, backward);
    QFETCH(bool, caseSensitive);
    QFETCH(int, found);
    editor->setText(text);
    editor->setCursorPosition(from);
    // find takes a QString, so the needle's bytes are decoded by the editor's own character set
    // first. The byte length is kept for the check of the selection's end.
    QCOMPARE(editor->find(editor->decode(needle), backward, caseSensitive), found >= 0);
    if (found < 0) {
        // A failed search must leave the caret where it was and select nothing. Returning here
        // also keeps -1 from being cast to an unsigned position below.
        QCOMPARE(editor->cursorPosition(), std::size_t(from));
        QVERIFY(!editor->hasSelection());
        return;
    }
    // The anchor is at the start of the match and the caret at its end, in both directions.
    QCOMPARE(editor->anchorPosition(), std::size_t(found));
    QCOMPARE(editor->cursorPosition(), std::size_t(found) + needle.size());
}

void TextEditorInputTest::hugeSingleLine()
{
    const std::size_t size = 32'000'000;
    std::string digits(size, '0');
    for (std::size_t i = 0; i < size; ++i)
        digits[i] = static_cast<char>('0' + i * 7 % 10);
    // The digits hold no letter, so this "x" at size - 3 is the only one, and the search has to
    // cross nearly the whole line to reach it.
    digits.replace(size - 5, 5, "99x99");
    editor->setText(digits);
    editor->grab();

    QVERIFY(editor->find(QStringLiteral("x"), false, true));
    QCOMPARE(editor->anchorPosition(), size - 3);
    // The found "x" is still selected, so "yz" replaces it and adds one byte. Return adds two for
    // CR LF and "end" three more, which makes the six checked below.
    QTest::keyClicks(editor, QStringLiteral("yz"));
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("end"));
    editor->grab();
    const std::string_view text = editor->textView();
    QCOMPARE(text.size(), size + 6);
    QCOMPARE(std::string(text.substr(size - 5)), std::string("99yz99\r\nend"));
    QCOMPARE(std::string(text.substr(0, 10)), digits.substr(0, 10));

    // Paging through the middle and back to the start keeps the content as it was.
    editor->setCursorPosition(size / 2);
    QTest::keyClick(editor, Qt::Key_PageDown);
    QTest::keyClick(editor, Qt::Key_PageUp);
    QCOMPARE(editor->cursorPosition(), size / 2);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(editor->cursorPosition(), std::size_t(0));
    // The caret is at 0 with nothing before it, so the backward search has to wrap to the end of
    // the text. "yz" starts where "x" did, because nothing before it has changed.
    QVERIFY(editor->find(QStringLiteral("yz"), true, true));
    QCOMPARE(editor->anchorPosition(), size - 3);
}

void TextEditorInputTest::droppedTextIsPasted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<std::string>("result");
    QTest::newRow("text, line breaks as CR LF")
        << QStringLiteral("x\ny") << false << false << std::string("x\r\nyab");
    QTest::newRow("outside the code page")
        << QStringLiteral("\u65e5") << false << false << std::string("?ab");
    // The data carries the path as text as well as the URL, and the editor must still turn it
    // down. Leaving the event unaccepted lets the window take the file.
    QTest::newRow("a file is the window's")
        << QStringLiteral("/tmp/f.txt") << true << false << std::string("ab");
    QTest::newRow("read-only") << QStringLiteral("x") << false << true << std::string("ab");
}

void TextEditorInputTest::droppedTextIsPasted()
{
    QFETCH(QString, text);
    QFETCH(bool, withFile);
    QFETCH(bool, readOnly);
    QFETCH(std::string, result);
    editor->setText("ab");
    // The caret is put at the end so that it differs from the place of the drop. The point (1, 1)
    // is at the start of the text, and the dropped text must go in there, before "ab".
    editor->setCursorPosition(2);
    editor->setReadOnly(readOnly);
    QMimeData mime;
    mime.setText(text);
    if (withFile)
        mime.setUrls({QUrl::fromLocalFile(text)});
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &enter);
    // An unchanged "ab" stands for a refused drop, so the expected text also says whether both
    // events must be accepted. The drop is sent even after a refused enter, and the editor has to
    // refuse it again by itself.
    QCOMPARE(enter.isAccepted(), result != "ab");
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &drop);
    QCOMPARE(editor->text(), result);
    QCOMPARE(drop.isAccepted(), result != "ab");
}

QTEST_MAIN(TextEditorInputTest)
#include "TextEditorInputTest.moc"
