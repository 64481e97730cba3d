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

QTEST_MAIN(TextEditorX11Test)
#include "TextEditorX11Test.moc"
