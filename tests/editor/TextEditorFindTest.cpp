// Find's whole words, in both character sets, for find, Replace All and a search of one stretch;
// and the stretch's bounds: a match that starts in it is found whole, however far it reaches.

#include "TextEditor.h"

#include <QTest>

#include <string>

using kelvane::Charset;
using kelvane::TextEditor;

// Runs a TextEditor over small tables of text, each _data slot filling the rows that its namesake
// then fetches one at a time. matchesOf walks the whole text with findFrom, and wholeWords holds
// its list against find and replaceAll, so that the three searches must agree. stretchBounds asks
// findIn for a single match whose start lies in a half-open range. Offsets count bytes of the
// stored text, and both tests choose the character set before they put the text in.
class TextEditorFindTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeWords_data();
    void wholeWords();
    void stretchBounds_data();
    void stretchBounds();
};

namespace {

// The starts of every match, as findFrom finds them one after the other.
QList<int> matchesOf(TextEditor& editor, const QString& needle, TextEditor::FindOptions options)
{
    QList<int> starts;
    std::size_t from = 0;
    while (const auto match = editor.findFrom(needle, from, false, options)) {
        starts.append(int(match->first));
        // Going on from the end of the last match keeps matches from overlapping and moves the
        // search forward. It needs a needle that is not empty: a match of no length would leave
        // from where it was, and the loop would not end.
        from = match->second;
    }
    return starts;
}

} // namespace

void TextEditorFindTest::wholeWords_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<int>>("starts");
    QTest::newRow("inside and at the end of words")
        << QByteArray("cat concat cats cat") << false << QStringLiteral("cat") << QList<int>{0, 16};
    QTest::newRow("an underscore is part of a word")
        << QByteArray("cat_x cat") << false << QStringLiteral("cat") << QList<int>{6};
    QTest::newRow("line breaks and punctuation end words")
        << QByteArray("cat\r\ncat\n(cat).") << false << QStringLiteral("cat")
        << QList<int>{0, 5, 10};
    // The literal is split because a hex escape takes every hex digit after it, and the "c" and
    // "a" of "cat" are such digits. The letter stands before the first cat and after the second,
    // so only the one at 10 is free on both sides.
    QTest::newRow("a Windows-1252 letter is a word's")
        << QByteArray("\xe9"
                      "cat cat\xe9 cat")
        << false << QStringLiteral("cat") << QList<int>{10};
    QTest::newRow("a UTF-8 letter is a word's") << QByteArray("caf\xc3\xa9 cat \xc3\xa9"
                                                              "cat")
                                                << true << QStringLiteral("caf") << QList<int>{};
    QTest::newRow("digits are a word's")
        << QByteArray("12 3123 12") << false << QStringLiteral("12") << QList<int>{0, 8};
}

void TextEditorFindTest::wholeWords()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, utf8);
    QFETCH(QString, needle);
    QFETCH(QList<int>, starts);
    TextEditor editor;
    editor.setCharset(utf8 ? Charset::Utf8 : Charset::Windows1252);
    editor.setText(text.toStdString());
    QCOMPARE(matchesOf(editor, needle, {false, true}), starts);

    // Find wraps over the whole words only; Replace All replaces them only.
    editor.setCursorPosition(0);
    QCOMPARE(editor.find(needle, false, {false, true}), !starts.isEmpty());
    if (!starts.isEmpty())
        QCOMPARE(int(std::min(editor.cursorPosition(), editor.anchorPosition())), starts.first());
    // find has left a match selected, yet the count must cover the whole text: in the first row
    // both 0 and 16 are replaced. "#" holds no needle, so the search after it must come back
    // empty.
    const std::size_t replaced = editor.replaceAll(needle, QStringLiteral("#"), {false, true});
    QCOMPARE(int(replaced), int(starts.size()));
    QCOMPARE(matchesOf(editor, needle, {false, true}), QList<int>{});
}

void TextEditorFindTest::stretchBounds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("start"); // -1: none
    QTest::addColumn<int>("end");
    QTest::newRow("a match reaching past the stretch")
        << QByteArray("abc abc") << QStringLiteral("abc") << true << 0 << 1 << 0 << 3;
    // The end is exclusive: the second "abc" starts at 4, so the stretch 1 to 4 leaves it out and
    // 1 to 5 takes it in.
    QTest::newRow("one starting at its end is the next stretch's")
        << QByteArray("abc abc") << QStringLiteral("abc") << true << 1 << 4 << -1 << -1;
    QTest::newRow("the next one inside it")
        << QByteArray("abc abc") << QStringLiteral("abc") << true << 1 << 5 << 4 << 7;
    // U+212A KELVIN SIGN, three bytes, folds as "k" does.
    QTest::newRow("ignoring case, a match longer than the needle")
        << QByteArray("x\xe2\x84\xaay") << QStringLiteral("ky") << false << 1 << 2 << 1 << 5;
    QTest::newRow("an empty stretch")
        << QByteArray("abc") << QStringLiteral("abc") << true << 0 << 0 << -1 << -1;
}

void TextEditorFindTest::stretchBounds()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, needle);
    QFETCH(bool, caseSensitive);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, start);
    QFETCH(int, end);
    TextEditor editor;
    editor.setCharset(Charset::Utf8);
    editor.setText(text.toStdString());
    // In the KELVIN SIGN row "ky" matches the four bytes from 1 to 5 while the stretch ends at 2.
    // Reading on by the needle's two characters would stop at 4 and cut the match short.
    const auto match = editor.findIn(needle, std::size_t(from), std::size_t(to), caseSensitive);
    QCOMPARE(match.has_value(), start >= 0);
    if (match)
        QCOMPARE(*match, std::make_pair(std::size_t(start), std::size_t(end)));
}

QTEST_MAIN(TextEditorFindTest)
#include "TextEditorFindTest.moc"
