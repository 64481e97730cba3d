// The status bar's mark of unsaved changes and its notes: the mark shows from the first change
// to the next New, Open, Save, Save As or Reload, while the caption stays as it is; a note goes
// at the next change of the document or after its time, and the mark and the caret's place stay.

#include "EditCommands.h"
#include "FindBar.h"
#include "Form1.h"
#include "ModifiedMark.h"
#include "ScriptedToolkit.h"
#include "StatusNotes.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;
using Button = Toolkit::Button;

class StatusBarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void markShowsUnsavedChanges_data();
    void markShowsUnsavedChanges();
    void noteGoesAtTheNextChange();
    void noteOfTheChangeItselfStays();
    void noteGoesAfterItsTime();
    void notFoundIsWholeBesideASelection();
    void refusalNamesUtf8Whole_data();
    void refusalNamesUtf8Whole();
};

namespace {

ModifiedMark* markOf(Form1& form)
{
    return form.statusBar()->findChild<ModifiedMark*>(QStringLiteral("modifiedMark"));
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

void StatusBarTest::markShowsUnsavedChanges_data()
{
    QTest::addColumn<QString>("command"); // what clears the mark after the change
    QTest::addColumn<QList<Button>>("answers");
    const QList<Button> none;
    QTest::newRow("Save") << QStringLiteral("saveFile") << none;
    QTest::newRow("Save As") << QStringLiteral("saveas") << none;
    QTest::newRow("Open, No at the prompt") << QStringLiteral("openFile") << QList{Button::No};
    QTest::newRow("New, No at the prompt") << QStringLiteral("newFile") << QList{Button::No};
    QTest::newRow("Reload, No at the prompt") << QStringLiteral("fileReload") << QList{Button::No};
}

void StatusBarTest::markShowsUnsavedChanges()
{
    QFETCH(QString, command);
    QFETCH(QList<Button>, answers);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("letter.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    writeAll(path, "Dear Bob");
    writeAll(other, "other");
    ScriptedToolkit toolkit;
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModifiedMark* mark = markOf(form);
    QVERIFY(mark);
    QVERIFY(!mark->isVisible());

    toolkit.chooseFile(path);
    form.openFile->trigger();
    QVERIFY(!mark->isVisible());
    const QString caption = form.windowTitle();
    form.Text1->setFocus();
    QTest::keyClicks(form.Text1, QStringLiteral("x"));
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), QStringLiteral("Modified"));
    QCOMPARE(accessibleName(mark), QStringLiteral("Modified"));
    QCOMPARE(form.windowTitle(), caption); // the caption never shows it

    for (Button answer : answers)
        toolkit.answer(answer);
    if (command == QStringLiteral("saveas"))
        toolkit.chooseFile(dir.filePath(QStringLiteral("copy.txt")));
    if (command == QStringLiteral("openFile"))
        toolkit.chooseFile(other);
    form.findChild<QAction*>(command)->trigger();
    QCOMPARE(toolkit.pendingAnswers(), 0);
    QCOMPARE(form.docChanged, false);
    QVERIFY(!mark->isVisible());
    // An undo back past the command is a change again.
    if (form.Text1->isUndoAvailable()) {
        form.Text1->undo();
        QVERIFY(mark->isVisible());
    }
}

void StatusBarTest::noteGoesAtTheNextChange()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Text1->setText("one two");
    form.Text1->setFocus();
    form.editCommands().findBar().setNeedle(QStringLiteral("three"));
    form.editCommands().editFindNext->trigger();
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("\"three\" was not found."));
    QCoreApplication::processEvents();
    // Moving the caret is no change; typing is.
    QTest::keyClick(form.Text1, Qt::Key_End);
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("\"three\" was not found."));
    QTest::keyClicks(form.Text1, QStringLiteral("!"));
    QCOMPARE(form.statusBar()->currentMessage(), QString());
    // The caret's place and the mark are no notes.
    auto* caret = form.statusBar()->findChild<QLabel*>(QStringLiteral("caretStatus"));
    QVERIFY(caret && caret->isVisible());
    QVERIFY(markOf(form)->isVisible());
}

