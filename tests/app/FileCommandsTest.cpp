// The File menu and closing: every row of their state tables, the prompt and its texts, and the
// promise that nothing is lost: a save that did not happen stops the command that asked for it,
// a cancelled dialog changes nothing, a failure says why and keeps the document and the files.

#include "FileCommands.h"
#include "adecrypt.h"
#include "aencrypt.h"
#include "Form1.h"
#include "PasswordBox.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Plays the File menu, closing, the end of a session and a change of document through a real
// Form1, with scripted answers to its prompts and file dialogs. Each test builds its own Session,
// which brings a window and two files in a temporary folder into the state Start names, then
// queues answers, triggers a command, and compares window, files and recorded requests with what
// is expected. Answers are used up in order, so a script has to be queued before its command and
// must list a step for each dialog and message that will appear. Tests of a refused or cancelled
// command take a Snapshot beforehand and compare it with the window afterwards.
enum Start { UntitledClean, UntitledChanged, FileClean, FileChanged };

// The three texts differ so that a comparison tells which one ended up where: a.txt starts with
// savedText, b.txt with otherText, and editedText exists only in the window until a save writes
// it.
const QByteArray savedText = "saved text";
const QByteArray otherText = "other text";
const QByteArray editedText = "edited text";

// A window in one of the four document states. The open file is docs/a.txt; beside it lies
// b.txt. Placeholders in scripts and messages: %a, %b for their paths, %d for the folder.
class Session {
public:
    // Each session starts with both files on disk, even in the untitled states, so a test can
    // check that a file it did not name was left alone.
    explicit Session(Start start)
    {
        QDir(dir.path()).mkdir(QStringLiteral("docs"));
        writeAll(a(), savedText);
        writeAll(b(), otherText);
        // The file states open a.txt through the real command, so path, caption and Save item are
        // set as they would be for a person. The document is still clean here, so one queued file
        // name is enough and no prompt needs an answer.
        if (start == FileClean || start == FileChanged) {
            toolkit.chooseFile(a());
            form.fileCommands().openFile_Click();
        }
        // The edit comes after the opening. In the other order the opening would ask about the
        // changed text, and no answer for that is queued.
        if (start == UntitledChanged || start == FileChanged)
            form.Text1->setText(editedText.toStdString());
        // Forgets the open dialog used for the setup, so that requests() and messageTexts() count
        // only what the test itself causes. A test can then expect zero requests, or take the
        // first one as its own.
        toolkit.clear();
    }

    QString a() const { return dir.filePath(QStringLiteral("docs/a.txt")); }
    QString b() const { return dir.filePath(QStringLiteral("b.txt")); }
    // Turns placeholders into this session's real paths. With the folder at /tmp/x, "%a" becomes
    // /tmp/x/docs/a.txt and "%d/missing.txt" becomes /tmp/x/missing.txt. The folder differs from
    // run to run, so the data tables can't hold real paths.
    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("%a"), a())
            .replace(QStringLiteral("%b"), b())
            .replace(QStringLiteral("%d"), dir.path());
    }

    // "Yes", "No", "Cancel", "Ok", "cancel" (a cancelled file dialog), "file:NAME".
    void script(std::initializer_list<const char*> steps) { script(strings(steps)); }
    // Queues one toolkit answer for each step, in order. Nothing is shown yet; the answers are
    // taken when a command asks. File steps hold a name relative to the session's folder, not a
    // placeholder.
    void script(const QStringList& steps)
    {
        for (const QString& step : steps) {
            if (step.startsWith(QStringLiteral("file:"))) {
                const QString name = step.mid(5);
                // A blank name is passed on as it is, because joining it to the folder would give
                // a path that is no longer blank. "file: " thus chooses a single space, while
                // "file:b.txt/ " is not blank as a whole and becomes the folder's path followed by
                // "b.txt/ ".
                toolkit.chooseFile(name.trimmed().isEmpty() ? name : dir.filePath(name));
            } else if (step == QStringLiteral("cancel")) {
                toolkit.cancelFile();
            } else {
                static const QHash<QString, Toolkit::Button> buttons = {
                    {QStringLiteral("Yes"), Toolkit::Button::Yes},
                    {QStringLiteral("No"), Toolkit::Button::No},
                    {QStringLiteral("Cancel"), Toolkit::Button::Cancel},
                    {QStringLiteral("Ok"), Toolkit::Button::Ok}};
                // A step that is not in the table gives a zero-valued Button instead of an error,
                // so a misspelt step shows up only later, as a wrong answer to the prompt.
                toolkit.answer(buttons.value(step));
            }
        }
    }

    // Plays `steps` through `command`, checks that exactly `messages` were shown, each titled
    // "Kelvane", and that the script was used up.
    void run(QAction* command, const QStringList& steps, const QStringList& messages)
    {
        script(steps);
        // The scripted toolkit answers while the command runs, so the checks below see its
        // finished result.
        command->trigger();
        // A failing QCOMPARE returns from run() only, not from the test that called it. Callers
        // therefore ask QTest::currentTestFailed() before they go on.
        QCOMPARE(toolkit.messageTexts(), expand(messages));
        // An answer left over means that a dialog or message the row expected never came up, even
        // if the message texts match.
        QCOMPARE(toolkit.pendingAnswers(), 0);
        for (const ScriptedToolkit::Request& r : toolkit.requests()) {
            if (r.kind == ScriptedToolkit::Kind::Message)
                QCOMPARE(r.message.title, QStringLiteral("Kelvane"));
        }
    }

    // Expands each text of a list by itself and keeps the order, since messages are compared in
    // the order they were shown.
    QStringList expand(const QStringList& texts) const
    {
        QStringList result;
        for (const QString& text : texts)
            result.append(expand(text));
        return result;
    }

    // The order of these members matters: they are destroyed in reverse, so the window goes first,
    // while the toolkit and the folder still exist.
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    Form1 form;
};

