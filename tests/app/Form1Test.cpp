// The main window: its state at start, the menu bar, the shortcuts' precedence over the
// editor's keys, the caption, the fitting of the editor, change tracking, the busy state and
// the Edit menu with find.

#include "Form1.h"
#include "EditCommands.h"
#include "FindBar.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;

// Drives a live Form1 through key events, menu actions and direct calls, then compares the text,
// caret, status line, flags and dialog requests it is left with. Qt Test runs the private slots,
// and a slot ending in _data first fills the table whose columns the test of the same name fetches
// by name, once for each row. Each test builds its own Form1, so no document, undo history or
// caret passes from one to the next. Where a test scripts dialogs or settings, the ScriptedToolkit
// or TestHome is made before the window and so outlives it.
class Form1Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startState();
    void menuBar();
    void menuItems_data();
    void menuItems();
    void shortcutsComeBeforeTheEditor_data();
    void shortcutsComeBeforeTheEditor();
    void ctrlSSavesOrAsksForAName_data();
    void ctrlSSavesOrAsksForAName();
    void editorFitsTheClientArea_data();
    void editorFitsTheClientArea();
    void emptyClientAreaLeavesTheEditorAlone();
    void everyChangeMarksTheDocument();
    void busyLocksTheDocumentAndMenus();
    void editMenuFollowsTheEditor();
    void findSelectsOrSaysNotFound();
    void keyLayouts_data();
    void keyLayouts();
    void replaceAllIsOneUndoStep_data();
    void replaceAllIsOneUndoStep();
    void replaceReplacesTheMatchThenFindsTheNext();
    void goToLineMovesTheCaret_data();
    void goToLineMovesTheCaret();
    void altKeysPressTheFindBarButtons();
    void findBarIsWholeInTheWindowsSize_data();
    void findBarIsWholeInTheWindowsSize();
    void noTwoCommandsShareAKey();
    void statusShowsWhereTheCaretIs_data();
    void statusShowsWhereTheCaretIs();
    void typingLaysTheStatusBarOutOnlyForANewShape();
    void droppedFileOpensAsOpenDoes_data();
    void droppedFileOpensAsOpenDoes();

private:
    void showActive(Form1& form);
};

// Keyboard shortcuts act only in the active window, so tests that press keys call this first. A
// failed QVERIFY returns from this helper alone: the failure is recorded, the focus is not set,
// and the calling test goes on.
void Form1Test::showActive(Form1& form)
{
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Text1->setFocus();
}

void Form1Test::startState()
{
    Form1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Untitled - Kelvane 1.04"));
    QCOMPARE(form.Text1->text(), std::string());
    QCOMPARE(form.Text2, std::string());
    QCOMPARE(form.docChanged, false);
    QCOMPARE(form.docPath, QStringLiteral("Untitled"));
    QCOMPARE(form.saveFile->isEnabled(), false);
    QVERIFY(!form.windowIcon().isNull());
    // The count is of distinct sizes in the icon, so adding or dropping an image size changes this
    // number.
    QCOMPARE(form.windowIcon().availableSizes().size(), 6);
    // 10215 x 6600 twips at the offscreen screen's 96 dots per inch.
    QCOMPARE(form.logicalDpiX(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A twip is 1/1440 inch, so 15 twips make a pixel at 96 dpi: 10215 / 15 = 681 and 6600 / 15 =
    // 440. The size is the client area's, without the menu bar and the status bar.
    QCOMPARE(form.centralWidget()->size(), QSize(681, 440));
    // Either answer will do: the font may be marked as fixed pitch itself, or QFontInfo may report
    // that the font actually matched on this system is.
    QVERIFY(form.Text1->font().fixedPitch() || QFontInfo(form.Text1->font()).fixedPitch());
}

void Form1Test::menuBar()
{
    Form1 form;
    QStringList menus;
    for (QAction* action : form.menuBar()->actions())
        menus.append(action->menu()->objectName() + QLatin1Char(' ') + action->text());
    // Each entry is the menu's object name, a space and its caption, and the list is compared in
    // order, so moving a menu fails here as renaming one does.
    QCOMPARE(menus, strings({"mnuFile &File", "mnuEdit &Edit", "mnuView &View", "mnuAction &Action",
                             "mnuHelp &Help"}));
    QStringList action;
    for (QAction* item : form.mnuAction->actions())
        action.append(item->objectName());
    // The separator has an object name too and is counted in its place between Decrypt and
    // Scramble.
    QCOMPARE(action, strings({"mnuEncrypt", "mnuDecrypt", "sdfgsdfgdfg", "mnuScramble"}));
    QVERIFY(form.sdfgsdfgdfg->isSeparator());
}

void Form1Test::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("enabled");

    // The object name serves twice: as the row's label in the test log and as the key by which
    // menuItems looks the action up.
    auto row = [](const char* name, const char* caption, QKeySequence shortcut, bool enabled) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption) << shortcut
                            << enabled;
    };
    row("newFile", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), true);
    row("openFile", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), true);
    // The enabled column describes a fresh untitled window: with no file, no history and no
    // selection, Reload, Save, Undo, Redo, Cut and Copy start disabled.
    row("fileReload", "&Reload", QKeySequence(Qt::Key_F5), false);
    row("saveFile", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), false);
    row("saveas", "Save &As", QKeySequence(), true);
    row("filePrintPreview", "Print Pre&view...", QKeySequence(), true);
    row("filePrint", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P), true);
    row("exit", "&Exit", QKeySequence(Qt::CTRL | Qt::Key_X), true);
    row("mnuEncrypt", "&Encrypt", QKeySequence(Qt::CTRL | Qt::Key_E), true);
    row("mnuDecrypt", "&Decrypt", QKeySequence(Qt::CTRL | Qt::Key_D), true);
    row("mnuScramble", "&Scramble/Unscramble", QKeySequence(Qt::CTRL | Qt::Key_R), true);
    row("about", "&About Kelvane", QKeySequence(Qt::CTRL | Qt::Key_A), true);
    row("vweb", "&View Readme", QKeySequence(Qt::Key_F1), true);
    row("editUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), false);
    row("editRedo", "&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), false);
    // Ctrl+X belongs to Exit in this table, so Cut is reached by Shift+Delete; in the same way
    // Select All has no key because Ctrl+A opens the about box.
    row("editCut", "Cu&t", QKeySequence(Qt::SHIFT | Qt::Key_Delete), false);
    row("editCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), false);
    row("editSelectAll", "Select &All", QKeySequence(), true);
    row("editFind", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F), true);
    row("editFindNext", "Find &Next", QKeySequence(Qt::Key_F3), true);
    row("editFindPrevious", "Find Pre&vious", QKeySequence(Qt::SHIFT | Qt::Key_F3), true);
}

void Form1Test::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, enabled);

    Form1 form;
    // findChild searches the whole object tree by name, so the row holds wherever in the window
    // the action is owned. A renamed action gives null and stops at the next line.
    auto* item = form.findChild<QAction*>(name);
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    // shortcut() gives only the first key of an action; further keys are compared in keyLayouts,
    // through shortcuts().
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->isEnabled(), enabled);
}

void Form1Test::shortcutsComeBeforeTheEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("inFindBar");     // pressed in the find bar's line, not the editor
    QTest::addColumn<QString>("modalTitle"); // the modal window the key opens, or none
    QTest::addColumn<bool>("windowCloses");

    const QString about = QStringLiteral("About Kelvane");
    QTest::newRow("Ctrl+A opens the about box") << int(Qt::Key_A) << false << about << false;
    // No modal title is expected, since the document is marked unchanged before the key and Exit
    // closes without a prompt.
    QTest::newRow("Ctrl+X is Exit, not Cut") << int(Qt::Key_X) << false << QString() << true;
    QTest::newRow("find bar: Ctrl+A opens the about box")
        << int(Qt::Key_A) << true << about << false;
    QTest::newRow("find bar: Ctrl+X is Exit") << int(Qt::Key_X) << true << QString() << true;
    QTest::newRow("find bar: Ctrl+E is Encrypt")
        << int(Qt::Key_E) << true << QStringLiteral("Kelvane - Advanced Encryption") << false;
}

void Form1Test::shortcutsComeBeforeTheEditor()
{
    QFETCH(int, key);
    QFETCH(bool, inFindBar);
    QFETCH(QString, modalTitle);
    QFETCH(bool, windowCloses);

    ScriptedToolkit toolkit;
    Form1 form;
    showActive(form);
    QTest::keyClicks(form.Text1, QStringLiteral("typed"));
    // With everything selected, an editor that took Ctrl+X for itself would cut "typed". The
    // unchanged text at the end therefore shows that the menu's shortcut came first.
    form.Text1->selectAll();
    QLineEdit* field = form.editCommands().findBar().findText;
    QWidget* target = form.Text1;
    if (inFindBar) {
        form.editCommands().editFind->trigger();
        QTest::keyClicks(field, QStringLiteral("needle"));
        target = field;
    }
    form.docChanged = false; // so that Exit has nothing to ask
    QString seenTitle;
    // seenTitle stays empty if no modal window comes up, which is what the Exit rows expect. The
    // watcher must exist before the key is pressed, because a modal window can keep keyClick from
    // returning until it is closed.
    ModalWatcher watcher([&](QWidget* modal) { seenTitle = modal->windowTitle(); });
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);

    QCOMPARE(seenTitle, modalTitle);
    QCOMPARE(form.isVisible(), !windowCloses);
    QCOMPARE(form.Text1->text(), std::string("typed")); // nothing was cut or replaced
    QCOMPARE(field->text(), inFindBar ? QStringLiteral("needle") : QString());
    // A line edit's own Ctrl+A would select "needle", so an unselected field shows that the key
    // went to the menu instead. In the editor rows the field is empty and this holds by itself.
    QCOMPARE(field->hasSelectedText(), false);
}