void StatusBarTest::noteOfTheChangeItselfStays()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A command that says what it did as it changes the document (Open's note that the file
    // grew while it was read) keeps its note; the next change takes it away.
    form.statusBar()->showMessage(QStringLiteral("what the change did"));
    form.Text1->setText("changed");
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("what the change did"));
    QCoreApplication::processEvents();
    form.Text1->setText("changed again");
    QCOMPARE(form.statusBar()->currentMessage(), QString());
}

void StatusBarTest::noteGoesAfterItsTime()
{
    Form1 form;
    auto* notes = form.findChild<StatusNotes*>();
    QVERIFY(notes);
    // Long enough to read: some seconds, more for a long note.
    const QString shortNote = QStringLiteral("\"x\" was not found.");
    QVERIFY(notes->lifetimeOf(shortNote) >= 5000);
    QVERIFY(notes->lifetimeOf(QString(300, u'x')) > notes->lifetimeOf(shortNote));

    notes->setLifetime(50, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.statusBar()->showMessage(shortNote);
    QTRY_COMPARE(form.statusBar()->currentMessage(), QString());
}

// Beside the caret's place of a selection the note lost its end ("\"not there at all in this
// document\" was not") in the window's first size: the bar cuts a note off at its first
// permanent widget.
void StatusBarTest::notFoundIsWholeBesideASelection()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Text1->setText("one two three four five six seven eight nine ten");
    form.Text1->selectAll();
    const QString needle = QStringLiteral("not there at all in this document, nor in any other");
    form.editCommands().findBar().setNeedle(needle);
    form.editCommands().editFindNext->trigger();
    QStatusBar& bar = *form.statusBar();
    const QString note = bar.currentMessage();
    QVERIFY2(note.startsWith(QStringLiteral("\"not")) &&
                 note.endsWith(QStringLiteral("\" was not found.")) && note.contains(QChar(0x2026)),
             qPrintable(note));
    const QString cut = noteCutShort(bar);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));

    // A text that fits is said whole.
    form.editCommands().findBar().setNeedle(QStringLiteral("eleven"));
    form.editCommands().editFindNext->trigger();
    QCOMPARE(bar.currentMessage(), QStringLiteral("\"eleven\" was not found."));
}

void StatusBarTest::refusalNamesUtf8Whole_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("typed") << QStringLiteral("typed");
    QTest::newRow("pasted") << QStringLiteral("pasted");
    QTest::newRow("replacement") << QStringLiteral("replacement");
}

// A character that Windows-1252 cannot hold is refused with a note that says where UTF-8 is;
// in the window's first size the bar cut those notes off before "View > UTF-8".
void StatusBarTest::refusalNamesUtf8Whole()
{
    QFETCH(QString, how);
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Text1->setText("one two three");
    form.viewWindows1252->trigger();
    const QString wide = QString::fromUtf8("\u65e5");
    if (how == QLatin1String("typed")) {
        QTest::sendKeyEvent(QTest::KeyAction::Click, form.Text1, Qt::Key_unknown, wide,
                            Qt::NoModifier);
    } else if (how == QLatin1String("pasted")) {
        QGuiApplication::clipboard()->setText(wide);
        form.editCommands().editPaste->trigger();
    } else {
        FindBar& find = form.editCommands().findBar();
        find.setNeedle(QStringLiteral("two"));
        find.setReplacement(wide);
        find.replaceOne->trigger();
    }
    QStatusBar& bar = *form.statusBar();
    const QString note = bar.currentMessage();
    QVERIFY2(note.contains(QStringLiteral("View > UTF-8")), qPrintable(note));
    const QString cut = noteCutShort(bar);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

QTEST_MAIN(StatusBarTest)
#include "StatusBarTest.moc"