// Holds copies of what a person sees of the document and what the commands decide by. It must be
// built before the command runs, since it does not follow the window afterwards.
struct Snapshot {
    std::string text;
    bool docChanged;
    QString docPath;
    QString caption;
    bool saveEnabled;

    explicit Snapshot(Form1& form)
        : text(form.Text1->text()), docChanged(form.docChanged), docPath(form.docPath),
          caption(form.windowTitle()), saveEnabled(form.saveFile->isEnabled())
    {
    }
};

// Compares in the caller so that a failure names the field.
#define COMPARE_SNAPSHOT(form, before)                                                             \
    do {                                                                                           \
        const Snapshot after(form);                                                                \
        QCOMPARE(after.text, (before).text);                                                       \
        QCOMPARE(after.docChanged, (before).docChanged);                                           \
        QCOMPARE(after.docPath, (before).docPath);                                                 \
        QCOMPARE(after.caption, (before).caption);                                                 \
        QCOMPARE(after.saveEnabled, (before).saveEnabled);                                         \
    } while (false)

// Macros rather than constants, because QStringLiteral needs a literal and some tests wrap the
// prompt in it. The space before the question mark belongs to the expected text.
#define UNTITLED_PROMPT "Save the Changes Made to Untitled ?"
#define FILE_PROMPT "Save the Changes Made to %a ?"

} // namespace

// Qt Test runs the private slots as tests and calls a slot named with the suffix _data first, to
// fill the rows for the test of the same name. A new table therefore needs both slots, and its
// column names must match the QFETCH names in the test.
class FileCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newFile_data();
    void newFile();
    void openFile_data();
    void openFile();
    void saveas_data();
    void saveas();
    void saveWritesTheOpenFileWithoutDialog();
    void saveWritesDocPathAfterARefusedName();
    void saveFailureKeepsTheDocumentChanged();
    void closing_data();
    void closing();
    void closeRequestWhilePromptIsUpIsRefused_data();
    void closeRequestWhilePromptIsUpIsRefused();
    void sessionEndAsksOnce_data();
    void sessionEndAsksOnce();
    void promptAsksYesNoCancelWithYesFirst();
    void roundTripIsByteExact();
    void captionChangesOnlyAtStartNewOpenAndSaveAs();
    void dialogsOpenOnTheLastChosenName();
    void passwordsGoWithTheirDocument_data();
    void passwordsGoWithTheirDocument();
};

// The start state travels as an int and is cast back in newFile(). An empty savedAs means that no
// file may be written; otherwise it names, as a placeholder, the file that must hold the edited
// text.
void FileCommandsTest::newFile_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("savedAs");

    QTest::newRow("clean: nothing asked")
        << int(UntitledClean) << QStringList{} << true << QStringList{} << QString();
    QTest::newRow("file clean: nothing asked")
        << int(FileClean) << QStringList{} << true << QStringList{} << QString();
    QTest::newRow("changed, No: discarded") << int(UntitledChanged) << strings({"No"}) << true
                                            << strings({UNTITLED_PROMPT}) << QString();
    QTest::newRow("changed, Cancel: kept") << int(UntitledChanged) << strings({"Cancel"}) << false
                                           << strings({UNTITLED_PROMPT}) << QString();
    // Yes answers the prompt, and b.txt answers the Save As dialog that follows because the
    // document has no file yet. Only after that save is the window cleared.
    QTest::newRow("changed, Yes, saved as: cleared")
        << int(UntitledChanged) << strings({"Yes", "file:b.txt"}) << true
        << strings({UNTITLED_PROMPT}) << QStringLiteral("%b");
    QTest::newRow("changed, Yes, Save As cancelled: kept")
        << int(UntitledChanged) << strings({"Yes", "cancel"}) << false << strings({UNTITLED_PROMPT})
        << QString();
    // Three steps for one command: Yes to the prompt, a single space as the file name, and Ok to
    // the message that refuses it. The refused save stops New, so the text stays.
    QTest::newRow("changed, Yes, blank name: kept")
        << int(UntitledChanged) << strings({"Yes", "file: ", "Ok"}) << false
        << strings({UNTITLED_PROMPT, "Error! Invalid Name."}) << QString();
    // A document that has a file needs no name, so Yes is the whole script here.
    QTest::newRow("file changed, Yes: saved to the file, cleared")
        << int(FileChanged) << strings({"Yes"}) << true << strings({FILE_PROMPT})
        << QStringLiteral("%a");
}

