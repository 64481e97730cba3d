// What the window keeps between runs: nothing unless [Session] remember=true asks for it, then
// its place, the file dialogs' folder, the recent files in a menu of their own, the zoom and the
// line numbers; and no file of the program's own, a named pipe or a huge file in its place, can
// hold it up.

#include "SessionState.h"
#include "FileCommands.h"
#include "Form1.h"
#include "ScriptedToolkit.h"
#include "Settings.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Runs the main window against a home folder made for each test and checks what a later run finds
// there. The usual path is to build a TestHome with some settings text, put a prepared file, pipe
// or folder in place where the case needs one, then drive a Form1 while a ScriptedToolkit answers
// its file dialogs. What was kept is judged from a second Form1, a new SessionState or the files
// themselves. The order matters: whatever the window should meet at its start has to be in place
// before the Form1 is constructed.
const QByteArray remembering = "[General]\nfallbackPassword=x\n[Session]\nremember=true\n";

// Lists the object names of the menu's items in order, with "-" for a separator, so one comparison
// checks which items exist, their order and their grouping.
QStringList itemNames(const QMenu* menu)
{
    QStringList names;
    for (const QAction* action : menu->actions())
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

// Lists the texts as the menu holds them, mnemonic marks included: "&1 " gives an entry its key,
// and an ampersand of a file name appears doubled.
QStringList itemTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Opens a, saves it as b, and closes the window.
void useFiles(Form1& form, ScriptedToolkit& toolkit, const QString& a, const QString& b)
{
    // The toolkit's answer is queued before the action is triggered, because the dialog is asked
    // for during trigger(). Opening a and then saving as b leaves b as the newest recent file, a
    // as the second, and b's folder as the one used last.
    toolkit.chooseFile(a);
    form.openFile->trigger();
    toolkit.chooseFile(b);
    form.saveas->trigger();
    QCOMPARE(form.docPath, b);
    QVERIFY(form.close());
}

// A named pipe at `path`, which nobody writes to: a reader that opens it blocking waits for ever.
bool makePipe(const QString& path)
{
    // mkfifo makes no missing parent folders, so they are made first. It also fails when the name
    // already exists, so the result is false if a file is already there.
    QDir().mkpath(QFileInfo(path).path());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool isPipe(const QString& path)
{
    struct stat st {};
    // lstat looks at the name itself without opening it, so the check cannot block on the pipe,
    // and a link to a pipe does not count as one.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

// Each test makes its TestHome before it asks for a path or builds a Form1, and shares no state
// with the others through members.
class SessionStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingKeptUnlessAsked_data();
    void nothingKeptUnlessAsked();
    void keptBetweenRuns();
    void placeOffEveryScreenComesBack();
    void silentSessionFailure_data();
    void silentSessionFailure();
    void zoomIsKeptWithTheSession_data();
    void zoomIsKeptWithTheSession();
    void ownFilesCannotHoldUpTheWindow_data();
    void ownFilesCannotHoldUpTheWindow();
};

void SessionStateTest::nothingKeptUnlessAsked_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("keptBefore"); // a state file from a run that remembered
    QTest::newRow("no settings file") << QByteArray() << false;
    QTest::newRow("remember=false") << QByteArray("[Session]\nremember=false\n") << false;
    QTest::newRow("an earlier run's state goes")
        << QByteArray("[General]\nfallbackPassword=x\n") << true;
    QTest::newRow("an unknown value keeps nothing")
        << QByteArray("[Session]\nremember=yes\n") << false;
}

void SessionStateTest::nothingKeptUnlessAsked()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, keptBefore);
    const TestHome home(settings);
    // The state file is planted although the settings of this row do not ask for remembering; the
    // run has to remove it, not just ignore it.
    if (keptBefore) {
        QDir().mkpath(QFileInfo(SessionState::filePath()).path());
        writeAll(SessionState::filePath(), "[recentFiles]\nfiles=/secret.txt\n");
    }
    // Taken before the documents are written and the window runs. What is expected later is this
    // list without Session.conf, plus a.txt and b.txt, so an extra file left anywhere in the home
    // fails the test.
    const QStringList before = home.files();
    writeAll(home.path() + QStringLiteral("/a.txt"), "a");
    {
        ScriptedToolkit toolkit;
        Form1 form;
        form.show();
        // Without remembering there is no recent files menu at all, not an empty one, and the File
        // menu has no entry for it between Save As and the first separator.
        QCOMPARE(form.mnuRecent, nullptr);
        QCOMPARE(itemNames(form.mnuFile),
                 strings({"newFile", "openFile", "fileReload", "saveFile", "saveas", "-",
                          "filePrintPreview", "filePrint", "-", "exit"}));
        QVERIFY(!form.viewLineNumbers->isChecked());
        // Switched on so that there is something to lose: the window made at the end must come up
        // without line numbers.
        form.viewLineNumbers->trigger();
        QVERIFY(form.Text1->lineNumbersShown());
        useFiles(form, toolkit, home.path() + QStringLiteral("/a.txt"),
                 home.path() + QStringLiteral("/b.txt"));
    }
    QStringList expected = before;
    // Does nothing in the rows that had no state file; in the row that had one, it demands that
    // the file is gone. The settings file, where there is one, stays in the list.
    expected.removeAll(QStringLiteral("state/Kelvane/Session.conf"));
    expected << QStringLiteral("a.txt") << QStringLiteral("b.txt");
    expected.sort();
    QCOMPARE(home.files(), expected);
    const Form1 again;
    QVERIFY(!again.viewLineNumbers->isChecked());
    QVERIFY(!again.Text1->lineNumbersShown());
}

