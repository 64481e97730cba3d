// The window with files of each character set and kind of line break: what Open decides and
// the status bar says (the caret's column in characters), View's switch, typing in the document's
// set, the glyphs drawn in their cells, and a file opened and saved unchanged staying byte for byte
// what it was.

#include "FileCommands.h"
#include "Form1.h"
#include "ScriptedToolkit.h"
#include "TextCharset.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

// Lets a Charset travel through the data tables, where QTest keeps each cell as a meta-type value.
Q_DECLARE_METATYPE(kelvane::Charset)

class CharsetWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensInTheFilesSet_data();
    void opensInTheFilesSet();
    void viewSwitchesTheSetNotTheBytes();
    void caretColumnCountsCharacters_data();
    void caretColumnCountsCharacters();
    void wideGlyphsFillTheirCells();
};

namespace {

// Finds the label by its object name, so renaming it in the window makes findChild return null
// here and the test crash instead of failing with a message.
QString formatShown(Form1& form)
{
    return form.statusBar()->findChild<QLabel*>(QStringLiteral("formatStatus"))->text();
}

// A window and a file of `bytes` in a folder of its own, for the window to open.
struct WindowWithFile {
    explicit WindowWithFile(const QByteArray& bytes) { writeAll(path, bytes); }
    bool open() { return form.fileCommands().openPath(path); }

    // The order of the members matters: path is made from dir and so must follow it, and form is
    // destroyed before the toolkit and the home it was built after. The file is written in the
    // constructor's body, when all of them exist.
    TestHome home;
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    Form1 form;
    const QString path = dir.filePath(QStringLiteral("doc.txt"));
};

} // namespace

void CharsetWindowTest::opensInTheFilesSet_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Charset>("charset");
    QTest::addColumn<QString>("breaks");
    QTest::newRow("UTF-8, LF") << QByteArray("K\xc3\xb6ln\n\xd0\x9f\xd1\x80\n") << Charset::Utf8
                               << QStringLiteral("LF");
    QTest::newRow("UTF-8, CR LF") << QByteArray("caf\xc3\xa9\r\n\xe6\x97\xa5\r\n") << Charset::Utf8
                                  << QStringLiteral("CR LF");
    QTest::newRow("mixed") << QByteArray("\xc3\xa9\r\nx\ny") << Charset::Utf8
                           << QStringLiteral("CR LF and LF");
    // The byte e9 would start a three-byte sequence in UTF-8, but a CR follows, so the file cannot
    // be UTF-8.
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9\r\n") << Charset::Windows1252
                                  << QStringLiteral("CR LF");
    // The bytes of a UTF-8 word in reverse order: b6 now stands before its lead byte c3, which
    // makes the text invalid as UTF-8.
    QTest::newRow("scrambled UTF-8")
        << QByteArray("nl\xb6\xc3K\n") << Charset::Windows1252 << QStringLiteral("LF");
    // Pure ASCII reads the same in both sets, so the bytes decide nothing. The expected set is
    // asked of the locale at run time, which keeps the row independent of the machine.
    QTest::newRow("ASCII: the locale's")
        << QByteArray("plain\n") << charset::ofLocale() << QStringLiteral("LF");
    QTest::newRow("no break: CR LF, as Enter makes it")
        << QByteArray("\xc3\xa9") << Charset::Utf8 << QStringLiteral("CR LF");
}

void CharsetWindowTest::opensInTheFilesSet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Charset, charset);
    QFETCH(QString, breaks);
    WindowWithFile window(bytes);
    Form1& form = window.form;
    QVERIFY(window.open());
    QCOMPARE(form.Text1->charset(), charset);
    // The label joins the set's name and the breaks, as in "Windows-1252, CR LF".
    QCOMPARE(formatShown(form), charset::name(charset) + QStringLiteral(", ") + breaks);
    QVERIFY((charset == Charset::Utf8 ? form.viewUtf8 : form.viewWindows1252)->isChecked());
    // Saved unchanged, the file is what it was, whatever its line breaks.
    QVERIFY(form.fileCommands().saveFile_Click());
    QCOMPARE(readAll(window.path), bytes);
}

void CharsetWindowTest::viewSwitchesTheSetNotTheBytes()
{
    // The literal is split because a hex escape takes as many hex digits as follow, and the letter
    // e is one. The text is 8 bytes but 6 characters: two of its letters take two bytes each, and
    // the line break counts as a character.
    const QByteArray bytes("Gr\xc3\xbc\xc3\x9f"
                           "e\n");
    WindowWithFile window(bytes);
    Form1& form = window.form;
    QVERIFY(window.open());
    form.viewWindows1252->trigger();
    QCOMPARE(formatShown(form), QStringLiteral("Windows-1252, LF"));
    // In Windows-1252 each byte is a character, so the count is 8 here and falls to 6 after the
    // switch back.
    QCOMPARE(form.Text1->characterCount(), std::size_t(bytes.size()));
    // A switch of the set changes how the bytes are read, not the document, so there is nothing to
    // save.
    QVERIFY(!form.docChanged);
    form.viewUtf8->trigger();
    QCOMPARE(form.Text1->characterCount(), std::size_t(6));
    // Typing at the end inserts UTF-8, Enter the file's own LF.
    form.Text1->setCursorPosition(form.Text1->size());
    // The euro sign travels as the text of the event, with no key code of its own. In UTF-8 it
    // must arrive as the three bytes e2 82 ac.
    QTest::sendKeyEvent(QTest::KeyAction::Click, form.Text1, Qt::Key_unknown,
                        QStringLiteral("\u20ac"), Qt::NoModifier);
    QTest::keyClick(form.Text1, Qt::Key_Return);
    QVERIFY(form.fileCommands().saveFile_Click());
    QCOMPARE(readAll(window.path), bytes + QByteArray("\xe2\x82\xac\n"));
}