void FileCommandsTest::newFile()
{
    QFETCH(int, start);
    QFETCH(QStringList, script);
    QFETCH(bool, cleared);
    QFETCH(QStringList, messages);
    QFETCH(QString, savedAs);

    Session s{Start(start)};
    // Taken after the setup and before the command, so the rows that keep the document compare
    // against the changed text and its changed mark.
    const Snapshot before(s.form);
    s.run(s.form.newFile, script, messages);
    // Stops here if a check inside run() failed; the checks below would otherwise only add
    // failures that follow from the first.
    if (QTest::currentTestFailed())
        return;
    if (!savedAs.isEmpty())
        QCOMPARE(readAll(s.expand(savedAs)), editedText);
    if (cleared) {
        QCOMPARE(s.form.Text1->text(), std::string());
        QCOMPARE(s.form.docChanged, false);
        QCOMPARE(s.form.docPath, QStringLiteral("Untitled"));
        QCOMPARE(s.form.windowTitle(), QStringLiteral("Untitled - Kelvane 1.04"));
        QCOMPARE(s.form.saveFile->isEnabled(), false);
        // A new document must not offer to undo its way back to the text of the one before.
        QCOMPARE(s.form.Text1->isUndoAvailable(), false);
        // The last chosen name is forgotten too, so the next file dialog does not start at the
        // previous document's file.
        QCOMPARE(s.form.fileCommands().lastFileName(), QString());
    } else {
        COMPARE_SNAPSHOT(s.form, before);
    }
    // Checked for each row, whether cleared or not: b.txt changes only where the script saved to
    // it, and otherwise still holds its first text.
    QCOMPARE(readAll(s.b()), savedAs == QStringLiteral("%b") ? editedText : otherText);
}

// The opened column holds the placeholder of the file that must be in the window afterwards. It
// stays empty for the rows that cancel, refuse or fail, and those must leave the whole snapshot as
// it was.
void FileCommandsTest::openFile_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("opened"); // empty: the document as it was
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("untitled: read")
        << int(UntitledClean) << strings({"file:b.txt"}) << QStringLiteral("%b") << QStringList{};
    QTest::newRow("file open: another read")
        << int(FileClean) << strings({"file:b.txt"}) << QStringLiteral("%b") << QStringList{};
    QTest::newRow("changed, No: read") << int(UntitledChanged) << strings({"No", "file:b.txt"})
                                       << QStringLiteral("%b") << strings({UNTITLED_PROMPT});
    // Two different files are involved: Yes writes the edits to a.txt without a dialog, and the
    // file name then answers the open dialog.
    QTest::newRow("changed file, Yes: saved, then read")
        << int(FileChanged) << strings({"Yes", "file:b.txt"}) << QStringLiteral("%b")
        << strings({FILE_PROMPT});
    QTest::newRow("changed, Cancel: no dialog")
        << int(UntitledChanged) << strings({"Cancel"}) << QString() << strings({UNTITLED_PROMPT});
    QTest::newRow("changed, Yes, Save As cancelled: stopped")
        << int(UntitledChanged) << strings({"Yes", "cancel"}) << QString()
        << strings({UNTITLED_PROMPT});
    QTest::newRow("cancelled dialog, untitled: silent")
        << int(UntitledClean) << strings({"cancel"}) << QString() << QStringList{};
    QTest::newRow("cancelled dialog, file open: silent")
        << int(FileClean) << strings({"cancel"}) << QString() << QStringList{};
    // No means that the edits need not be saved, but it does not drop them yet. As the chosen file
    // turns out to be the one already open, nothing is read and the edited text is still there,
    // still marked as changed.
    QTest::newRow("same file: already open, edits kept")
        << int(FileChanged) << strings({"No", "file:docs/a.txt", "Ok"}) << QString()
        << strings({FILE_PROMPT, "File Already Open!"});
    QTest::newRow("blank name") << int(UntitledClean) << strings({"file: ", "Ok"}) << QString()
                                << strings({"Error! Invalid Name."});
    QTest::newRow("missing file: reason given")
        << int(FileClean) << strings({"file:missing.txt", "Ok"}) << QString()
        << strings({"The file %d/missing.txt could not be read:\r\nNo such file or directory"});
    // Choosing the docs folder itself gets past the name check and fails at reading. The prompt
    // was answered with No before that, yet the untitled text must survive the failure.
    QTest::newRow("folder: reason given")
        << int(UntitledChanged) << strings({"No", "file:docs", "Ok"}) << QString()
        << strings({UNTITLED_PROMPT, "The file %d/docs could not be read:\r\nIs a directory"});
}