void SessionStateTest::keptBetweenRuns()
{
    const TestHome home(remembering);
    QDir(home.path()).mkpath(QStringLiteral("docs"));
    QDir(home.path()).mkpath(QStringLiteral("saved"));
    // The ampersand in the name is deliberate: a menu would take a single one as a mnemonic mark,
    // so the entry has to show it doubled.
    const QString a = home.path() + QStringLiteral("/docs/a&b.txt");
    const QString b = home.path() + QStringLiteral("/saved/b.txt");
    writeAll(a, "a");
    QRect place;
    {
        ScriptedToolkit toolkit;
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setGeometry(QRect(40, 60, 500, 300));
        // Read back from the window, so the second run is compared with the place the window
        // really had.
        place = form.geometry();
        QCOMPARE(itemNames(form.mnuFile),
                 strings({"newFile", "openFile", "fileReload", "saveFile", "saveas",
                          "mnuRecentAction", "-", "filePrintPreview", "filePrint", "-", "exit"}));
        QCOMPARE(itemTexts(form.mnuRecent), strings({"-", "&Clear Recent Files"}));
        form.viewLineNumbers->trigger();
        useFiles(form, toolkit, a, b);
    }
    // The comparison is exact: a right for the group or for others would fail it. Qt reports the
    // current user's rights besides the owner's, hence both pairs of flags.
    QCOMPARE(QFile::permissions(SessionState::filePath()),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);

    ScriptedToolkit toolkit;
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.geometry(), place);
    QVERIFY(form.viewLineNumbers->isChecked());
    QVERIFY(form.Text1->lineNumbersShown());
    // The newest comes first: b was saved last, so it is 1, and a is 2. The copy QString(a) is
    // needed because replace() changes the string it is called on.
    QCOMPARE(itemTexts(form.mnuRecent),
             QStringList({QStringLiteral("&1 ") + b,
                          QStringLiteral("&2 ") + QString(a).replace(u'&', QStringLiteral("&&")),
                          QStringLiteral("-"), QStringLiteral("&Clear Recent Files")}));

    // The Open dialog starts in the folder used last; a recent file opens as Open opens it.
    toolkit.cancelFile();
    form.openFile->trigger();
    QCOMPARE(toolkit.requests().last().file.initialPath, home.path() + QStringLiteral("/saved"));
    // Entry 2 is a. Opening it moves it to the front, so the first text below is a's, now with the
    // number 1.
    form.findChild<QAction*>(QStringLiteral("recentFile2"))->trigger();
    QCOMPARE(form.docPath, a);
    QCOMPARE(form.Text1->text(), std::string("a"));
    QCOMPARE(itemTexts(form.mnuRecent).first(),
             QStringLiteral("&1 ") + QString(a).replace(u'&', QStringLiteral("&&")));

    form.findChild<QAction*>(QStringLiteral("clearRecentFiles"))->trigger();
    // Delivers what the command may have posted before the menu is read again.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(itemTexts(form.mnuRecent), strings({"-", "&Clear Recent Files"}));
    QVERIFY(!form.findChild<QAction*>(QStringLiteral("clearRecentFiles"))->isEnabled());
    // Asked of a new SessionState while the window is still open, so clearing must reach the kept
    // state at once and not wait for the window to close.
    QCOMPARE(SessionState(true).recentFiles(), QStringList());
}