void CharsetWindowTest::caretColumnCountsCharacters_data()
{
    // The caret is a byte offset into the whole text, while the column counts from 1 within the
    // line. In the tab row, offset 18 is 2 bytes of the first line, 15 for five characters and 1
    // for the tab. The characters fill columns 0 to 4 and the tab runs on to 8, shown as 9.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Charset>("view");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("abcd\n") << Charset::Utf8 << 3
                           << QStringLiteral("Line 1, Column 4, Byte 3");
    // Two characters of three bytes each lie before offset 6, so the caret stands in column 3
    // although they fill four cells.
    QTest::newRow("a wide character is one")
        << QByteArray("\xe6\x97\xa5\xe6\x9c\xacx") << Charset::Utf8 << 6
        << QStringLiteral("Line 1, Column 3, Byte 6");
    QTest::newRow("a letter with its combining mark is one")
        << QByteArray("e\xcc\x81x") << Charset::Utf8 << 3
        << QStringLiteral("Line 1, Column 2, Byte 3");
    QTest::newRow("a mark that starts a line is one")
        << QByteArray("\xcc\x81x") << Charset::Utf8 << 2
        << QStringLiteral("Line 1, Column 2, Byte 2");
    // Five wide characters take ten cells: the tab after them runs to the caret's column 8, not
    // to cell 16.
    QTest::newRow("a tab after UTF-8 text")
        << QByteArray("x\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\tx")
        << Charset::Utf8 << 18 << QStringLiteral("Line 2, Column 9, Byte 18");
    // The byte f6 cannot occur in UTF-8. It still counts as one character, so K and f6 put the
    // caret in column 3.
    QTest::newRow("an invalid byte is one") << QByteArray("K\xf6ln") << Charset::Utf8 << 2
                                            << QStringLiteral("Line 1, Column 3, Byte 2");
    // The same two bytes c3 a9 that make one letter in UTF-8 count as two here: six bytes before
    // the caret give column 7.
    QTest::newRow("Windows-1252: each byte is one")
        << QByteArray("caf\xc3\xa9!") << Charset::Windows1252 << 6
        << QStringLiteral("Line 1, Column 7, Byte 6");
}

void CharsetWindowTest::caretColumnCountsCharacters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Charset, view);
    QFETCH(int, caret);
    QFETCH(QString, shown);
    WindowWithFile window(bytes);
    Form1& form = window.form;
    QVERIFY(window.open());
    (view == Charset::Utf8 ? form.viewUtf8 : form.viewWindows1252)->trigger();
    form.Text1->setCursorPosition(static_cast<std::size_t>(caret));
    const auto* status = form.statusBar()->findChild<QLabel*>(QStringLiteral("caretStatus"));
    QCOMPARE(status->text(), shown);
}

void CharsetWindowTest::wideGlyphsFillTheirCells()
{
    TestHome home;
    ScriptedToolkit toolkit;
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Text1->setCharset(Charset::Utf8);
    // Two characters of three bytes, then two letters, so the characters start at offsets 0, 3, 6
    // and 7. The literal is split because the letter a would be read as part of the hex escape.
    form.Text1->setText("\xe6\x97\xa5\xe6\x9c\xac"
                        "ab");
    // Keeps a caret drawn for the focused editor from passing for ink in the picture taken next.
    form.Text1->clearFocus();
    const QImage image = form.Text1->viewport()->grab().toImage();
    // Ink in each half of the wide character's two cells, and the two letters after them.
    const auto inked = [&](const QRect& r) {
        // A QRect's right and bottom are its last pixels, not one past them, hence the <= in both
        // loops. One pixel darker than mid-grey is enough.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    const QRect wide = form.Text1->characterRect(0);
    const QRect narrow = form.Text1->characterRect(6);
    QCOMPARE(wide.width(), 2 * narrow.width());
    // Each half is checked by itself, since a glyph squeezed into one cell would leave the other
    // half blank.
    QVERIFY(inked(wide.adjusted(0, 0, -wide.width() / 2, 0)));
    QVERIFY(inked(wide.adjusted(wide.width() / 2, 0, 0, 0)));
    // The second wide character, at offset 3, must start where the first one ends. One pixel is
    // allowed for rounding.
    QVERIFY(qAbs(form.Text1->characterRect(3).left() - (wide.left() + wide.width())) <= 1);
    QVERIFY(inked(narrow));
}

QTEST_MAIN(CharsetWindowTest)
#include "CharsetWindowTest.moc"