void FileCommandsTest::openFile()
{
    QFETCH(int, start);
    QFETCH(QStringList, script);
    QFETCH(QString, opened);
    QFETCH(QStringList, messages);

    Session s{Start(start)};
    const Snapshot before(s.form);
    s.run(s.form.openFile, script, messages);
    if (QTest::currentTestFailed())
        return;
    if (opened.isEmpty()) {
        COMPARE_SNAPSHOT(s.form, before);
        return;
    }
    const QString path = s.expand(opened);
    // The expected text is read from the disk after the command, so the same check serves any file
    // a row opens.
    QCOMPARE(s.form.Text1->text(), readAll(path).toStdString());
    QCOMPARE(s.form.docChanged, false);
    QCOMPARE(s.form.docPath, path);
    QCOMPARE(s.form.saveFile->isEnabled(), true);
    QCOMPARE(s.form.windowTitle(), QFileInfo(path).fileName() + QStringLiteral(" - Kelvane 1.04"));
    QCOMPARE(s.form.Text1->isUndoAvailable(), false);
    // The open dialog is the last request when the file was read, because a prompt comes before it
    // and a success shows no message. The rows that end in an error message have already returned
    // above.
    const ScriptedToolkit::Request& dialog = s.toolkit.requests().last();
    QCOMPARE(dialog.kind, ScriptedToolkit::Kind::OpenFile);
    QCOMPARE(dialog.file.title, QStringLiteral("Open File"));
    QCOMPARE(dialog.file.filters, strings({"Text Files (*.txt *.dat)", "All Files (*)"}));
    QCOMPARE(dialog.file.confirmOverwrite, false);
}

// Since the session creates b.txt at the start, each row that writes to it replaces an existing
// file. No step answers an overwrite question, as that belongs to the file dialog, which is asked
// for it through confirmOverwrite.
void FileCommandsTest::saveas_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("written"); // empty: nothing written, the state as it was
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("untitled: written")
        << int(UntitledChanged) << strings({"file:b.txt"}) << QStringLiteral("%b") << QStringList{};
    QTest::newRow("over an existing file")
        << int(FileClean) << strings({"file:b.txt"}) << QStringLiteral("%b") << QStringList{};
    QTest::newRow("cancelled: nothing written")
        << int(FileChanged) << strings({"cancel"}) << QString() << QStringList{};
    QTest::newRow("blank name") << int(UntitledChanged) << strings({"file: ", "Ok"}) << QString()
                                << strings({"Error! Invalid Name."});
    // The folder "nowhere" does not exist. The save must report that and must not create the
    // folder, which saveas() checks as well.
    QTest::newRow("missing folder: reason given")
        << int(UntitledChanged) << strings({"file:nowhere/b.txt", "Ok"}) << QString()
        << strings({"The file %d/nowhere/b.txt could not be saved:\r\nNo such file or directory"});
}

void FileCommandsTest::saveas()
{
    QFETCH(int, start);
    QFETCH(QStringList, script);
    QFETCH(QString, written);
    QFETCH(QStringList, messages);

    Session s{Start(start)};
    const Snapshot before(s.form);
    s.run(s.form.saveas, script, messages);
    if (QTest::currentTestFailed())
        return;
    // Save As asks nothing before its dialog, even for a changed document, so the dialog is the
    // first request. An error message, if there is one, comes after it.
    const ScriptedToolkit::Request& dialog = s.toolkit.requests().first();
    QCOMPARE(dialog.kind, ScriptedToolkit::Kind::SaveFile);
    QCOMPARE(dialog.file.title, QStringLiteral("Save File As"));
    QCOMPARE(dialog.file.confirmOverwrite, true);
    QCOMPARE(readAll(s.a()), savedText); // Save As never writes the open file
    if (written.isEmpty()) {
        COMPARE_SNAPSHOT(s.form, before);
        QCOMPARE(readAll(s.b()), otherText);
        QVERIFY(!QFileInfo::exists(s.dir.filePath(QStringLiteral("nowhere"))));
        return;
    }
    const QString path = s.expand(written);
    // Compared with the text from before the command and not with editedText, because the row that
    // starts from the clean file writes "saved text".
    QCOMPARE(readAll(path), QByteArray::fromStdString(before.text));
    QCOMPARE(s.form.docChanged, false);
    QCOMPARE(s.form.docPath, path);
    QCOMPARE(s.form.saveFile->isEnabled(), true);
    // After Save As the version is written with its plain numbers.
    QCOMPARE(s.form.windowTitle(), QStringLiteral("b.txt - Kelvane 1.4"));
}

// Save on a document with a file goes straight to that file. The caption keeps the version as
// "1.04", unlike after Save As.
void FileCommandsTest::saveWritesTheOpenFileWithoutDialog()
{
    Session s(FileChanged);
    s.form.saveFile->trigger();
    QCOMPARE(s.toolkit.requests().size(), 0);
    QCOMPARE(readAll(s.a()), editedText);
    QCOMPARE(s.form.docChanged, false);
    QCOMPARE(s.form.windowTitle(), QStringLiteral("a.txt - Kelvane 1.04"));
    QCOMPARE(s.form.docPath, s.a());
}

