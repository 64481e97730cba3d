// Documents in their character sets: UTF-8 and Windows-1252, lone LFs beside CR LF, bytes that
// are no UTF-8. Each is shown, stepped through, typed into, searched and read through the
// accessibility interface, and keeps its bytes.

#include "EditorTestCase.h"
#include "TextCharset.h"
#include "TextEditor.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <clocale>
#include <iterator>
#include <optional>
#include <random>
#include <string>

using kelvane::Charset;
using kelvane::TextEditor;

Q_DECLARE_METATYPE(kelvane::Charset)

namespace {

// The sample a new user meets: three lines of German, Russian and Japanese, each ending in LF.
const std::string sample = "Gr\xc3\xbc\xc3\x9f"
                           "e aus K\xc3\xb6ln \xe2\x80\x93 caf\xc3\xa9 \xe2\x82\xac"
                           "5\n\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8"
                           "\xd1\x80\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86"
                           "\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\n";

std::string withCrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Each character typed as a key that carries it, as a keyboard of its script sends it.
void typeCharacters(TextEditor* editor, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

QAccessibleTextInterface* accessibleText(TextEditor* editor)
{
    return QAccessible::queryAccessibleInterface(editor)->textInterface();
}

} // namespace

class TextEditorCharsetTest : public EditorTestCase {
    Q_OBJECT
private Q_SLOTS:
    void documents_data();
    void documents();
    void charactersAreOneStepAndOneCharacter();
    void wideAndCombiningCharactersTakeTheirCells();
    void pastedBreaksBecomeTheDocumentsOwn_data();
    void pastedBreaksBecomeTheDocumentsOwn();
    void clipboardTextIsTheDecodedTextInEitherSet_data();
    void clipboardTextIsTheDecodedTextInEitherSet();
    void switchingTheCharacterSetKeepsTheBytes();
    void wordsOfAnyScript();
    void uninstalledUtf8LocaleIsUtf8_data();
    void uninstalledUtf8LocaleIsUtf8();
};

void TextEditorCharsetTest::documents_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<Charset>("charset");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("characters");    // as assistive technology counts them
    QTest::addColumn<std::string>("typed"); // the bytes "üП€日" becomes
    QTest::addColumn<std::string>("enter");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("found");    // where the needle is found ignoring case, -1 for nowhere
    QTest::addColumn<int>("lastStep"); // bytes of the last character before the final break
    const std::string typedUtf8 = "\xc3\xbc\xd0\x9f\xe2\x82\xac\xe6\x97\xa5";
    QTest::newRow("UTF-8, LF") << sample << Charset::Utf8 << 4 << 46 << typedUtf8
                               << std::string("\n") << QStringLiteral("K\u00d6LN") << 12 << 3;
    QTest::newRow("UTF-8, CR LF") << withCrLf(sample) << Charset::Utf8 << 4 << 49 << typedUtf8
                                  << std::string("\r\n") << QStringLiteral("\u041f\u0420\u0418")
                                  << 34 << 3;
    QTest::newRow("mixed breaks") << std::string("a\r\n\xd0\xb1\nc\n") << Charset::Utf8 << 4 << 7
                                  << typedUtf8 << std::string("\r\n") << QStringLiteral("\u0411")
                                  << 3 << 1;
    QTest::newRow("Windows-1252") << std::string("Caf\xe9 \x80\r\nna\xefve\r\n")
                                  << Charset::Windows1252 << 3 << 15 << std::string("\xfc\x80")
                                  << std::string("\r\n") << QStringLiteral("CAF\u00c9") << 0 << 1;
    QTest::newRow("not UTF-8, shown in UTF-8")
        << std::string("caf\xe9 ok\n") << Charset::Utf8 << 2 << 8 << typedUtf8 << std::string("\n")
        << QStringLiteral("OK") << 5 << 1;
    QTest::newRow("scrambled UTF-8")
        << std::string("nl\xb6\xc3K\n") << Charset::Utf8 << 2 << 6 << typedUtf8 << std::string("\n")
        << QStringLiteral("k\u00f6ln") << -1 << 1;
    QTest::newRow("ASCII") << std::string("plain\ntext\n") << Charset::Utf8 << 3 << 11 << typedUtf8
                           << std::string("\n") << QStringLiteral("TEXT") << 6 << 1;
}