void Form1Test::ctrlSSavesOrAsksForAName_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<int>("saveDialogs");
    QTest::newRow("untitled: Save As") << false << 1;
    QTest::newRow("a file: Save, no dialog") << true << 0;
}

void Form1Test::ctrlSSavesOrAsksForAName()
{
    QFETCH(bool, withFile);
    QFETCH(int, saveDialogs);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.txt"));
    // The file exists in both rows. Without opening it, Save As replaces "old" by "draft"; after
    // opening it, the typed text joins what was read.
    writeAll(path, "old");
    ScriptedToolkit toolkit;
    Form1 form;
    showActive(form);
    if (withFile) {
        toolkit.chooseFile(path);
        form.openFile->trigger();
        // Forgets the request made by Open, so that the counts below see only what Ctrl+S asks
        // for.
        toolkit.clear();
    } else {
        toolkit.chooseFile(path);
    }
    // After opening, the caret is at the start, so the keys go in front of the file's text:
    // "draft" + "old" gives "draftold".
    QTest::keyClicks(form.Text1, QStringLiteral("draft"));
    QTest::keyClick(form.Text1, Qt::Key_S, Qt::ControlModifier);
    int asked = 0;
    // Only save dialogs with this title are counted; each match adds 1 and any other request adds
    // 0.
    for (const ScriptedToolkit::Request& request : toolkit.requests())
        asked += request.kind == ScriptedToolkit::Kind::SaveFile &&
                 request.file.title == QStringLiteral("Save File As");
    QCOMPARE(asked, saveDialogs);
    QCOMPARE(readAll(path), withFile ? QByteArray("draftold") : QByteArray("draft"));
    QCOMPARE(form.docChanged, false);
    QCOMPARE(form.docPath, path);

    form.setBusy(true); // while a command runs, Ctrl+S does nothing
    QTest::keyClick(form.Text1, Qt::Key_S, Qt::ControlModifier);
    // This compares all requests, not only save dialogs: 1 for the untitled row and 0 for the file
    // row, so a dialog of any kind opened while busy would show.
    QCOMPARE(toolkit.requests().size(), saveDialogs);
}

void Form1Test::editorFitsTheClientArea_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("small") << QSize(200, 150);
    QTest::newRow("wide") << QSize(1200, 300);
    QTest::newRow("tall") << QSize(320, 900);
}

void Form1Test::editorFitsTheClientArea()
{
    QFETCH(QSize, windowSize);
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(windowSize);
    // The new size may take effect only after events have run, so it is waited for before the
    // client area is read.
    QTRY_COMPARE(form.size(), windowSize);
    // 5 twips is a third of a pixel at 96 dpi; the editor keeps inside, at (0, 0).
    const QSize client = form.centralWidget()->size();
    // The expected size comes from the client area and not from windowSize, because the menu bar
    // and status bar take part of the window's height.
    QCOMPARE(form.Text1->geometry(), QRect(0, 0, client.width() - 1, client.height() - 1));
}

void Form1Test::emptyClientAreaLeavesTheEditorAlone()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Kept as the reference: while either side of the client area is 0, the editor must hold this
    // geometry and not be shrunk to nothing or to a negative size.
    const QRect fitted = form.Text1->geometry();
    form.showMinimized();
    // The client area is resized by hand, so the test does not depend on what the platform does
    // with a minimised window.
    form.centralWidget()->resize(0, 300); // what a minimised window's client area reports
    QCOMPARE(form.Text1->geometry(), fitted);
    form.centralWidget()->resize(300, 0);
    QCOMPARE(form.Text1->geometry(), fitted);
    // Fitting resumes once both sides are above zero: 300 x 200 gives an editor of 299 x 199.
    form.centralWidget()->resize(300, 200);
    QCOMPARE(form.Text1->geometry(), QRect(0, 0, 299, 199));
}

void Form1Test::everyChangeMarksTheDocument()
{
    Form1 form;
    // Text set by the program counts as a change just as typing does, so a command that rewrites
    // the document marks it without a step of its own.
    form.Text1->setText("from a transform");
    QCOMPARE(form.docChanged, true);

    form.docChanged = false;
    form.show();
    form.Text1->setFocus();
    // The letter is typed and taken out again, so the text ends as it began and only the flag
    // tells that something happened.
    QTest::keyClick(form.Text1, Qt::Key_Z);
    QTest::keyClick(form.Text1, Qt::Key_Backspace);
    QCOMPARE(form.Text1->text(), std::string("from a transform"));
    QCOMPARE(form.docChanged, true); // never compared with the saved text
}

