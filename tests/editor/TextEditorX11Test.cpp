// The editor where only a real X server shows it: the primary selection.

#include "TextEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using kelvane::TextEditor;

class TextEditorX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selectingTakesThePrimarySelectionFromAnotherField();
    void replacedTextIsNoLongerThePrimarySelection_data();
    void replacedTextIsNoLongerThePrimarySelection();
};

void TextEditorX11Test::selectingTakesThePrimarySelectionFromAnotherField()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard->supportsSelection());
    TextEditor editor;
    editor.setText("one two three");
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Each time another field of the program (a file dialog's name, the find bar) selected its
    // text last, selecting in the editor makes the editor's text the primary selection again.
    const struct {
        std::size_t from, to;
        QString expected;
    } selections[] = {{0, 3, QStringLiteral("one")}, {4, 13, QStringLiteral("two three")}};
    for (const auto& s : selections) {
        clipboard->setText(QStringLiteral("name.txt"), QClipboard::Selection);
        QVERIFY(clipboard->ownsSelection());
        editor.setCursorPosition(s.from);
        editor.setCursorPosition(s.to, true);
        QCOMPARE(clipboard->text(QClipboard::Selection), s.expected);
    }
}

void TextEditorX11Test::replacedTextIsNoLongerThePrimarySelection_data()
{
    QTest::addColumn<bool>("stillSelected");
    QTest::newRow("selection still there") << true;
    QTest::newRow("selection gone, its text kept") << false;
}

// Regression: after Encrypt (which replaces the whole text) other programs could still paste
// the plain text that had been selected before.
void TextEditorX11Test::replacedTextIsNoLongerThePrimarySelection()
{
    QFETCH(bool, stillSelected);
    QClipboard* clipboard = QGuiApplication::clipboard();
    TextEditor editor;
    editor.setText("Dear Bob,\r\nthe key is under the mat.");
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setCursorPosition(0);
    editor.setCursorPosition(9, true);
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("Dear Bob,"));
    if (!stillSelected)
        editor.setCursorPosition(0);
    editor.setText("37223446339237023440");
    QCOMPARE(clipboard->text(QClipboard::Selection), QString());
    // Selecting again offers the new text.
    editor.setCursorPosition(0);
    editor.setCursorPosition(4, true);
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("3722"));
}

QTEST_MAIN(TextEditorX11Test)
#include "TextEditorX11Test.moc"