void TextEditorCharsetTest::documents()
{
    QFETCH(std::string, text);
    QFETCH(Charset, charset);
    QFETCH(int, lines);
    QFETCH(int, characters);
    QFETCH(std::string, typed);
    QFETCH(std::string, enter);
    QFETCH(QString, needle);
    QFETCH(int, found);
    QFETCH(int, lastStep);
    editor->setCharset(charset);
    editor->setText(text);
    editor->grab();
    QCOMPARE(editor->lineCount(), std::size_t(lines));
    QCOMPARE(accessibleText(editor)->characterCount(), characters);
    QCOMPARE(editor->characterCount(), std::size_t(characters));

    // Ctrl+End goes to the last line; Left steps over the break, then over one character.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(editor->lineOfPosition(editor->cursorPosition()), std::size_t(lines - 1));
    QTest::keyClick(editor, Qt::Key_Left);
    const std::size_t beforeBreak = editor->cursorPosition();
    QCOMPARE(beforeBreak, text.size() - (text.size() > 1 && text[text.size() - 2] == '\r' ? 2 : 1));
    QTest::keyClick(editor, Qt::Key_Left);
    QCOMPARE(editor->cursorPosition(), beforeBreak - std::size_t(lastStep));

    // Typing at the end inserts the characters' bytes in the document's set; Enter its break.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QSignalSpy notices(editor, &TextEditor::notice);
    typeCharacters(editor, QStringLiteral("\u00fc\u041f\u20ac\u65e5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(editor->text(), text + typed + enter);
    QCOMPARE(notices.isEmpty(), charset == Charset::Utf8);
    editor->undo();
    QCOMPARE(editor->text(), text); // kept exactly

    editor->setCursorPosition(0);
    QCOMPARE(editor->find(needle, false, false), found >= 0);
    if (found >= 0)
        QCOMPARE(std::min(editor->anchorPosition(), editor->cursorPosition()), std::size_t(found));
}

void TextEditorCharsetTest::charactersAreOneStepAndOneCharacter()
{
    editor->setCharset(Charset::Utf8);
    editor->setText(sample);
    QAccessibleTextInterface* a11y = accessibleText(editor);
    int start = 0;
    int end = 0;
    // "Köln" is characters 10 to 13, bytes 12 to 16; the ö is character 11, bytes 13 and 14.
    QCOMPARE(a11y->textAtOffset(11, QAccessible::CharBoundary, &start, &end),
             QStringLiteral("\u00f6"));
    QCOMPARE(start, 11);
    QCOMPARE(a11y->textAtOffset(11, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("K\u00f6ln"));
    QCOMPARE(a11y->textAtOffset(26, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440\n"));
    QCOMPARE(start, 25);
    QCOMPARE(a11y->text(37, 45),
             QStringLiteral("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8"));
    a11y->setCursorPosition(12);
    QCOMPARE(editor->cursorPosition(), std::size_t(15));
    QCOMPARE(a11y->cursorPosition(), 12);
    // One step over the ö, forwards and back.
    editor->setCursorPosition(13);
    QTest::keyClick(editor, Qt::Key_Right);
    QCOMPARE(editor->cursorPosition(), std::size_t(15));
    QTest::keyClick(editor, Qt::Key_Left);
    QCOMPARE(editor->cursorPosition(), std::size_t(13));
    // Delete takes the whole character, and the caret never stands inside one.
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(editor->text().substr(12, 4), std::string("Kln "));
    editor->setCursorPosition(editor->text().size() - 2);
    QCOMPARE(editor->cursorPosition(), editor->text().size() - 4);
}

void TextEditorCharsetTest::wideAndCombiningCharactersTakeTheirCells()
{
    editor->setCharset(Charset::Utf8);
    // 日 takes two cells, the acute accent after the e none; the caret steps over e and its mark
    // at once, and Backspace takes the mark alone. The caret's column counts each as one.
    editor->setText("\xe6\x97\xa5"
                    "e\xcc\x81x");
    QCOMPARE(editor->columnOfPosition(3), std::size_t(1));
    QCOMPARE(editor->columnOfPosition(6), std::size_t(2));
    QCOMPARE(editor->characterRect(0).width(), 2 * editor->characterRect(3).width());
    editor->setCursorPosition(3);
    QTest::keyClick(editor, Qt::Key_Right);
    QCOMPARE(editor->cursorPosition(), std::size_t(6));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(editor->text(), std::string("\xe6\x97\xa5"
                                         "ex"));
    editor->grab();
}

void TextEditorCharsetTest::pastedBreaksBecomeTheDocumentsOwn_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("result");
    QTest::newRow("LF document") << std::string("x\ny") << std::string("x\ny1\n2\n3");
    QTest::newRow("CR LF document") << std::string("x\r\ny") << std::string("x\r\ny1\r\n2\r\n3");
    QTest::newRow("no break: CR LF") << std::string("xy") << std::string("xy1\r\n2\r\n3");
}

void TextEditorCharsetTest::pastedBreaksBecomeTheDocumentsOwn()
{
    QFETCH(std::string, text);
    QFETCH(std::string, result);
    editor->setText(text);
    editor->setCursorPosition(text.size());
    editor->insertText(QStringLiteral("1\r\n2\n3"));
    QCOMPARE(editor->text(), result);
}

void TextEditorCharsetTest::clipboardTextIsTheDecodedTextInEitherSet_data()
{
    QTest::addColumn<Charset>("charset");
    QTest::newRow("UTF-8") << Charset::Utf8;
    QTest::newRow("Windows-1252") << Charset::Windows1252;
}

// Copy makes the clipboard's UTF-8 straight from the bytes a block of 1 MiB at a time, and Paste
// turns UTF-8 into the document's bytes in one pass: both give what the decoded text gives, also
// where a character or a CR LF stands across a block's end and for bytes that are no UTF-8.
void TextEditorCharsetTest::clipboardTextIsTheDecodedTextInEitherSet()
{
    QFETCH(Charset, charset);
    std::mt19937 random(5);
    const std::string pieces[] = {"a",
                                  "\r\n",
                                  "\r",
                                  "\n",
                                  "\xc3\xa9",
                                  "\xe2\x82\xac",
                                  "\xf0\x9f\x98\x80",
                                  "\xe2\x80\xa8",
                                  "\x80",
                                  "\xff",
                                  "\xe2\x82",
                                  std::string(1, '\0')};
    std::string body;
    while (body.size() < 60000)
        body += pieces[random() % std::size(pieces)];
    // The first block's end swept across CR LFs and characters of two, three and four bytes.
    const std::string across = "\r\n\xe2\x82\xac\xf0\x9f\x98\x80\r\n\xc3\xa9\r\xe2\x82\r\n";
    for (std::size_t shift = 0; shift < across.size(); ++shift) {
        std::string text = body;
        text.resize((std::size_t(1) << 20) - shift, 'a');
        text += across + body;
        editor->setCharset(charset);
        editor->setText(text);
        editor->selectAll();
        editor->copy();
        QString expected = editor->decode(editor->selectedText());
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray copied =
            QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
        QVERIFY2(copied == expected.toUtf8(), qPrintable(QStringLiteral("shift %1").arg(shift)));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // Pasted back, as insertText gives the same text.
        editor->setText("x\r\ny");
        editor->setCursorPosition(1);
        editor->paste();
        const std::string pasted = editor->text();
        editor->setText("x\r\ny");
        editor->setCursorPosition(1);
        editor->insertText(expected);
        QVERIFY(pasted == editor->text());
    }
}

void TextEditorCharsetTest::switchingTheCharacterSetKeepsTheBytes()
{
    editor->setCharset(Charset::Windows1252);
    editor->setText(sample);
    editor->clearUndoHistory();
    QCOMPARE(editor->characterCount(), sample.size());
    QSignalSpy changed(editor, &TextEditor::changed);
    QSignalSpy switched(editor, &TextEditor::charsetChanged);
    editor->setCursorPosition(14); // inside the ö in UTF-8
    editor->setCharset(Charset::Utf8);
    QCOMPARE(editor->text(), sample);
    QCOMPARE(editor->characterCount(), std::size_t(46));
    QCOMPARE(editor->cursorPosition(), std::size_t(13));
    QCOMPARE(switched.count(), 1);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!editor->isUndoAvailable());
    // A transform's result keeps the set.
    editor->setText("\xc3\xa9");
    QCOMPARE(editor->charset(), Charset::Utf8);
}

void TextEditorCharsetTest::wordsOfAnyScript()
{
    editor->setCharset(Charset::Utf8);
    editor->setText("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80");
    QTest::keyClick(editor, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(editor->cursorPosition(), std::size_t(14)); // after "Привет, "
    QCOMPARE(editor->wordAt(15), (std::pair<std::size_t, std::size_t>(14, 20)));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(editor->text(), std::string("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, "));
}

void TextEditorCharsetTest::uninstalledUtf8LocaleIsUtf8_data()
{
    // "kv_XX" is a locale no system has, so the C library stays in "C" (ASCII) for every row.
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcCtype");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<Charset>("charset");
    QTest::newRow("LANG names UTF-8")
        << QByteArray() << QByteArray() << QByteArray("kv_XX.UTF-8") << Charset::Utf8;
    QTest::newRow("utf8 in lower case, a modifier after it")
        << QByteArray() << QByteArray() << QByteArray("kv_XX.utf8@euro") << Charset::Utf8;
    QTest::newRow("LC_CTYPE over LANG")
        << QByteArray() << QByteArray("kv_XX.UTF-8") << QByteArray("C") << Charset::Utf8;
    QTest::newRow("LC_ALL over both") << QByteArray("kv_XX.ISO-8859-1") << QByteArray("kv_XX.UTF-8")
                                      << QByteArray("kv_XX.UTF-8") << Charset::Windows1252;
    QTest::newRow("an empty LC_ALL counts as unset")
        << QByteArray("") << QByteArray() << QByteArray("kv_XX.UTF-8") << Charset::Utf8;
    QTest::newRow("no codeset named")
        << QByteArray() << QByteArray() << QByteArray("kv_XX") << Charset::Windows1252;
    QTest::newRow("C") << QByteArray() << QByteArray() << QByteArray("C") << Charset::Windows1252;
    QTest::newRow("a locale the library has")
        << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << Charset::Utf8;
}

// A German user's LANG=de_DE.UTF-8 on a system where that locale was never generated leaves
// the C library reporting ASCII; the user still asked for UTF-8, as every other program reads it.
void TextEditorCharsetTest::uninstalledUtf8LocaleIsUtf8()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcCtype);
    QFETCH(QByteArray, lang);
    QFETCH(Charset, charset);
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    const QByteArray values[] = {lcAll, lcCtype, lang};
    QList<std::optional<QByteArray>> saved;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        saved.append(qEnvironmentVariableIsSet(names[i]) ? std::optional(qgetenv(names[i]))
                                                         : std::nullopt);
        if (values[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], values[i]);
    }
    // A name the library cannot load leaves its locale as it was: start from "C", as a program
    // does.
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_ALL, "");
    const Charset shown = kelvane::charset::ofLocale();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (saved[qsizetype(i)])
            qputenv(names[i], *saved[qsizetype(i)]);
        else
            qunsetenv(names[i]);
    }
    std::setlocale(LC_ALL, "");
    QCOMPARE(shown, charset);
}

QTEST_MAIN(TextEditorCharsetTest)
#include "TextEditorCharsetTest.moc"