// A name refused in Save As must not become the target of the next Save. The name here has a blank
// last part after "b.txt/", so it is refused although the whole is not blank; Save must then still
// write a.txt and leave b.txt alone.
void FileCommandsTest::saveWritesDocPathAfterARefusedName()
{
    Session s(FileChanged);
    s.script({"file:b.txt/ ", "Ok"});
    s.form.saveas->trigger();
    QCOMPARE(s.toolkit.messageTexts(), strings({"Error! Invalid Name."}));
    s.form.saveFile->trigger();
    QCOMPARE(readAll(s.a()), editedText);
    QCOMPARE(readAll(s.b()), otherText);
}

void FileCommandsTest::saveFailureKeepsTheDocumentChanged()
{
    Session s(FileChanged);
    // Removing the folder under the open file makes the write fail with a known reason, without
    // depending on file permissions, which would not stop a privileged user.
    QVERIFY(QDir(s.dir.filePath(QStringLiteral("docs"))).removeRecursively());
    s.script({"Ok"});
    s.form.saveFile->trigger();
    QCOMPARE(s.toolkit.messageTexts(),
             s.expand(strings({"The file %a could not be saved:\r\nNo such file or directory"})));
    // The document must still count as changed, or the next New, Open or close would drop the
    // edits without asking.
    QCOMPARE(s.form.docChanged, true);
    QCOMPARE(s.form.Text1->text(), editedText.toStdString());
}

// The rows cover the two ways out, the window's own close and the Exit command, which must ask the
// same question and obey the same answers.
void FileCommandsTest::closing_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("viaExit");
    QTest::addColumn<bool>("folderGone"); // the open file's folder vanished: Save fails
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("closes");

    QTest::newRow("clean: closes at once")
        << int(FileClean) << false << false << QStringList{} << true;
    QTest::newRow("changed, Cancel: stays open")
        << int(UntitledChanged) << false << false << strings({"Cancel"}) << false;
    QTest::newRow("changed, No: closes")
        << int(UntitledChanged) << false << false << strings({"No"}) << true;
    QTest::newRow("changed, Yes, saved as: closes")
        << int(UntitledChanged) << false << false << strings({"Yes", "file:b.txt"}) << true;
    QTest::newRow("changed, Yes, Save As cancelled: stays open")
        << int(UntitledChanged) << false << false << strings({"Yes", "cancel"}) << false;
    // Yes alone does not allow the close. The save fails because the folder is gone, Ok dismisses
    // its message, and the window has to stay with the text in it.
    QTest::newRow("changed file, Yes, save failed: stays open")
        << int(FileChanged) << false << true << strings({"Yes", "Ok"}) << false;
    QTest::newRow("Exit, clean: closes")
        << int(FileClean) << true << false << QStringList{} << true;
    QTest::newRow("Exit, changed, Cancel: stays open")
        << int(FileChanged) << true << false << strings({"Cancel"}) << false;
    QTest::newRow("Exit, changed, Yes: saved, closes")
        << int(FileChanged) << true << false << strings({"Yes"}) << true;
}

void FileCommandsTest::closing()
{
    QFETCH(int, start);
    QFETCH(bool, viaExit);
    QFETCH(bool, folderGone);
    QFETCH(QStringList, script);
    QFETCH(bool, closes);

    Session s{Start(start)};
    s.form.show();
    // Done after the file was opened, so that only the save meets the missing folder.
    if (folderGone)
        QVERIFY(QDir(s.dir.filePath(QStringLiteral("docs"))).removeRecursively());
    s.script(script);
    const Snapshot before(s.form);
    if (viaExit)
        s.form.exit->trigger();
    else
        s.form.close();

    QCOMPARE(s.toolkit.pendingAnswers(), 0);
    // A closed window is hidden, not destroyed, as it is a member of the session; its state can
    // therefore still be read here.
    QCOMPARE(s.form.isVisible(), !closes);
    if (!closes)
        QCOMPARE(s.form.Text1->text(), before.text);
    // Yes followed by a close implies that a save took place: a changed file goes back to a.txt,
    // and an untitled text goes to the b.txt given in the script.
    if (script.contains(QStringLiteral("Yes")) && closes)
        QCOMPARE(readAll(start == FileChanged ? s.a() : s.b()), editedText);
}