void SessionStateTest::placeOffEveryScreenComesBack()
{
    const TestHome home(remembering);
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Far beyond an ordinary screen, so the place kept at closing is one where the next window
        // could not be seen.
        form.move(20000, 20000);
        QVERIFY(form.close());
    }
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the centre of the frame has to lie on the primary screen; an edge may stick out.
    QVERIFY2(screen.contains(form.frameGeometry().center()),
             qPrintable(QStringLiteral("%1,%2").arg(form.x()).arg(form.y())));
}

// Each row blocks the path to Session.conf at another depth. A plain file where a folder is needed
// gives ENOTDIR, as with "blocked" in "blocked/state"; a folder where the file should be gives
// EISDIR. The note quotes the error's text, so the number has to be the exact one.
void SessionStateTest::silentSessionFailure_data()
{
    QTest::addColumn<QString>("state");   // XDG_STATE_HOME under the test's home
    QTest::addColumn<QString>("blocker"); // what stands in the way under the home
    QTest::addColumn<bool>("folder");     // whether the blocker is a folder, else a plain file
    QTest::addColumn<int>("error");
    QTest::newRow("the state folder's parent is a file") << "blocked/state"
                                                         << "blocked" << false << ENOTDIR;
    QTest::newRow("the program's folder is a file") << "state"
                                                    << "state/Kelvane" << false << ENOTDIR;
    QTest::newRow("the session file is a folder") << "state"
                                                  << "state/Kelvane/Session.conf" << true << EISDIR;
}

void SessionStateTest::silentSessionFailure()
{
    QFETCH(QString, state);
    QFETCH(QString, blocker);
    QFETCH(bool, folder);
    QFETCH(int, error);
    const TestHome home(remembering);
    const QString blocked = home.path() + u'/' + blocker;
    if (folder) {
        QVERIFY(QDir().mkpath(blocked));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(blocked).path()));
        writeAll(blocked, "");
    }
    // Set after TestHome is made and before the window is, so that the window and the later call
    // of SessionState::filePath() both meet the blocked path.
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path() + u'/' + state));
    const QString a = home.path() + QStringLiteral("/a.txt");
    const QString b = home.path() + QStringLiteral("/b.txt");
    writeAll(a, "a");
    writeAll(b, "b");

    ScriptedToolkit toolkit;
    Form1 form;
    form.show();
    toolkit.chooseFile(a);
    form.openFile->trigger();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(form.docPath, a);
    QCOMPARE(form.Text1->text(), std::string("a"));
    // The failure is told in the status bar only, and the document has been opened all the same.
    // It shows up on opening a file, before the window is closed.
    QCOMPARE(form.statusBar()->currentMessage(),
             QStringLiteral("The session file %1 cannot be written: %2; the window's place and "
                            "recent files are not kept.")
                 .arg(SessionState::filePath(), QString::fromLocal8Bit(std::strerror(error))));

    // Said once a run: the next write that fails is not told again.
    form.statusBar()->clearMessage();
    // A second file opened gives the session another reason to be written. The bar was emptied
    // first, so a repeated note would be seen.
    toolkit.chooseFile(b);
    form.openFile->trigger();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(form.docPath, b);
    QCOMPARE(form.statusBar()->currentMessage(), QString());
    // In the row with a folder, this shows that the window did not replace it with a file of its
    // own.
    QCOMPARE(QFileInfo(blocked).isDir(), folder);
    QVERIFY(form.close());
}

// Each run zooms out by one step, so the value kept is zoomAtStart - 1: a kept 2 becomes 1, while
// 31 and "big" count as 0 and become -1.
void SessionStateTest::zoomIsKeptWithTheSession_data()
{
    QTest::addColumn<QByteArray>("settings"); // "<pipe>": a named pipe
    QTest::addColumn<QByteArray>("kept");     // Session.conf before the run, if any
    QTest::addColumn<int>("zoomAtStart");
    QTest::addColumn<QByteArray>("keptAfter"); // what Session.conf holds of the zoom; empty: none
    QTest::newRow("remembered") << remembering << QByteArray("[editor]\nzoom=2\n") << 2
                                << QByteArray("[editor]\nzoom=1\n");
    QTest::newRow("remembered, none kept yet")
        << remembering << QByteArray() << 0 << QByteArray("[editor]\nzoom=-1\n");
    QTest::newRow("kept out of range: 0") << remembering << QByteArray("[editor]\nzoom=31\n") << 0
                                          << QByteArray("[editor]\nzoom=-1\n");
    QTest::newRow("kept, not a number: 0") << remembering << QByteArray("[editor]\nzoom=big\n") << 0
                                           << QByteArray("[editor]\nzoom=-1\n");
    // Regression: the zoom was written into the settings file, whose hand-written writer
    // disagreed with the reader, and which froze the window when it was a named pipe.
    QTest::newRow("not remembered: the old settings key is not read, nothing written")
        << QByteArray("[Editor]\nzoom=2\n") << QByteArray() << 0 << QByteArray();
    QTest::newRow("the settings file a named pipe: nothing written, no freeze")
        << QByteArray("<pipe>") << QByteArray() << 0 << QByteArray();
}

