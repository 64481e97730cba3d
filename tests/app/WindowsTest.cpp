// The windows the main window shows: the progress window (made once, only ever hidden), the
// about box (made at every showing, destroyed on closing), the action dialogs (kept while
// hidden, made afresh after the title-bar button destroyed them) and View Readme.

#include "aboutFrm.h"
#include "adecrypt.h"
#include "aencrypt.h"
#include "Form1.h"
#include "lblEncDec.h"
#include "Readme.h"
#include "ReadmeWindow.h"
#include "scramble.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Qt only posts an event for deleteLater, and the event waits until control is back in an event
// loop, which does not happen inside a test function. Sending the DeferredDelete events for every
// receiver (nullptr) carries out the waiting deletions now, so that a check made afterwards sees
// which windows are really gone.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test builds its own Form1, so no window is carried from one test to the next through the
// form. A modal window holds up the call that shows it, so a test sets up its ModalWatcher before
// it triggers the menu item, looks at the window in the callback and reads seen() once the call
// has returned. A slot ending in _data supplies the rows, and Qt Test runs the slot of the same
// name once for each.
class WindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void progressWindowIsMadeOnceAndOnlyHidden();
    void progressBarShowsOnlyWithATotal();
    void aboutBox();
    void aboutBoxIsDestroyedOnClose();
    void aboutBoxIgnoresEscape();
    void actionDialogLifecycle_data();
    void actionDialogLifecycle();
    void readme_data();
    void readme();
    void readmeLiesBesideTheProgram();
    void readmeFoundAfterAnInstallAnywhere();
    void desktopEntryNamesTheInstalledProgram_data();
    void desktopEntryNamesTheInstalledProgram();
};