// The closeAt column counts requests from zero. For the script Yes, cancel the prompt is request 0
// and the Save As dialog is request 1, so closeAt 1 asks the window to close while that dialog is
// up.
void FileCommandsTest::closeRequestWhilePromptIsUpIsRefused_data()
{
    QTest::addColumn<QString>("command"); // "close", or the name of a File menu item
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("closeAt"); // the request during which the window is asked to close
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("sessionEnds"); // the end of the session asks instead of a close

    QTest::newRow("closing, prompt")
        << QStringLiteral("close") << int(UntitledChanged) << strings({"Cancel"}) << 0
        << strings({UNTITLED_PROMPT}) << false;
    QTest::newRow("closing, prompt, the session ends")
        << QStringLiteral("close") << int(UntitledChanged) << strings({"Cancel"}) << 0
        << strings({UNTITLED_PROMPT}) << true;
    QTest::newRow("closing, Save As dialog of the prompt")
        << QStringLiteral("close") << int(UntitledChanged) << strings({"Yes", "cancel"}) << 1
        << strings({UNTITLED_PROMPT}) << false;
    QTest::newRow("Exit, prompt") << QStringLiteral("exit") << int(FileChanged)
                                  << strings({"Cancel"}) << 0 << strings({FILE_PROMPT}) << false;
    QTest::newRow("New, prompt") << QStringLiteral("newFile") << int(FileChanged)
                                 << strings({"Cancel"}) << 0 << strings({FILE_PROMPT}) << false;
    QTest::newRow("Open, open dialog after No")
        << QStringLiteral("openFile") << int(FileChanged) << strings({"No", "cancel"}) << 1
        << strings({FILE_PROMPT}) << false;
    QTest::newRow("Open, open dialog after No, the session ends")
        << QStringLiteral("openFile") << int(FileChanged) << strings({"No", "cancel"}) << 1
        << strings({FILE_PROMPT}) << true;
    // Regression: the save commands of the menu ran unguarded, so the end of the session during
    // their dialog started the prompt, and with Yes a second save of the same document.
    QTest::newRow("Save As, its dialog") << QStringLiteral("saveas") << int(FileChanged)
                                         << strings({"cancel"}) << 0 << QStringList() << false;
    QTest::newRow("Save As, its dialog, the session ends")
        << QStringLiteral("saveas") << int(FileChanged) << strings({"cancel"}) << 0 << QStringList()
        << true;
    QTest::newRow("Ctrl+S untitled, its dialog, the session ends")
        << QStringLiteral("saveUntitled") << int(UntitledChanged) << strings({"cancel"}) << 0
        << QStringList() << true;
}

// A close request (the title bar's close box) that comes while the prompt or a dialog of a
// command that may give up the document is up used to show a second prompt or end the program
// with the document lost.
void FileCommandsTest::closeRequestWhilePromptIsUpIsRefused()
{
    QFETCH(QString, command);
    QFETCH(int, start);
    QFETCH(QStringList, script);
    QFETCH(int, closeAt);
    QFETCH(QStringList, messages);
    QFETCH(bool, sessionEnds);

    Session s{Start(start)};
    s.form.show();
    s.script(script);
    const Snapshot before(s.form);
    // With quitting on the last closed window, which is Qt's default, this signal is what ends the
    // program, so it must not be sent when the close is refused.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    QList<bool> closeAccepted;
    // What the window manager's close request becomes: a close event for the window. The end
    // of the session asks QueryUnload, and cancels the logout when it says no.
    s.toolkit.onRequest = [&](const ScriptedToolkit::Request&) {
        // The request being answered is already in the list, hence the + 1. Should the close
        // wrongly raise a second prompt, the list is longer by then and this hook does not fire
        // again from inside itself.
        if (s.toolkit.requests().size() == closeAt + 1 && sessionEnds) {
            closeAccepted.append(s.form.QueryUnload());
        } else if (s.toolkit.requests().size() == closeAt + 1) {
            QCloseEvent request;
            // The event goes to the native window's QWindow, the way the platform delivers it,
            // rather than through close() on the widget. That way it can arrive while a dialog of
            // the same window is waiting.
            QCoreApplication::sendEvent(s.form.windowHandle(), &request);
            closeAccepted.append(request.isAccepted());
        }
    };
    if (command == QStringLiteral("close"))
        s.form.close();
    else
        s.form.findChild<QAction*>(command)->trigger();
    // The hook refers to local variables that are destroyed before the session is, so it is
    // removed before a later request could call it.
    s.toolkit.onRequest = nullptr;

    // Exactly one entry, and it is false: the hook ran once at the chosen request and the close
    // was refused. An empty list would mean that the moment never came.
    QCOMPARE(closeAccepted, QList<bool>{false});
    QCOMPARE(s.toolkit.messageTexts(), s.expand(messages));
    QCOMPARE(s.toolkit.pendingAnswers(), 0);
    QVERIFY(s.form.isVisible());
    QCOMPARE(lastWindowClosed.count(), 0);
    // The command itself was cancelled in each row, so the refused close must leave no trace in
    // text, path, caption or changed mark.
    COMPARE_SNAPSHOT(s.form, before);
}