void SessionStateTest::zoomIsKeptWithTheSession()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, kept);
    QFETCH(int, zoomAtStart);
    QFETCH(QByteArray, keptAfter);
    // "<pipe>" is a marker for the test and never written as settings. TestHome gets empty text
    // instead, and the pipe is then made under the settings file's name.
    const bool pipe = settings == "<pipe>";
    const TestHome home(pipe ? QByteArray() : settings);
    if (pipe)
        QVERIFY(makePipe(settingsFilePath()));
    if (!kept.isEmpty()) {
        QDir().mkpath(QFileInfo(SessionState::filePath()).path());
        writeAll(SessionState::filePath(), kept);
    }
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.Text1->zoom(), zoomAtStart);
        const QFont windowFont = form.font();
        // Ctrl+Minus must change the editor's zoom alone.
        QTest::keyClick(form.Text1, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(form.Text1->zoom(), zoomAtStart - 1);
        QCOMPARE(form.font(), windowFont); // the window's own font stays
        QVERIFY(form.close());
    }
    // The pipe is only looked at, since reading it would wait for a writer. An ordinary settings
    // file must hold the very bytes it began with, because the zoom belongs in Session.conf.
    if (pipe)
        QVERIFY(isPipe(settingsFilePath()));
    else
        QCOMPARE(readAll(settingsFilePath()), settings);
    // Where remembering is not asked for, the session file must not exist at all; one without a
    // zoom would fail too.
    if (keptAfter.isEmpty()) {
        QVERIFY(!QFile::exists(SessionState::filePath()));
    } else {
        const QByteArray session = readAll(SessionState::filePath());
        // Looks for the zoom's lines only, as the session file may hold other things. Reading the
        // value back through SessionState then shows that writer and reader agree.
        QVERIFY2(session.contains(keptAfter), session.constData());
        QCOMPARE(SessionState(true).zoom(), zoomAtStart - 1);
    }
}

// The column "why" holds the middle of the status bar's sentence, between the file's path and
// "nothing was taken from it".
void SessionStateTest::ownFilesCannotHoldUpTheWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    // Regression: a named pipe kept the window from ever appearing; a 3 GB sparse file took 7 s
    // and 6.3 GB before the window showed.
    QTest::newRow("the session file a named pipe")
        << QStringLiteral("pipe") << QStringLiteral("cannot be read: it is not a regular file");
    QTest::newRow("the session file of 3 GB")
        << QStringLiteral("huge")
        << QStringLiteral("is larger than 1024 KiB, so it is not a settings file");
}

void SessionStateTest::ownFilesCannotHoldUpTheWindow()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const TestHome home(remembering);
    const QString file = SessionState::filePath();
    if (kind == QStringLiteral("pipe")) {
        QVERIFY(makePipe(file));
    } else {
        QDir().mkpath(QFileInfo(file).path());
        // A valid entry stands at the start of the huge file. The recent files menu must still be
        // empty, so not even the readable beginning may be used.
        writeAll(file, "[recentFiles]\nfiles=/secret.txt\n");
        // Growing the file with truncate leaves a hole, so it takes hardly any disk space where
        // sparse files are supported. The size is 3 * 2^30 = 3221225472 bytes; off_t(3) makes the
        // shift in the wider type, as the result does not fit a 32-bit int.
        if (::truncate(QFile::encodeName(file).constData(), off_t(3) << 30) != 0)
            QSKIP("this file system takes no sparse file of 3 GB");
    }

    Form1 form;
    form.show();
    // This is the heart of the test: a blocking read of the pipe while the window is built would
    // never let the run get here.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(itemTexts(form.mnuRecent), strings({"-", "&Clear Recent Files"}));
    const QString message = form.statusBar()->currentMessage();
    QVERIFY2(
        message.contains(
            QStringLiteral("The session file %1 %2; nothing was taken from it.").arg(file, why)),
        qPrintable(message));
    // Closing has to come back as well, because opening a pipe for writing can block just as
    // reading can.
    QVERIFY(form.close());
}

QTEST_MAIN(SessionStateTest)
#include "SessionStateTest.moc"