void WindowsTest::progressWindowIsMadeOnceAndOnlyHidden()
{
    Form1 form;
    // Nothing exists before the first progressWindow() call, which makes the window as a child of
    // the form. The second call must return the same address.
    QVERIFY(!form.findChild<lblEncDec*>());
    lblEncDec& progress = form.progressWindow();
    QCOMPARE(&form.progressWindow(), &progress);
    QVERIFY(progress.windowFlags().testFlag(Qt::Tool));
    QVERIFY(progress.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(progress.windowTitle(), QStringLiteral("Form2"));
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel: 3180 / 15 = 212 and 690 / 15 =
    // 46.
    QCOMPARE(progress.size(), QSize(212, 46)); // 3180 x 690 twips at 96 dpi
    QCOMPARE(progress.Label1->geometry(), QRect(8, 8, 201, 33));
    QCOMPARE(progress.text(), QStringLiteral("Encrypting........"));
    QVERIFY(progress.Label1->font().bold());
    QCOMPARE(progress.Label1->font().pointSizeF(), 14.25);

    progress.setText(QStringLiteral("Decrypting........"));
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    const QRect screen = progress.screen()->availableGeometry();
    // The tolerance of one pixel is for rounding: QRect::center() works in whole pixels, so an
    // even width or height has no exact middle.
    QVERIFY(qAbs(progress.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(progress.frameGeometry().center().y() - screen.center().y()) <= 1);
    progress.hide();
    progress.hide(); // hiding a hidden window does nothing
    flushDeletes();
    // Still one child after two hides and the delivery of waiting deletions, so hiding neither
    // destroys the window nor makes another. The changed text is kept as well.
    QCOMPARE(form.findChildren<lblEncDec*>().size(), 1);
    QCOMPARE(form.progressWindow().text(), QStringLiteral("Decrypting........"));
}

void WindowsTest::progressBarShowsOnlyWithATotal()
{
    Form1 form;
    lblEncDec& progress = form.progressWindow();
    auto* bar = progress.findChild<QProgressBar*>();
    QVERIFY(bar);
    // Before a total is known the bar exists but is hidden. isHidden() reports the bar's own
    // state, so it works although the progress window is never shown here.
    QVERIFY(bar->isHidden());
    progress.setProgress(3'000'000'000LL, 12'000'000'000LL); // past what an int holds
    QVERIFY(!bar->isHidden());
    // QProgressBar counts in int, so the 64-bit amounts cannot be passed on as they are. The test
    // therefore compares the filled share and leaves the bar's range open: 3,000,000,000 of
    // 12,000,000,000 is 0.25.
    QCOMPARE(double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum()), 0.25);
    QVERIFY(progress.height() > 46);
    QVERIFY(bar->geometry().top() >= progress.Label1->geometry().bottom());
    // QRect::bottom() is the last row inside the rectangle, so a bar that fits completely has a
    // bottom below the window's height.
    QVERIFY(bar->geometry().bottom() < progress.height());
    // A total of 0 means that the extent is unknown: the bar goes and the window returns to its
    // first size.
    progress.setProgress(0, 0);
    QVERIFY(bar->isHidden());
    QCOMPARE(progress.size(), QSize(212, 46));
}

void WindowsTest::aboutBox()
{
    ScriptedToolkit toolkit;
    Form1 form;
    form.show();
    // Text and change mark are set to known values here and compared after the box has closed, to
    // show that the about box touches neither.
    form.Text1->setText("kept");
    form.docChanged = false;
    QPointer<aboutFrm> box;
    // A failing QVERIFY or QCOMPARE in the callback returns from the callback only. The failure is
    // still recorded, and the seen() check below catches the case where the callback never ran.
    ModalWatcher watcher([&](QWidget* modal) {
        box = qobject_cast<aboutFrm*>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("About Kelvane"));
        QCOMPARE(box->Label1->text(), QStringLiteral("Kelvane v1.04"));
        QCOMPARE(box->Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(box->Label1->font().bold());
        QCOMPARE(box->Label2->text(), QStringLiteral("The Kelvane developers"));
        // The contact line points to the help, which the Help menu gives under that key.
        QCOMPARE(box->Label3->text(), QStringLiteral("Help: View Readme (F1)"));
        QCOMPARE(form.vweb->text(), QStringLiteral("&View Readme"));
        QCOMPARE(form.vweb->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(box->Label4->text().contains(QStringLiteral("2026")));
        QVERIFY(box->Label4->wordWrap());
        QCOMPARE(box->Picture2->pixmap().size(), QSize(164, 84));
        QCOMPARE(box->Picture2->geometry(), QRect(24, 56, 169, 88));
        // 3045 x 2865 twips, not resizable, no minimise or maximise button.
        QCOMPARE(box->minimumSize(), QSize(203, 191));
        // Equal minimum and maximum sizes are what keeps the window from being resized. The
        // numbers are 3045 / 15 = 203 and 2865 / 15 = 191.
        QCOMPARE(box->maximumSize(), QSize(203, 191));
        QVERIFY(!box->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!box->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(box->isModal());
    });
    form.about->trigger();
    QCOMPARE(watcher.seen(), 1);
    QCOMPARE(form.Text1->text(), std::string("kept"));
    QCOMPARE(form.docChanged, false);
}

void WindowsTest::aboutBoxIsDestroyedOnClose()
{
    Form1 form;
    form.show();
    // A QPointer turns null when its object is destroyed, which a plain pointer could not show.
    QPointer<QWidget> first;
    {
        // The inner scope ends this watcher before the next one is made, so each seen() counts its
        // own showing only.
        ModalWatcher watcher([&](QWidget* modal) { first = modal; });
        form.about_Click();
        QCOMPARE(watcher.seen(), 1);
    }
    // Needed before the null check, as a window deleted by a deferred deletion would still exist
    // at this point.
    flushDeletes();
    QVERIFY(first.isNull());
    ModalWatcher again;
    form.about_Click();
    QCOMPARE(again.seen(), 1);
}

// Closed by its close button, the window menu or Alt+F4 (all a close request), not by Escape.
void WindowsTest::aboutBoxIgnoresEscape()
{
    Form1 form;
    form.show();
    // A QDialog is dismissed by Escape unless it overrides that. The key is sent while the box is
    // open, and the box must still be visible right after it; closing it is then left to the
    // watcher, so that about_Click() can return.
    ModalWatcher watcher([](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        QVERIFY(modal->isVisible());
    });
    form.about_Click();
    QCOMPARE(watcher.seen(), 1);
}

using DialogGetter = QPointer<QDialog> (*)(Form1&);
// Test data is stored by Qt's meta-type system, so a column of this function pointer type needs
// the declaration. It has to stand at namespace scope and before the first use in addColumn.
Q_DECLARE_METATYPE(DialogGetter)

void WindowsTest::actionDialogLifecycle_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<DialogGetter>("dialog");
    // Each row pairs a menu item's object name with a getter for its dialog. The lambdas capture
    // nothing and so convert to a function pointer, but the conversion is written out because the
    // value must have exactly the column's type.
    QTest::newRow("aencrypt") << QStringLiteral("mnuEncrypt")
                              << DialogGetter([](Form1& f) -> QPointer<QDialog> {
                                     // data() takes the plain pointer out of the typed QPointer,
                                     // so that the three dialog classes can share the result type
                                     // QPointer<QDialog>. A null result means that the dialog does
                                     // not exist.
                                     return f.encryptDialog().data();
                                 });
    QTest::newRow("adecrypt") << QStringLiteral("mnuDecrypt")
                              << DialogGetter([](Form1& f) -> QPointer<QDialog> {
                                     return f.decryptDialog().data();
                                 });
    QTest::newRow("scramble") << QStringLiteral("mnuScramble")
                              << DialogGetter([](Form1& f) -> QPointer<QDialog> {
                                     return f.scrambleDialog().data();
                                 });
}

// Takes one dialog through three showings: left by hiding and kept, shown again as the same object
// and closed, then made anew. Between the showings the getter tells whether the form still holds a
// dialog.
void WindowsTest::actionDialogLifecycle()
{
    QFETCH(QString, menuItem);
    QFETCH(DialogGetter, dialog);

    Form1 form;
    form.show();
    auto* item = form.findChild<QAction*>(menuItem);
    QVERIFY(item);
    QVERIFY(!dialog(form));

    // Left with a button (hidden): kept, and shown again the next time. The watcher only
    // sees a window shown modally.
    QWidget* shown = nullptr;
    auto remember = [&](QWidget* modal) { shown = modal; };
    {
        // The second callback decides how the window is left. Here it hides the window, as the
        // dialog's own buttons do; the watchers below are made without it and close the window.
        ModalWatcher watcher(remember, [](QWidget* modal) { modal->hide(); });
        item->trigger();
        QCOMPARE(watcher.seen(), 1);
    }
    QPointer<QDialog> kept = dialog(form);
    QVERIFY(kept);
    // The window on the screen is the very object that the getter returns, not a second one.
    QCOMPARE(shown, kept.data());
    {
        ModalWatcher watcher(remember); // closed with the title-bar button
        item->trigger();
        QCOMPARE(watcher.seen(), 1);
    }
    // This comparison has to come before flushDeletes(): closing has only scheduled the deletion,
    // so `kept` still points to the dialog. Equal addresses show that the second showing used the
    // kept dialog.
    QCOMPARE(shown, kept.data());
    flushDeletes();
    QVERIFY(kept.isNull());
    // The form's own pointer must be null too and not dangling, as the next trigger relies on it
    // to make a new dialog.
    QVERIFY(!dialog(form));
    {
        ModalWatcher watcher(remember);
        item->trigger();
        QCOMPARE(watcher.seen(), 1);
    }
    QVERIFY(shown);
}

void WindowsTest::readme_data()
{
    QTest::addColumn<QStringList>("present"); // folders holding a readme.txt: "program", "docs"
    // Counts only in rows where a file is found, as no viewer is tried otherwise.
    QTest::addColumn<bool>("viewerStarts");
    // The folder whose readme.txt is to be opened; empty when none is found.
    QTest::addColumn<QString>("viewed");
    // %program and %docs are filled in by readme(), because the temporary folders do not exist yet
    // when the rows are built. Empty means that no message may appear.
    QTest::addColumn<QString>("message");

    QTest::newRow("beside the program")
        << strings({"program", "docs"}) << true << QStringLiteral("program") << QString();
    QTest::newRow("installed documentation")
        << strings({"docs"}) << true << QStringLiteral("docs") << QString();
    QTest::newRow("missing: said so")
        << QStringList{} << false << QString()
        << QStringLiteral("The file readme.txt was not found in:\r\n%program\r\n%docs");
    QTest::newRow("no viewer: the program's own window")
        << strings({"docs"}) << false << QStringLiteral("docs") << QString();
}

void WindowsTest::readme()
{
    QFETCH(QStringList, present);
    QFETCH(bool, viewerStarts);
    QFETCH(QString, viewed);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // Both folders are made in every row, so a row without a readme.txt tests a missing file and
    // not a missing folder.
    QDir(dir.path()).mkpath(QStringLiteral("program"));
    QDir(dir.path()).mkpath(QStringLiteral("docs"));
    for (const QString& folder : present)
        writeAll(dir.filePath(folder + QStringLiteral("/readme.txt")), "readme");
    ScriptedToolkit toolkit;
    // Each request that showReadme is expected to make gets its answer before the call: a viewer
    // result where a file is found, an Ok where the message appears.
    if (!viewed.isEmpty())
        toolkit.viewerResult(viewerStarts);
    if (!message.isEmpty())
        toolkit.answer(Toolkit::Button::Ok);

    // The order of the folders is the order of preference: the first row has a readme.txt in both,
    // and the one in "program" must be opened.
    showReadme(nullptr,
               {dir.filePath(QStringLiteral("program")), dir.filePath(QStringLiteral("docs"))});

    // No answer is left over, so every expected request was really made.
    QCOMPARE(toolkit.pendingAnswers(), 0);
    const QString expected =
        QString(message)
            .replace(QStringLiteral("%program"), dir.filePath(QStringLiteral("program")))
            .replace(QStringLiteral("%docs"), dir.filePath(QStringLiteral("docs")));
    QCOMPARE(toolkit.messageTexts(), message.isEmpty() ? QStringList{} : QStringList{expected});
    if (!viewed.isEmpty())
        QCOMPARE(toolkit.requests().first().path,
                 dir.filePath(viewed + QStringLiteral("/readme.txt")));
    for (const ScriptedToolkit::Request& r : toolkit.requests()) {
        if (r.kind == ScriptedToolkit::Kind::Message)
            QCOMPARE(r.message.title, QStringLiteral("Kelvane"));
    }

    // Where no viewer starts, the program shows the file itself, read-only; once.
    const auto ownWindows = [] {
        QList<ReadmeWindow*> found;
        // topLevelWidgets() also lists hidden windows and those of other classes, hence the cast
        // and the check for visibility.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* readme = qobject_cast<ReadmeWindow*>(window); readme && readme->isVisible())
                found.append(readme);
        return found;
    };
    // True only where a file was found and the viewer did not start, which of the four rows is the
    // last.
    const bool ownWindow = !viewed.isEmpty() && !viewerStarts;
    QCOMPARE(ownWindows().size(), int(ownWindow));
    if (!ownWindow)
        return;
    ReadmeWindow* shown = ownWindows().first();
    QCOMPARE(shown->windowTitle(), QStringLiteral("readme.txt - Kelvane"));
    QCOMPARE(shown->view->toPlainText(), QStringLiteral("readme"));
    QVERIFY(shown->view->isReadOnly());
    QVERIFY(shown->isMaximized());
    toolkit.viewerResult(false);
    // With the window still open, a second failing viewer must lead back to the same window; the
    // list would hold two if another were made.
    showReadme(nullptr, {dir.filePath(QStringLiteral("docs"))});
    QCOMPARE(ownWindows(), QList<ReadmeWindow*>{shown});
    // Escape closes this window, unlike the about box. It also leaves no readme window behind for
    // the tests that follow.
    QTest::keyClick(shown, Qt::Key_Escape);
    flushDeletes();
    QCOMPARE(ownWindows().size(), 0);
}

void WindowsTest::readmeLiesBesideTheProgram()
{
    // The program's own folder is searched first, and the build has to put an unchanged copy of
    // the readme there.
    QCOMPARE(readmeFolders().first(), QCoreApplication::applicationDirPath());
    QCOMPARE(readAll(QStringLiteral(KELVANE_BINARY_DIR "/app/readme.txt")),
             readAll(QStringLiteral(KELVANE_TEST_DATA "/../../app/readme.txt")));
}

namespace {

// Runs a program to its end; its exit code, its output in `output`.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    // Error output is merged in, so a failed command's messages reach the caller through `output`.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished() is false both after the limit of 300000 ms (five minutes) and when the
    // program could not be started, so -1 covers both.
    if (!process.waitForFinished(300000))
        return -1;
    if (output)
        *output = process.readAll();
    // exitCode() means something only after a normal exit; a crash is reported as -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// `cmake --install` of the build under `prefix`.
void installUnder(const QString& prefix)
{
    QByteArray output;
    const int code = run(QStringLiteral(KELVANE_CMAKE),
                         {QStringLiteral("--install"), QStringLiteral(KELVANE_BINARY_DIR),
                          QStringLiteral("--prefix"), prefix},
                         &output);
    // A failing QVERIFY2 returns from this helper only. Callers must look at
    // QTest::currentTestFailed() afterwards, or they would go on with an incomplete installation.
    QVERIFY2(code == 0, output.constData());
}

} // namespace

void WindowsTest::readmeFoundAfterAnInstallAnywhere()
{
    QTemporaryDir prefix;
    installUnder(prefix.path());
    if (QTest::currentTestFailed())
        return;
    // readmeFolders() is given the installed program's folder, because the running test lies
    // elsewhere and its own folder would lead to the build's readme.
    const QString program = prefix.filePath(QStringLiteral(KELVANE_INSTALL_BINDIR));
    QVERIFY(QFileInfo(program + QStringLiteral("/kelvane")).isExecutable());

    ScriptedToolkit toolkit;
    toolkit.viewerResult(true);
    showReadme(nullptr, readmeFolders(program));
    QCOMPARE(toolkit.requests().size(), 1);
    const QString shown = toolkit.requests().first().path;
    // The path must lie under the new prefix: a path fixed at build time would point outside it.
    QVERIFY2(shown.startsWith(prefix.path()), qPrintable(shown));
    QCOMPARE(readAll(shown), readAll(QStringLiteral(KELVANE_TEST_DATA "/../../app/readme.txt")));

    // One beside the program comes first.
    writeAll(program + QStringLiteral("/readme.txt"), "beside");
    toolkit.viewerResult(true);
    showReadme(nullptr, readmeFolders(program));
    // The toolkit keeps the requests of both calls, so the second one is at last().
    QCOMPARE(toolkit.requests().last().path, program + QStringLiteral("/readme.txt"));
}

void WindowsTest::desktopEntryNamesTheInstalledProgram_data()
{
    // The installed files lie in this folder's subfolders, so its blank and dollar sign become
    // part of the program's path.
    QTest::addColumn<QString>("folder"); // under a temporary folder
    QTest::addColumn<QString>("exec");   // the Exec line, %p standing for the installed program
    QTest::newRow("a plain prefix") << QStringLiteral("opt") << QStringLiteral("%p %f");
    // Quoted, the dollar sign escaped, and the escape's backslash doubled as in every string.
    QTest::newRow("a prefix with a blank and a dollar sign")
        << QStringLiteral("my $apps") << QStringLiteral("\"%q\" %f");
}

// The desktop starts the program by the entry's Exec, also where the prefix is not on PATH.
void WindowsTest::desktopEntryNamesTheInstalledProgram()
{
    QFETCH(QString, folder);
    QFETCH(QString, exec);
    QTemporaryDir dir;
    const QString prefix = dir.filePath(folder);
    installUnder(prefix);
    if (QTest::currentTestFailed())
        return;
    const QString program = prefix + QStringLiteral("/" KELVANE_INSTALL_BINDIR "/kelvane");
    QVERIFY(QFileInfo(program).isExecutable());
    const QString entry = prefix + QStringLiteral("/share/applications/kelvane.desktop");
    // %p becomes the plain path and %q the path with each $ turned into two backslashes and a $,
    // so "my $apps" reads "my \\$apps" in the file. The %f is left alone, as it belongs to the
    // entry: the desktop puts the opened file there.
    const QString expected =
        QString(exec)
            .replace(QStringLiteral("%p"), program)
            .replace(QStringLiteral("%q"),
                     QString(program).replace(QStringLiteral("$"), QStringLiteral("\\\\$")));
    // The line breaks on both sides make this match a whole line, so neither a longer key ending
    // in Exec nor extra text after the command would pass.
    QVERIFY2(readAll(entry).contains("\nExec=" + expected.toUtf8() + "\n"),
             readAll(entry).constData());
    QByteArray output;
    // Besides the exit code the output must be empty, so a warning that still ends with 0 fails
    // the test as well.
    QCOMPARE(run(QStringLiteral(KELVANE_DESKTOP_FILE_VALIDATE), {entry}, &output), 0);
    QCOMPARE(output, QByteArray());
    // Everything else is the entry as written.
    QByteArray source = readAll(QStringLiteral(KELVANE_TEST_DATA "/../../app/kelvane.desktop"));
    // Putting the written Exec line back must give the source file byte for byte, which shows that
    // installing changed that line alone.
    QCOMPARE(readAll(entry).replace("Exec=" + expected.toUtf8(), "Exec=kelvane %f"), source);
}

// Makes the application object and runs the slots. The .moc include after it is needed because a
// class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