// One script serves two questions: the session's question takes its steps first and the later
// close takes the rest. Where closing must not ask again, no step is left for it.
void FileCommandsTest::sessionEndAsksOnce_data()
{
    QTest::addColumn<QStringList>("script"); // the session's prompt, then the close's
    QTest::addColumn<bool>("changedMeanwhile");
    QTest::addColumn<bool>("sessionMayEnd");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("prompts");

    QTest::newRow("No: the close that ends the program does not ask again")
        << strings({"No"}) << false << true << true << 1;
    QTest::newRow("Yes, saved: closes")
        << strings({"Yes", "file:b.txt"}) << false << true << true << 1;
    QTest::newRow("Cancel: the session waits, closing asks again")
        << strings({"Cancel", "Cancel"}) << false << false << false << 2;
    // An answer of No holds only for the text it was given for. The change afterwards makes the
    // close ask again, and Cancel then keeps the window open although the session was told it may
    // end.
    QTest::newRow("No, then a change: asked again")
        << strings({"No", "Cancel"}) << true << true << false << 2;
}

// Ending the program at the end of a session closes its window; the prompt the session showed
// already answered for the document.
void FileCommandsTest::sessionEndAsksOnce()
{
    QFETCH(QStringList, script);
    QFETCH(bool, changedMeanwhile);
    QFETCH(bool, sessionMayEnd);
    QFETCH(bool, closes);
    QFETCH(int, prompts);

    Session s(UntitledChanged);
    s.form.show();
    s.script(script);
    // The session's question has to come before the close, since the test is about whether its
    // answer is remembered.
    QCOMPARE(s.form.sessionMayEnd(), sessionMayEnd);
    if (changedMeanwhile)
        s.form.Text1->setText("changed after the session's prompt");
    s.form.close();

    // Builds a list with the prompt repeated as often as expected: 2 gives two equal texts. Any
    // other message, or one prompt too many, makes the lists differ.
    QCOMPARE(s.toolkit.messageTexts(), QStringList(prompts, QStringLiteral(UNTITLED_PROMPT)));
    QCOMPARE(s.toolkit.pendingAnswers(), 0);
    QCOMPARE(s.form.isVisible(), !closes);
}

void FileCommandsTest::promptAsksYesNoCancelWithYesFirst()
{
    Session s(UntitledChanged);
    s.script({"Cancel"});
    // Open stands in for the commands that ask first. Cancel stops it before its file dialog,
    // which is why exactly one request is recorded.
    s.form.openFile->trigger();
    QCOMPARE(s.toolkit.requests().size(), 1);
    const Toolkit::MessageRequest& prompt = s.toolkit.requests().first().message;
    QCOMPARE(prompt.text, QStringLiteral(UNTITLED_PROMPT));
    QCOMPARE(prompt.title, QStringLiteral("Kelvane"));
    QCOMPARE(prompt.buttons, Toolkit::Buttons::YesNoCancel);
    QCOMPARE(prompt.defaultButton, Toolkit::Button::Yes);
}

void FileCommandsTest::roundTripIsByteExact()
{
    Session s(UntitledClean);
    const QString original = s.dir.filePath(QStringLiteral("awkward.dat"));
    writeAll(original, awkwardBytes());
    // Two names for two dialogs: the first answers Open and the second Save As. The Save further
    // down shows no dialog and so takes no step.
    s.script({"file:awkward.dat", "file:copy.dat"});
    s.form.openFile->trigger();
    QCOMPARE(s.form.Text1->text(), awkwardBytes().toStdString());
    s.form.saveas->trigger();
    QCOMPARE(readAll(s.dir.filePath(QStringLiteral("copy.dat"))), awkwardBytes());
    // After Save As the copy is the open file, so this second write must go to copy.dat and give
    // the same bytes again, while the original stays as it was.
    s.form.saveFile->trigger();
    QCOMPARE(readAll(s.dir.filePath(QStringLiteral("copy.dat"))), awkwardBytes());
    QCOMPARE(readAll(original), awkwardBytes());
}

void FileCommandsTest::captionChangesOnlyAtStartNewOpenAndSaveAs()
{
    Session s(UntitledClean);
    QStringList captions{s.form.windowTitle()};
    // Only Open and Save As take a step here. Save writes to the open file, and New finds a saved
    // document and asks nothing.
    s.script({"file:docs/a.txt", "file:b.txt"});
    s.form.openFile->trigger();
    captions.append(s.form.windowTitle());
    // An edit must not add a mark to the caption or alter it in any other way, so the same caption
    // is expected three times in a row: after Open, after this edit and after Save.
    s.form.Text1->setText("changed, as by a transform");
    captions.append(s.form.windowTitle());
    s.form.saveFile->trigger();
    captions.append(s.form.windowTitle());
    s.form.saveas->trigger();
    captions.append(s.form.windowTitle());
    s.form.newFile->trigger();
    captions.append(s.form.windowTitle());
    QCOMPARE(captions,
             strings({"Untitled - Kelvane 1.04", "a.txt - Kelvane 1.04", "a.txt - Kelvane 1.04",
                      "a.txt - Kelvane 1.04", "b.txt - Kelvane 1.4", "Untitled - Kelvane 1.04"}));
}