void Form1Test::busyLocksTheDocumentAndMenus()
{
    ScriptedToolkit toolkit; // any dialog opened while busy fails the test
    Form1 form;
    showActive(form);
    // Save is disabled in a fresh window. Enabling it here lets the end of the test see that
    // leaving the busy state brings back the state from before it.
    form.saveFile->setEnabled(true);
    form.setBusy(true);
    QVERIFY(form.Text1->isReadOnly());
    // Both levels are checked, because a shortcut belongs to the item itself and would still fire
    // if only the menu above it were disabled. Separators are let through.
    for (QAction* top : form.menuBar()->actions()) {
        QVERIFY2(!top->isEnabled(), qPrintable(top->menu()->objectName()));
        for (QAction* action : top->menu()->actions())
            QVERIFY2(action->isSeparator() || !action->isEnabled(),
                     qPrintable(action->objectName()));
    }
    // Ctrl+O would ask for a file if its shortcut still worked, and the plain "x" would appear if
    // the editor were not read-only.
    QTest::keyClick(form.Text1, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClicks(form.Text1, QStringLiteral("x"));
    QCOMPARE(form.Text1->text(), std::string());
    // close() returns false when the window refuses the close event.
    QVERIFY(!form.close()); // a running command is not cut off
    QVERIFY(form.isVisible());

    form.setBusy(false);
    QVERIFY(!form.Text1->isReadOnly());
    QCOMPARE(form.saveFile->isEnabled(), true);
    QCOMPARE(form.newFile->isEnabled(), true);
    // Undo must stay off after the busy state, since nothing was typed: the items return to their
    // own states and are not all switched on.
    QCOMPARE(form.editCommands().editUndo->isEnabled(), false);
    QCOMPARE(toolkit.requests().size(), 0);
}

void Form1Test::editMenuFollowsTheEditor()
{
    ScriptedToolkit toolkit;
    Form1 form;
    showActive(form);
    EditCommands& edit = form.editCommands();
    QCOMPARE(edit.editUndo->isEnabled(), false);
    QTest::keyClicks(form.Text1, QStringLiteral("abc"));
    QCOMPARE(edit.editUndo->isEnabled(), true);
    QCOMPARE(edit.editCopy->isEnabled(), false);
    // Cut and Copy follow the selection, so they become enabled here without any change to the
    // text.
    edit.editSelectAll->trigger();
    QCOMPARE(edit.editCopy->isEnabled(), true);
    QCOMPARE(edit.editCut->isEnabled(), true);
    edit.editCut->trigger();
    QCOMPARE(form.Text1->text(), std::string());
    QCOMPARE(edit.editPaste->isEnabled(), true);
    // The clipboard holds "abc" from the cut above. The paste is one undo step, so a single Ctrl+Z
    // then empties the document and makes Redo available.
    QTest::keyClick(form.Text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.Text1->text(), std::string("abc"));
    QTest::keyClick(form.Text1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.Text1->text(), std::string());
    QCOMPARE(edit.editRedo->isEnabled(), true);

    // A changed document would bring up the save-changes prompt on New, and no answer has been
    // queued for it.
    form.docChanged = false;
    form.newFile->trigger(); // New forgets what could be undone
    QCOMPARE(edit.editUndo->isEnabled(), false);
    QCOMPARE(edit.editRedo->isEnabled(), false);
}

void Form1Test::findSelectsOrSaysNotFound()
{
    Form1 form;
    showActive(form);
    form.Text1->setText("one Two two");
    form.Text1->setCursorPosition(0);
    QTest::keyClick(form.Text1, Qt::Key_F, Qt::ControlModifier);
    FindBar& bar = form.editCommands().findBar();
    QVERIFY(bar.isVisible());
    // The text is found as it is typed; Return finds the next.
    QTest::keyClicks(bar.findText, QStringLiteral("two"));
    QCOMPARE(form.Text1->selectedText(), std::string("Two"));
    // The matches lie at 4 to 7 ("Two") and 8 to 11 ("two"). Typing selects the first; Return goes
    // on to the second, which leaves the caret at 11.
    QTest::keyClick(bar.findText, Qt::Key_Return);
    QCOMPARE(form.Text1->cursorPosition(), std::size_t(11));
    bar.setCaseSensitive(true);
    // Going back with case matched, "Two" no longer fits, so the search wraps round and lands on
    // the same "two", with the caret again at 11. The key is sent to the editor, as find commands
    // work from there too.
    QTest::keyClick(form.Text1, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(form.Text1->cursorPosition(), std::size_t(11));
    QCOMPARE(form.Text1->selectedText(), std::string("two"));
    bar.setNeedle(QStringLiteral("three"));
    QTest::keyClick(form.Text1, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("\"three\" was not found."));
    // A failed search leaves the selection where it was.
    QCOMPARE(form.Text1->selectedText(), std::string("two"));
}

void Form1Test::keyLayouts_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("note"); // a part of the status line's note, or none
    QTest::newRow("no settings: the menus' keys") << QByteArray() << false << QString();
    QTest::newRow("standard") << QByteArray(
                                     "[General]\nfallbackPassword=x\n[Keys]\nlayout=standard\n")
                              << true << QString();
    QTest::newRow("unknown layout: the menus' keys, with a note")
        << QByteArray("[Keys]\nlayout=emacs\n") << false << QStringLiteral("\"emacs\"");
}

void Form1Test::keyLayouts()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, standard);
    QFETCH(QString, note);
    // Must come before the window, which takes its key layout from these settings while it is
    // built.
    const TestHome home(settings);
    ScriptedToolkit toolkit;
    Form1 form;
    EditCommands& edit = form.editCommands();
    // Gives both branches of the conditionals below the same type, so that a key can stand
    // opposite the empty QKeySequence of an action without one.
    const auto key = [](QKeyCombination combination) { return QKeySequence(combination); };
    using Keys = QList<QKeySequence>;
    // shortcuts() is compared in order, so with the standard layout Ctrl+Q must come first and
    // Ctrl+W second.
    const Keys exitKeys = standard ? Keys{key(Qt::CTRL | Qt::Key_Q), key(Qt::CTRL | Qt::Key_W)}
                                   : Keys{key(Qt::CTRL | Qt::Key_X)};
    QCOMPARE(form.exit->shortcuts(), exitKeys);
    QCOMPARE(form.saveas->shortcut(),
             standard ? key(Qt::CTRL | Qt::SHIFT | Qt::Key_S) : QKeySequence());
    QCOMPARE(form.about->shortcut(), standard ? QKeySequence() : key(Qt::CTRL | Qt::Key_A));
    QCOMPARE(edit.editCut->shortcut(),
             standard ? key(Qt::CTRL | Qt::Key_X) : key(Qt::SHIFT | Qt::Key_Delete));
    QCOMPARE(edit.editSelectAll->shortcut(), standard ? key(Qt::CTRL | Qt::Key_A) : QKeySequence());
    if (note.isEmpty())
        QCOMPARE(form.statusBar()->currentMessage(), QString());
    else
        QVERIFY2(form.statusBar()->currentMessage().contains(note),
                 qPrintable(form.statusBar()->currentMessage()));
    // The rest presses keys that only the standard layout assigns this way; with the menus' own
    // keys, Ctrl+A and Ctrl+X are covered by shortcutsComeBeforeTheEditor.
    if (!standard)
        return;

    // The keys do what they say in the editor: select everything, cut it, and nothing opens.
    showActive(form);
    QTest::keyClicks(form.Text1, QStringLiteral("typed"));
    ModalWatcher watcher;
    QTest::keyClick(form.Text1, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(form.Text1->selectedText(), std::string("typed"));
    QTest::keyClick(form.Text1, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(form.Text1->text(), std::string());
    // A count of 0 shows that Ctrl+A no longer reached the about box, and the visible window shows
    // that Ctrl+X did not exit.
    QCOMPARE(watcher.seen(), 0);
    QVERIFY(form.isVisible());

    // Ctrl+Shift+S asks for a name; Ctrl+W closes the window after the save-changes prompt.
    toolkit.cancelFile();
    QTest::keyClick(form.Text1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(toolkit.requests().size(), 1);
    QCOMPARE(toolkit.requests().first().file.title, QStringLiteral("Save File As"));
    // Typing and cutting left the document marked as changed although it is empty again, so
    // closing has to ask. Cancel keeps the window open; the No queued next lets it close.
    toolkit.answer(Toolkit::Button::Cancel);
    QTest::keyClick(form.Text1, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(form.isVisible());
    toolkit.answer(Toolkit::Button::No);
    QTest::keyClick(form.Text1, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!form.isVisible());
    // Both queued answers must have been used, one for each Ctrl+W.
    QCOMPARE(toolkit.pendingAnswers(), 0);
    QCOMPARE(toolkit.messageTexts(), strings({"Save the Changes Made to Untitled ?",
                                              "Save the Changes Made to Untitled ?"}));
}

void Form1Test::replaceAllIsOneUndoStep_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qulonglong>("count");
    QTest::newRow("ignoring case")
        << false << QStringLiteral("dog") << QStringLiteral("dog dog, dog.\r\ndog") << 4ull;
    // Only the "cat" at 0 and the one at 9 match exactly, hence 2; ignoring case adds "Cat" and
    // "CAT" for 4.
    QTest::newRow("matching case")
        << true << QStringLiteral("dog") << QStringLiteral("dog Cat, dog.\r\nCAT") << 2ull;
    QTest::newRow("by nothing") << false << QString() << QStringLiteral(" , .\r\n") << 4ull;
    // The replacement contains the needle. The count must stay at 4 and each result be "cats", so
    // replaced text is not searched again.
    QTest::newRow("by a longer text holding it")
        << false << QStringLiteral("cats") << QStringLiteral("cats cats, cats.\r\ncats") << 4ull;
}

void Form1Test::replaceAllIsOneUndoStep()
{
    QFETCH(bool, caseSensitive);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(qulonglong, count);
    Form1 form;
    showActive(form);
    const std::string before = "cat Cat, cat.\r\nCAT";
    form.Text1->setText(before);
    // Drops the step made by setText. After one undo() nothing may be left to undo, and that
    // proves the whole replacement was a single step.
    form.Text1->clearUndoHistory();
    EditCommands& edit = form.editCommands();
    edit.editReplace->trigger();
    FindBar& bar = edit.findBar();
    QVERIFY(bar.replaceAll->isVisible());
    bar.setNeedle(QStringLiteral("cat"));
    bar.setReplacement(replacement);
    bar.setCaseSensitive(caseSensitive);
    QCOMPARE(edit.replaceEverywhere(), std::size_t(count));
    QCOMPARE(QString::fromStdString(form.Text1->text()), expected);
    // By the time replaceEverywhere returns, the editor takes typing again and the menus are
    // enabled.
    QVERIFY(!form.Text1->isReadOnly());
    QVERIFY(form.newFile->isEnabled());
    form.Text1->undo();
    QCOMPARE(form.Text1->text(), before);
    QCOMPARE(form.Text1->isUndoAvailable(), false);
}

void Form1Test::replaceReplacesTheMatchThenFindsTheNext()
{
    Form1 form;
    showActive(form);
    form.Text1->setText("one two one two");
    form.Text1->setCursorPosition(0);
    EditCommands& edit = form.editCommands();
    FindBar& bar = edit.findBar();
    QTest::keyClick(form.Text1, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(bar.isVisible());
    QVERIFY(bar.replaceAll->isVisible());
    bar.setNeedle(QStringLiteral("two"));
    bar.setReplacement(QStringLiteral("2"));
    // The first press finds, since nothing is selected; each further one replaces and finds on.
    bar.replaceOne->trigger();
    QCOMPARE(form.Text1->text(), std::string("one two one two"));
    QCOMPARE(form.Text1->selectedText(), std::string("two"));
    // Replaces the match at 4 to 7 by "2", which shortens the text by two bytes: the second "two"
    // moves from 12 to 10, so the caret ends at 13 and not at 15.
    bar.replaceOne->trigger();
    QCOMPARE(form.Text1->text(), std::string("one 2 one two"));
    QCOMPARE(form.Text1->selectedText(), std::string("two"));
    QCOMPARE(form.Text1->cursorPosition(), std::size_t(13));
    bar.replaceOne->trigger();
    QCOMPARE(form.Text1->text(), std::string("one 2 one 2"));
    // Nothing is left to replace after the third press, so this one only searches and reports the
    // failure.
    bar.replaceOne->trigger();
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("\"two\" was not found."));
    // Find alone shows the bar without the replace line.
    form.editCommands().editFind->trigger();
    QVERIFY(!bar.replaceAll->isVisible());
}

void Form1Test::goToLineMovesTheCaret_data()
{
    QTest::addColumn<int>("line"); // from 0
    QTest::addColumn<std::size_t>("position");
    QTest::newRow("first") << 0 << std::size_t(0);
    // Each line break takes two bytes: "abc" covers 0 to 2 and its break 3 and 4, so the empty
    // line starts at 5 and the last one at 7.
    QTest::newRow("empty line") << 1 << std::size_t(5);
    QTest::newRow("last") << 2 << std::size_t(7);
    // A line number beyond the end goes to the start of the last line, at 7, and not to the end of
    // the text at 10.
    QTest::newRow("past the last") << 9 << std::size_t(7);
}

void Form1Test::goToLineMovesTheCaret()
{
    QFETCH(int, line);
    QFETCH(std::size_t, position);
    Form1 form;
    form.Text1->setText("abc\r\n\r\nxyz");
    form.editCommands().goToLine(static_cast<std::size_t>(line));
    QCOMPARE(form.Text1->cursorPosition(), position);
}

void Form1Test::altKeysPressTheFindBarButtons()
{
    Form1 form;
    showActive(form);
    form.Text1->setText("ab ab ab");
    form.Text1->setCursorPosition(0);
    QTest::keyClick(form.Text1, Qt::Key_F, Qt::ControlModifier);
    FindBar& bar = form.editCommands().findBar();
    QTest::keyClicks(bar.findText, QStringLiteral("ab")); // found as it is typed
    QCOMPARE(form.Text1->cursorPosition(), std::size_t(2));
    // The matches end at 2, 5 and 8. Typing stops at the first, Alt+N goes forward twice, and
    // Alt+P comes back from 8 to 5.
    QTest::keyClick(bar.findText, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(form.Text1->cursorPosition(), std::size_t(5));
    QTest::keyClick(bar.findText, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(form.Text1->cursorPosition(), std::size_t(8));
    QTest::keyClick(bar.findText, Qt::Key_P, Qt::AltModifier);
    QCOMPARE(form.Text1->cursorPosition(), std::size_t(5));
    // The letters pressed with Alt must act on the buttons and not be typed into the line.
    QCOMPARE(bar.needle(), QStringLiteral("ab"));
}

void Form1Test::findBarIsWholeInTheWindowsSize_data()
{
    // A width of 0 is the window's first size; 360 pixels a window beside another on a small
    // screen.
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("width");
    QTest::newRow("Find") << false << 0;
    QTest::newRow("Replace") << true << 0;
    QTest::newRow("Find, narrow") << false << 360;
    QTest::newRow("Replace, narrow") << true << 360;
}

// Replace squeezed both text lines to a few characters and put Replace All and Close behind
// the bar's extension button in the window's first size; in a narrow window the items were
// squeezed over each other.
void Form1Test::findBarIsWholeInTheWindowsSize()
{
    QFETCH(bool, replace);
    QFETCH(int, width);
    Form1 form;
    showActive(form);
    // Returns a description of each item that is cut short, so a failure prints them all in one
    // message instead of stopping at the first.
    const QStringList cut = findBarItemsCutShort(form, replace, width);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void Form1Test::noTwoCommandsShareAKey()
{
    // Every shortcut of the window's menus and of the find bar does one thing only.
    Form1 form;
    // The search is recursive, so it takes in actions of the find bar as well as those in the
    // menus.
    QList<QAction*> actions = form.findChildren<QAction*>();
    QMap<QKeySequence, QString> seen;
    for (QAction* action : actions) {
        if (!action->isEnabled())
            continue; // Save and the Ctrl+S of an untitled document take turns
        // Looks at all keys of an action and not just its first, since a second key can clash as
        // well.
        for (const QKeySequence& key : action->shortcuts()) {
            if (seen.contains(key))
                QFAIL(qPrintable(QStringLiteral("%1 is on %2 and on %3")
                                     .arg(key.toString(), seen.value(key), action->text())));
            seen.insert(key, action->text());
        }
    }
    // The loop would also pass if it found no actions at all; these two keys must have been seen
    // for its result to mean anything.
    QVERIFY(seen.contains(QKeySequence(Qt::CTRL | Qt::Key_G)));
    QVERIFY(seen.contains(QKeySequence(Qt::CTRL | Qt::Key_H)));
}

void Form1Test::statusShowsWhereTheCaretIs_data()
{
    QTest::addColumn<std::size_t>("cursor");
    QTest::addColumn<std::size_t>("anchor");
    QTest::addColumn<QString>("shown");
    // "ab\tc\r\n\r\nxyz": a tab, a break, an empty line.
    QTest::newRow("start") << std::size_t(0) << std::size_t(0)
                           << QStringLiteral("Line 1, Column 1, Byte 0");
    // Tab stops are 8 columns apart: "ab" fills columns 1 and 2, and the tab carries the caret to
    // column 9, though it is a single byte and the offset is only 3.
    QTest::newRow("after a tab") << std::size_t(3) << std::size_t(3)
                                 << QStringLiteral("Line 1, Column 9, Byte 3");
    QTest::newRow("empty line") << std::size_t(6) << std::size_t(6)
                                << QStringLiteral("Line 2, Column 1, Byte 6");
    QTest::newRow("one byte selected")
        << std::size_t(9) << std::size_t(8)
        << QStringLiteral("Line 3, Column 2, Byte 9, 1 byte selected");
    // The place shown is the cursor's and not the start or end of the selection; the size is the
    // distance between the two, 11 - 1 = 10.
    QTest::newRow("selected backwards")
        << std::size_t(1) << std::size_t(11)
        << QStringLiteral("Line 1, Column 2, Byte 1, 10 bytes selected");
}

void Form1Test::statusShowsWhereTheCaretIs()
{
    QFETCH(std::size_t, cursor);
    QFETCH(std::size_t, anchor);
    QFETCH(QString, shown);
    Form1 form;
    showActive(form);
    form.Text1->setText("ab\tc\r\n\r\nxyz");
    auto* status = form.statusBar()->findChild<QLabel*>(QStringLiteral("caretStatus"));
    QVERIFY(status);
    form.Text1->setCursorPosition(anchor);
    // The second argument keeps the anchor set on the line above, so the two calls together select
    // from anchor to cursor in either direction.
    form.Text1->setCursorPosition(cursor, true);
    QCOMPARE(status->text(), shown);
    QVERIFY(status->isVisible());
    // A longer text changes the label's size hint at once but its width only when the posted
    // layout has run, so events are handled before the two are compared.
    QCoreApplication::processEvents();
    QVERIFY(status->width() >= status->sizeHint().width()); // shown whole
}

namespace {

// Counts the requests to lay a widget out again.
class LayoutRequests : public QObject {
public:
    // Only watches the widget and does not own it. In the test the counter is declared after the
    // form, so it is destroyed first.
    explicit LayoutRequests(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::LayoutRequest;
        // Returning false passes the event on, so the widget is still laid out and counting does
        // not change what is measured.
        return false;
    }
};

} // namespace

void Form1Test::typingLaysTheStatusBarOutOnlyForANewShape()
{
    // A laid out status bar is repainted whole; a keystroke that changes only the caret's
    // digits repaints the caret's place alone.
    Form1 form;
    showActive(form);
    form.Text1->setText("12345678");
    // Starting at 3, five keys bring the caret to 8. Column goes from 4 to 9 and Byte from 3 to 8,
    // each one digit wide throughout, so the text keeps its shape.
    form.Text1->setCursorPosition(3);
    auto* status = form.statusBar()->findChild<QLabel*>(QStringLiteral("caretStatus"));
    QVERIFY(status);
    // Lets the layout caused by showing the window and setting the text finish before counting
    // starts; otherwise it would be counted as the typing's.
    QCoreApplication::processEvents();
    LayoutRequests requests(*form.statusBar());
    for (int i = 0; i < 5; ++i) {
        QTest::keyClicks(form.Text1, QStringLiteral("9"));
        QCoreApplication::processEvents();
    }
    QCOMPARE(status->text(), QStringLiteral("Line 1, Column 9, Byte 8"));
    QCOMPARE(requests.count, 0);
    // A digit more, or a selection, takes more room: laid out again, and shown whole.
    QTest::keyClicks(form.Text1, QStringLiteral("9"));
    QCOMPARE(status->text(), QStringLiteral("Line 1, Column 10, Byte 9"));
    QCoreApplication::processEvents();
    QVERIFY(status->width() >= status->sizeHint().width());
    // Moves the caret to the start but keeps the anchor at 9, so the status gains its selection
    // part and needs more room.
    form.Text1->setCursorPosition(0, true);
    QCoreApplication::processEvents();
    QVERIFY(status->width() >= status->sizeHint().width());
    // Only asks that some layout took place: how many requests Qt posts for one change is not
    // fixed here.
    QVERIFY(requests.count > 0);
}

void Form1Test::droppedFileOpensAsOpenDoes_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("answers"); // to the save-changes prompt
    QTest::addColumn<bool>("opened");
    QTest::newRow("clean document") << false << false << QStringList() << true;
    QTest::newRow("changed, No") << true << false << strings({"No"}) << true;
    QTest::newRow("changed, Cancel") << true << false << strings({"Cancel"}) << false;
    QTest::newRow("while a command runs") << false << true << QStringList() << false;
}

void Form1Test::droppedFileOpensAsOpenDoes()
{
    QFETCH(bool, changed);
    QFETCH(bool, busy);
    QFETCH(QStringList, answers);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dropped.txt"));
    writeAll(path, awkwardBytes());
    ScriptedToolkit toolkit;
    // The answers are queued before anything can ask, in the order in which the prompts will take
    // them.
    for (const QString& answer : answers)
        toolkit.answer(answer == QStringLiteral("No") ? Toolkit::Button::No
                                                      : Toolkit::Button::Cancel);
    Form1 form;
    showActive(form);
    if (changed)
        form.Text1->setText("draft");
    form.setBusy(busy);

    // The file falls on the editor, which leaves it to the window.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The path is offered as text too, as file managers do. An editor that accepted the text would
    // insert the path, and the comparison of the document below would show it.
    mime.setText(path);
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The viewport is the widget that receives drag and drop events in a scrolling editor, so
    // sending them there follows the way of a real drop.
    QApplication::sendEvent(form.Text1->viewport(), &enter);
    QCOMPARE(enter.isAccepted(), !busy);
    // Sent even if the drag was refused, so the busy row also shows that a drop by itself opens
    // nothing.
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Text1->viewport(), &drop);
    // Delivers whatever the drop has posted for later, so that an opening put off until after the
    // event is done before the checks.
    QCoreApplication::sendPostedEvents();

    // One request for each queued answer: the save-changes prompt appears only for a changed
    // document, and neither the clean nor the busy row may ask anything.
    QCOMPARE(toolkit.requests().size(), int(answers.size()));
    QCOMPARE(form.docPath, opened ? path : Form1::untitled);
    const std::string before = changed ? "draft" : "";
    QCOMPARE(form.Text1->text(), opened ? awkwardBytes().toStdString() : before);
    // Of the four rows only "changed, Cancel" stays marked: it was changed and nothing replaced
    // it. Opening a file clears the mark, and the busy row was never changed.
    QCOMPARE(form.docChanged, !opened && changed);
}

QTEST_MAIN(Form1Test)
#include "Form1Test.moc"
