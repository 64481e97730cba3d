// Find as you type: each key in the find bar's line searches from where the search began,
// wrapping at the end; Whole words beside Match case, for Find Next and Replace too; a long
// text is searched a stretch at a time, with the window's events between, and the next key or
// a change of the document stops the search.

#include "FindAsYouType.h"
#include "EditCommands.h"
#include "FindBar.h"
#include "Form1.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>

#include <string>

using namespace kelvane;
using namespace kelvane::test;

class FindAsYouTypeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsAsItIsTyped_data();
    void findsAsItIsTyped();
    void wholeWords_data();
    void wholeWords();
    void longTextDoesNotWaitForTheSearch();
};

namespace {

struct Window {
    explicit Window(const std::string& text)
    {
        form.Text1->setText(text);
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            QTest::qFail("the window did not become active", __FILE__, __LINE__);
        form.Text1->setFocus();
    }
    FindBar& bar() { return form.editCommands().findBar(); }
    // Opens the find bar and types `keys` into its line, '\b' for Backspace.
    void type(const QString& keys)
    {
        if (!bar().isVisible())
            QTest::keyClick(form.Text1, Qt::Key_F, Qt::ControlModifier);
        for (QChar key : keys) {
            if (key == u'\b')
                QTest::keyClick(bar().findText, Qt::Key_Backspace);
            else
                QTest::keyClicks(bar().findText, QString(key));
        }
    }
    std::pair<std::size_t, std::size_t> selection() const
    {
        return std::minmax(form.Text1->anchorPosition(), form.Text1->cursorPosition());
    }
    Form1 form;
};

} // namespace

void FindAsYouTypeTest::findsAsItIsTyped_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("from"); // the selection afterwards
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("note"); // the status line's note afterwards

    const QString none;
    QTest::newRow("from the caret")
        << QByteArray("cat dog cat") << 4 << QStringLiteral("cat") << 8 << 11 << none;
    QTest::newRow("wraps to the start")
        << QByteArray("cat dog") << 4 << QStringLiteral("cat") << 0 << 3 << none;
    QTest::newRow("each key goes on from the match's start")
        << QByteArray("ca cat") << 0 << QStringLiteral("cat") << 3 << 6 << none;
    QTest::newRow("backspace keeps the match that still fits")
        << QByteArray("ca cat") << 0 << QStringLiteral("cat\b") << 3 << 5 << none;
    QTest::newRow("ignoring case by default")
        << QByteArray("one Two two") << 0 << QStringLiteral("two") << 4 << 7 << none;
    QTest::newRow("not found: the last match stays, and it is said")
        << QByteArray("cat") << 0 << QStringLiteral("cx") << 0 << 1
        << QStringLiteral("\"cx\" was not found.");
    QTest::newRow("emptied: no marks, the caret at the match's start")
        << QByteArray("dog cat") << 0 << QStringLiteral("c\b") << 4 << 4 << none;
    QTest::newRow("UTF-8, ignoring case") << QByteArray("Stra\xc3\x9f"
                                                        "e STRASSE stra\xc3\x9f"
                                                        "e")
                                          << 1 << QStringLiteral("stra\u00dfe") << 16 << 23 << none;
}

void FindAsYouTypeTest::findsAsItIsTyped()
{
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, note);
    Window w(text.toStdString());
    w.form.Text1->setCharset(Charset::Utf8);
    w.form.Text1->setCursorPosition(std::size_t(caret));
    w.type(keys);
    QVERIFY(!w.form.editCommands().findAsYouType().isSearching()); // a short text at once
    QCOMPARE(w.selection(), std::make_pair(std::size_t(from), std::size_t(to)));
    QCOMPARE(w.form.statusBar()->currentMessage(), note);
    QCOMPARE(w.form.Text1->text(), text.toStdString()); // searching changes nothing
}

void FindAsYouTypeTest::wholeWords_data()
{
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QList<int>>("starts");   // of the match typed, then of Return, Return
    QTest::addColumn<QByteArray>("replaced"); // after Replace All by "dog"
    QTest::newRow("whole words") << false << QList<int>{7, 19, 7}
                                 << QByteArray("concat dog catalog dog cats");
    QTest::newRow("whole words, matching case")
        << true << QList<int>{7, 7, 7} << QByteArray("concat dog catalog Cat cats");
}

void FindAsYouTypeTest::wholeWords()
{
    QFETCH(bool, matchCase);
    QFETCH(QList<int>, starts);
    QFETCH(QByteArray, replaced);
    Window w("concat cat catalog Cat cats");
    QTest::keyClick(w.form.Text1, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(w.bar().wholeWordsBox->text(), QStringLiteral("Whole w&ords"));
    w.bar().wholeWordsBox->click();
    QVERIFY(w.bar().wholeWords());
    w.bar().setCaseSensitive(matchCase);
    QList<int> seen;
    w.type(QStringLiteral("cat"));
    seen.append(int(w.selection().first));
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(w.bar().findText, Qt::Key_Return);
        seen.append(int(w.selection().first));
    }
    QCOMPARE(seen, starts);
    w.bar().setReplacement(QStringLiteral("dog"));
    w.form.editCommands().replaceEverywhere();
    QCOMPARE(QByteArray::fromStdString(w.form.Text1->text()), replaced);
}

void FindAsYouTypeTest::longTextDoesNotWaitForTheSearch()
{
    // Two megabytes of digits, the words at the end.
    std::string text;
    while (text.size() < (std::size_t(2) << 20))
        text += "0123456789 0123456789\r\n";
    const std::size_t alpha = text.size();
    text += "alpha beta";
    Window w(text);
    FindAsYouType& search = w.form.editCommands().findAsYouType();
    search.setSteps(std::size_t(64) << 10, 0); // a stretch a step

    // The key is handled before the search is over; the next key starts it afresh.
    w.type(QStringLiteral("a"));
    QVERIFY(search.isSearching());
    QCOMPARE(w.selection(), std::make_pair(std::size_t(0), std::size_t(0)));
    QCoreApplication::processEvents(); // a few stretches
    w.type(QStringLiteral("l"));
    QTRY_VERIFY(!search.isSearching());
    QCOMPARE(w.selection(), std::make_pair(alpha, alpha + 2));

    // A change of the document stops the search: its places mean nothing after it.
    w.form.Text1->setCursorPosition(0);
    w.type(QStringLiteral("\b\bbeta"));
    QVERIFY(search.isSearching());
    w.form.Text1->setText(text + "!");
    QVERIFY(!search.isSearching());
    QTest::qWait(20);
    QVERIFY(w.selection().first != alpha + 6); // "beta" was not selected
}

QTEST_MAIN(FindAsYouTypeTest)
#include "FindAsYouTypeTest.moc"