void FileCommandsTest::dialogsOpenOnTheLastChosenName()
{
    Session s(UntitledClean);
    // Four steps for the four file dialogs; the New in between shows none, because the document is
    // clean. No message appears either, so each recorded request is a file dialog and has an
    // initial path.
    s.script({"file:b.txt", "cancel", "file:docs/a.txt", "cancel"});
    s.form.openFile->trigger();
    s.form.saveas->trigger();
    s.form.openFile->trigger();
    s.form.newFile->trigger();
    s.form.openFile->trigger();
    QStringList initial;
    for (const ScriptedToolkit::Request& r : s.toolkit.requests())
        initial.append(r.file.initialPath);
    // The first dialog has no name to start from. Opening b.txt makes it the start for Save As,
    // and cancelling that keeps it for the next Open. That one chooses a.txt, but New forgets the
    // name, so the last dialog starts empty again.
    QCOMPARE(initial, QStringList({QString(), s.b(), s.b(), QString()}));
}

// The forgotten column says whether the command brings in another document. Save As gives the same
// text a new file, and a cancelled Open changes nothing, so both must keep the passwords.
void FileCommandsTest::passwordsGoWithTheirDocument_data()
{
    QTest::addColumn<QString>("command"); // the name of a File menu item, or "drop"
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<bool>("forgotten");
    QTest::newRow("New") << QStringLiteral("newFile") << QStringList() << true;
    QTest::newRow("Open") << QStringLiteral("openFile") << strings({"file:b.txt"}) << true;
    QTest::newRow("a dropped file") << QStringLiteral("drop") << QStringList() << true;
    QTest::newRow("Open, its dialog cancelled: the same document")
        << QStringLiteral("openFile") << strings({"cancel"}) << false;
    QTest::newRow("Save As: the same document")
        << QStringLiteral("saveas") << strings({"file:c.txt"}) << false;
}

// Regression: after a Decrypt, anyone at the window could open another file encrypted with the
// same password and decrypt it with one click, the password still in the box. Another document
// empties both dialogs' password boxes; the key size and the tick stay.
void FileCommandsTest::passwordsGoWithTheirDocument()
{
    QFETCH(QString, command);
    QFETCH(QStringList, script);
    QFETCH(bool, forgotten);

    Session s(FileClean);
    // Both dialogs shown, set and hidden with Cancel, as a person leaves them.
    for (QAction* show : {s.form.mnuEncrypt, s.form.mnuDecrypt}) {
        // The watcher has to exist before the command is triggered, because the dialog appears
        // while trigger() runs. Its first function fills the dialog in and its second dismisses
        // it.
        ModalWatcher watcher(
            [](QWidget* modal) {
                for (PasswordBox* box : modal->findChildren<PasswordBox*>())
                    box->setText(QStringLiteral("secret"));
                // The last radio button is picked here and looked up in the same way in the final
                // check, so the test does not depend on the button's name.
                modal->findChildren<QRadioButton*>().back()->setChecked(true);
                modal->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
            },
            [](QWidget* modal) { static_cast<PasswordDialog*>(modal)->Command2_Click(); });
        show->trigger();
        // Makes sure that the dialog really came up and was filled in; otherwise the later checks
        // for empty boxes would pass without proving anything.
        QCOMPARE(watcher.seen(), 1);
    }
    s.script(script);
    if (command == QStringLiteral("drop")) {
        // The drag events keep only a pointer to this data, so it must live until both have been
        // handled.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(s.b())});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Events for a scroll area's content go to its viewport, and the drag has to enter before
        // anything can be dropped, so the same two events are sent in that order.
        QApplication::sendEvent(s.form.Text1->viewport(), &enter);
        QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s.form.Text1->viewport(), &drop);
        // Delivers what the drop may have posted for later, so the file is open before its path is
        // checked.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(s.form.docPath, s.b());
    } else {
        s.form.findChild<QAction*>(command)->trigger();
    }
    QCOMPARE(s.toolkit.pendingAnswers(), 0);

    // One expected value serves the three password boxes: empty after a change of document,
    // otherwise still the word typed above.
    const QString kept = forgotten ? QString() : QStringLiteral("secret");
    QCOMPARE(s.form.encryptDialog()->Text1->text(), kept);
    QCOMPARE(s.form.encryptDialog()->Text3->text(), kept);
    QCOMPARE(s.form.decryptDialog()->Text1->text(), kept);
    // The two pointers have different types, so both are cast to their common base to share one
    // loop. These checks hold for each row, as the key size and the tick are not secrets and must
    // survive even when the passwords are cleared.
    for (PasswordDialog* dialog : {static_cast<PasswordDialog*>(s.form.encryptDialog().data()),
                                   static_cast<PasswordDialog*>(s.form.decryptDialog().data())}) {
        QVERIFY(dialog->findChildren<QRadioButton*>().back()->isChecked());
        QVERIFY(dialog->Check1->isChecked());
    }
}

// Creates the application object that the widgets need and runs the slots. The .moc file is
// included below because the class with Q_OBJECT is defined in a source file, so its generated
// code has to be compiled here, after the class.
QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
