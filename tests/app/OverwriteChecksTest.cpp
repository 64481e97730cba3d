// Save does not write over what it should not without asking: a file that another program
// changed since the window read or wrote it, and a file that still holds the encrypted text of
// a document decrypted since. No (the default) keeps the file and stops the command that asked.
// A file the user made read-only is not written at all: Save offers Save As.

#include "adecrypt.h"
#include "aencrypt.h"
#include "FileCommands.h"
#include "Form1.h"
#include "PasswordBox.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;
using Button = Toolkit::Button;

namespace {

// Drives a Form1 window by its menu actions and dialogs, while a ScriptedToolkit gives the queued
// answers and records each message. A test opens a file in a Session, changes the text or the file
// on disk, queues its answers, then triggers the command. The outcome is judged by three things
// together: the exact list of messages, the bytes left on disk and the form's docChanged. Since
// the whole list is compared, a question too many fails a test as surely as a missing one. Most
// tests take their cases from a table of rows.
const QByteArray savedText = "saved text";
// A std::string because Text1 takes and returns its text as one; it is turned into a QByteArray
// where it is compared with a file's bytes.
const std::string editedText = "edited text";

// The expected wording is compared with the message as a whole, so a change of wording in the
// program has to be made here too.
QString changedQuestion(const QString& path)
{
    return QStringLiteral("The file %1 has been changed by another program since it was opened. "
                          "Replace it with this document?")
        .arg(path);
}

// Expected when the window holds text that came out of a Decrypt; plainQuestion is its counterpart
// for text that did not.
QString encryptedQuestion(const QString& path)
{
    return QStringLiteral("%1 holds encrypted text. Replace it with the decrypted text?").arg(path);
}

// Expected when the file holds cipher text and the window holds plain text by another way, such as
// an Undo past the Encrypt or typing over the digits.
QString plainQuestion(const QString& path)
{
    return QStringLiteral("%1 holds encrypted text. Replace it with this text, which is not "
                          "encrypted?")
        .arg(path);
}

// Unlike the other three this one offers Save As, with Yes as its default, so it must not be given
// to checkQuestions, which demands No.
QString readOnlyQuestion(const QString& path)
{
    return QStringLiteral("The file %1 is read-only: its permissions give you no write access, so "
                          "it was not saved. Save the document under another name?")
        .arg(path);
}

// KELVANE_TEST_DATA has to be a string literal, since it is joined to "/engine/" while compiling.
QByteArray fixture(const char* name)
{
    return readAll(QStringLiteral(KELVANE_TEST_DATA "/engine/") + QLatin1String(name));
}

const QString letterPassword = QStringLiteral("Tr0ub4dor&3"); // letter64: 64 bits, not packed

struct Session {
    // Writes a.txt before any test body runs, so a test that needs other content writes over it
    // before calling open().
    Session()
    {
        writeAll(a(), savedText);
        form.show();
    }
    QString a() const { return dir.filePath(QStringLiteral("a.txt")); }
    // Opens through the menu action, so the window takes note of the file's state as it does for a
    // user. The toolkit is cleared last, so the messages a test compares start after the opening.
    void open(const QString& path)
    {
        toolkit.chooseFile(path);
        form.openFile->trigger();
        // On a failure QCOMPARE leaves only this method: the test is marked as failed but its body
        // goes on, with the toolkit not cleared.
        QCOMPARE(form.docPath, path);
        toolkit.clear();
    }
    // Fills the dialog and calls its button's handler directly, without showing it; the result
    // lands in form.Text1. The settings must match those the text was encrypted with, here the
    // ones encrypt() uses and letter64 needs.
    void decrypt(const QString& password)
    {
        adecrypt dialog(form, &form);
        dialog.Text1->setText(password);
        dialog.encs.at(0)->setChecked(true); // 64 bits
        dialog.Check1->setChecked(false);
        dialog.Command1_Click();
    }
    // Works as decrypt() does and leaves the cipher text in the window only; the file changes when
    // a test saves.
    void encrypt(const QString& password)
    {
        aencrypt dialog(form, &form);
        dialog.Text1->setText(password);
        // The password goes into both fields, as the dialog has two of them.
        dialog.Text3->setText(password);
        // The 64 bit choice has index 2 in this dialog but index 0 in the decrypt dialog, so the
        // two indexes can't be shared.
        dialog.encs.at(2)->setChecked(true); // 64 bits
        dialog.Check1->setChecked(false);
        dialog.Command1_Click();
    }
    // Every question asked is Yes/No with No the default.
    void checkQuestions(const QStringList& questions) const
    {
        // Requests with other texts are passed over, such as the save-changes prompt. The loop
        // also passes if no question matches, so callers compare messageTexts() first to prove
        // that it was asked.
        for (const ScriptedToolkit::Request& r : toolkit.requests()) {
            if (questions.contains(r.message.text)) {
                QCOMPARE(r.message.buttons, Toolkit::Buttons::YesNo);
                QCOMPARE(r.message.defaultButton, Button::No);
                QCOMPARE(r.message.title, QStringLiteral("Kelvane"));
            }
        }
    }

    // Members are destroyed in reverse order: the window goes first, then the toolkit, and the
    // folder is removed last. Keep the order when adding a member.
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    Form1 form;
};

} // namespace

// QtTest calls a slot ending in _data first and then runs its namesake once for each row. Each run
// builds its own Session, so no window or file carries over from one row to the next.
class OverwriteChecksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileChangedByAnotherProgram_data();
    void fileChangedByAnotherProgram();
    void decryptedTextOverItsEncryptedFile_data();
    void decryptedTextOverItsEncryptedFile();
    void stillEncryptedNoteShowsWhole();
    void encryptedAndDecryptedPlainFileIsNotAskedFor();
    void encryptedQuestionStayedAfterUndoOrEncrypt_data();
    void encryptedQuestionStayedAfterUndoOrEncrypt();
    void readOnlyFileStaysReadOnly_data();
    void readOnlyFileStaysReadOnly();
    void sessionEndDuringSavesQuestionIsRefused();
    void plainTextOverAnEncryptedFile_data();
    void plainTextOverAnEncryptedFile();
    void deviceThatTookTheFilesName_data();
    void deviceThatTookTheFilesName();
};

void OverwriteChecksTest::fileChangedByAnotherProgram_data()
{
    // Holds a DiskChange as a plain int; the test casts it back for changeOnDisk.
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("closing"); // Yes at the prompt of closing rather than Save
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");

    // A named empty list gives the rows without answers the column's exact type, which QFETCH
    // requires.
    const QList<Button> none;
    QTest::newRow("unchanged: saved without a question")
        << int(Unchanged) << false << none << false << true;
    // Covers a change that a comparison of modification times in whole seconds would miss.
    QTest::newRow("rewritten in the same second, No: theirs kept")
        << int(RewrittenInTheSameSecond) << false << QList{Button::No} << true << false;
    QTest::newRow("appended to, Yes: replaced")
        << int(Appended) << false << QList{Button::Yes} << true << true;
    QTest::newRow("replaced by rename, No: theirs kept")
        << int(ReplacedByRename) << false << QList{Button::No} << true << false;
    // With the file gone there is nothing of another program's to lose, so Save creates it again
    // without asking.
    QTest::newRow("removed: saved without a question")
        << int(Removed) << false << none << false << true;
    // The first answer goes to the save-changes prompt, the second to the question about the file;
    // a No to the second has to stop the closing as well.
    QTest::newRow("closing, Yes, then No: theirs kept, window stays")
        << int(Appended) << true << QList{Button::Yes, Button::No} << true << false;
    QTest::newRow("closing, Yes, then Yes: replaced, window closes")
        << int(ReplacedByRename) << true << QList{Button::Yes, Button::Yes} << true << true;
}

void OverwriteChecksTest::fileChangedByAnotherProgram()
{
    QFETCH(int, how);
    QFETCH(bool, closing);
    QFETCH(QList<Button>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, written);

    Session s;
    s.open(s.a());
    s.form.Text1->setText(editedText);
    // Must come after open(): changed any earlier, the file would be read in its new state and
    // there would be nothing to notice.
    changeOnDisk(DiskChange(how), s.a());
    // A failed check inside changeOnDisk returns only from there, so the test has to stop itself.
    if (QTest::currentTestFailed())
        return;
    // Taken before the save, to compare with afterwards. In the row that removes the file it stays
    // empty and is not used, since that row expects the edited text.
    const QByteArray theirs = QFile::exists(s.a()) ? readAll(s.a()) : QByteArray();
    // Queued before the command, because the command runs to its end, questions included, before
    // trigger() or close() returns.
    for (Button b : answers)
        s.toolkit.answer(b);
    if (closing)
        s.form.close();
    else
        s.form.saveFile->trigger();

    QStringList messages;
    if (closing)
        messages.append(QStringLiteral("Save the Changes Made to %1 ?").arg(s.a()));
    if (asked)
        messages.append(changedQuestion(s.a()));
    QCOMPARE(s.toolkit.messageTexts(), messages);
    // No answer may be left over: one that remains means that a question the row counts on never
    // came.
    QCOMPARE(s.toolkit.pendingAnswers(), 0);
    s.checkQuestions({changedQuestion(s.a())});
    // For example, "appended to" with Yes expects "edited text" alone, while "closing, Yes, then
    // No" expects the file as the other program left it.
    QCOMPARE(readAll(s.a()), written ? QByteArray::fromStdString(editedText) : theirs);
    // A refused save must leave the document marked as changed, or a later close would drop the
    // edit without a prompt.
    QCOMPARE(s.form.docChanged, !written);
    // The window goes away only if it was closing and the save went through.
    QCOMPARE(s.form.isVisible(), !(closing && written));
}

void OverwriteChecksTest::decryptedTextOverItsEncryptedFile_data()
{
    QTest::addColumn<QString>("command"); // "save", "close", "saveas:NAME"
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("Save, No: the encrypted file stays")
        << QStringLiteral("save") << QList{Button::No} << true << false;
    QTest::newRow("Save, Yes: replaced")
        << QStringLiteral("save") << QList{Button::Yes} << true << true;
    QTest::newRow("closing, Yes at the prompt, then No: the encrypted file stays")
        << QStringLiteral("close") << QList{Button::Yes, Button::No} << true << false;
    // Choosing the document's own file in Save As must not be a way round the question.
    QTest::newRow("Save As onto the same file, No: the encrypted file stays")
        << QStringLiteral("saveas:a.txt") << QList{Button::No} << true << false;
    // Here "replaced" speaks of a.txt, which keeps its cipher text while b.txt receives the plain
    // text.
    QTest::newRow("Save As elsewhere, then Save: never asked")
        << QStringLiteral("saveas:b.txt") << QList<Button>{} << false << false;
}

void OverwriteChecksTest::decryptedTextOverItsEncryptedFile()
{
    QFETCH(QString, command);
    QFETCH(QList<Button>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);

    Session s;
    const QByteArray cipher = fixture("letter64.cipher");
    const QByteArray plain = fixture("letter64.plain");
    // Replaces the plain a.txt the Session wrote, before the window reads it.
    writeAll(s.a(), cipher);
    s.open(s.a());
    s.decrypt(letterPassword);
    // Makes sure the fixture really was decrypted; with a wrong password or setting the questions
    // below would be tested on the wrong text.
    QCOMPARE(s.form.Text1->text(), plain.toStdString());
    // The note names the file by its path, elided in its middle where the line is short of room.
    const QString note = s.form.statusBar()->currentMessage();
    QVERIFY2(note.startsWith(QStringLiteral("The file /")) &&
                 note.endsWith(QStringLiteral("/a.txt on disk is still encrypted.")),
             qPrintable(note));
    // Decrypt itself only leaves a note in the status bar, so the messages compared further down
    // belong to the saving.
    QVERIFY(s.toolkit.messageTexts().isEmpty());

    // mid(7) drops the seven characters of "saveas:", so "saveas:b.txt" gives "b.txt". The name is
    // queued for the file dialog.
    if (command.startsWith(QStringLiteral("saveas:")))
        s.toolkit.chooseFile(s.dir.filePath(command.mid(7)));
    for (Button b : answers)
        s.toolkit.answer(b);
    if (command == QStringLiteral("close")) {
        s.form.close();
    } else if (command == QStringLiteral("save")) {
        s.form.saveFile->trigger();
    } else {
        s.form.saveas->trigger();
        // After a No the document is still changed and the second Save is left out: it would ask
        // again with no answer queued. After a save to b.txt it shows that the question does not
        // follow the document to its new file.
        if (!s.form.docChanged) // saved elsewhere: the new file holds the plain text
            s.form.saveFile->trigger();
    }

    QStringList messages;
    if (command == QStringLiteral("close"))
        messages.append(QStringLiteral("Save the Changes Made to %1 ?").arg(s.a()));
    if (asked)
        messages.append(encryptedQuestion(s.a()));
    QCOMPARE(s.toolkit.messageTexts(), messages);
    QCOMPARE(s.toolkit.pendingAnswers(), 0);
    s.checkQuestions({encryptedQuestion(s.a())});
    // In the b.txt row this proves that neither Save As nor the Save after it touched the
    // encrypted original.
    QCOMPARE(readAll(s.a()), replaced ? plain : cipher);
    if (command == QStringLiteral("close"))
        QVERIFY(s.form.isVisible());
}

// The question says the file holds encrypted text, so it is not asked where the file holds the
// plain text: a plain file encrypted in the window and decrypted again.
void OverwriteChecksTest::encryptedAndDecryptedPlainFileIsNotAskedFor()
{
    Session s;
    // a.txt holds plain text and is not saved between Encrypt and Decrypt, so the cipher text
    // exists in the window only.
    s.open(s.a());
    s.encrypt(QStringLiteral("pw"));
    // Without this check an Encrypt that did nothing would let the rest of the test pass.
    QVERIFY(s.form.Text1->text() != savedText.toStdString());
    s.decrypt(QStringLiteral("pw"));
    QCOMPARE(s.form.Text1->text(), savedText.toStdString());
    s.form.saveFile->trigger();
    QCOMPARE(s.toolkit.messageTexts(), QStringList());
    QCOMPARE(s.form.docChanged, false);
}

// The question follows the document after the Decrypt: asked while it holds the decrypted text
// (edited or not), not once an Undo or an Encrypt made it cipher text again.
void OverwriteChecksTest::encryptedQuestionStayedAfterUndoOrEncrypt_data()
{
    QTest::addColumn<QStringList>("steps"); // after Open and Decrypt
    QTest::addColumn<bool>("asked");
    // Splits at single spaces, so "undo redo" becomes the two steps "undo" and "redo"; a doubled
    // space would give an empty step.
    const auto steps = [](const char* list) { return QString::fromLatin1(list).split(u' '); };
    QTest::newRow("Undo: the cipher text as read") << steps("undo") << false;
    QTest::newRow("Encrypt") << steps("encrypt") << false;
    QTest::newRow("Undo, Redo: decrypted again") << steps("undo redo") << true;
    // The Undo takes back the Encrypt only, so the window holds the decrypted text while the file
    // still holds the cipher text.
    QTest::newRow("Encrypt, Undo: decrypted again") << steps("encrypt undo") << true;
    QTest::newRow("Undo, Decrypt again") << steps("undo decrypt") << true;
    QTest::newRow("typed into, Undo twice, Redo twice")
        << steps("type undo undo redo redo") << true;
    QTest::newRow("typed into, Encrypt, Undo") << steps("type encrypt undo") << true;
}

void OverwriteChecksTest::encryptedQuestionStayedAfterUndoOrEncrypt()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, asked);

    Session s;
    const QByteArray cipher = fixture("letter64.cipher");
    writeAll(s.a(), cipher);
    s.open(s.a());
    s.decrypt(letterPassword);
    QCOMPARE(s.form.Text1->text(), fixture("letter64.plain").toStdString());
    // The last branch takes every word not named before it, so a misspelt step types "PS" instead
    // of failing.
    for (const QString& step : steps) {
        if (step == QStringLiteral("undo"))
            s.form.Text1->undo();
        else if (step == QStringLiteral("redo"))
            s.form.Text1->redo();
        else if (step == QStringLiteral("encrypt"))
            s.encrypt(QStringLiteral("pw"));
        else if (step == QStringLiteral("decrypt"))
            s.decrypt(letterPassword);
        else
            QTest::keyClicks(s.form.Text1, QStringLiteral("PS"));
    }
    QVERIFY(s.toolkit.messageTexts().isEmpty());
    // Taken before Save, as the bytes the file must hold in the rows where nothing is asked.
    const QByteArray document = QByteArray::fromStdString(s.form.Text1->text());

    // Queued only where a question is expected; the No then has to leave the cipher text in place.
    if (asked)
        s.toolkit.answer(Button::No);
    s.form.saveFile->trigger();
    QCOMPARE(s.toolkit.messageTexts(),
             asked ? QStringList{encryptedQuestion(s.a())} : QStringList());
    QCOMPARE(readAll(s.a()), asked ? cipher : document);
}

void OverwriteChecksTest::readOnlyFileStaysReadOnly_data()
{
    QTest::addColumn<bool>("closing"); // Yes at the prompt of closing rather than Save
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<bool>("savedElsewhere");
    QTest::newRow("Save, Yes: saved under another name") << false << QList{Button::Yes} << true;
    QTest::newRow("Save, No: not saved") << false << QList{Button::No} << false;
    QTest::newRow("closing, Yes, then No: the window stays")
        << true << QList{Button::Yes, Button::No} << false;
}

// Regression: a file made read-only (0444, in a folder the user may write) was replaced without
// a word, since the atomic replace needs only the folder's permission.
void OverwriteChecksTest::readOnlyFileStaysReadOnly()
{
    QFETCH(bool, closing);
    QFETCH(QList<Button>, answers);
    QFETCH(bool, savedElsewhere);

    Session s;
    s.open(s.a());
    s.form.Text1->setText(editedText);
    // The POSIX calls need the path as bytes in the file system's encoding.
    const QByteArray a = QFile::encodeName(s.a());
    // Done after opening and editing, so it is the save that has to notice the missing write
    // permission.
    QCOMPARE(::chmod(a.constData(), 0444), 0);
    const QString b = s.dir.filePath(QStringLiteral("b.txt"));
    for (Button answer : answers)
        s.toolkit.answer(answer);
    // Only a Yes to the offer leads on to the file dialog, so only that row queues a name for it.
    if (savedElsewhere)
        s.toolkit.chooseFile(b);
    if (closing)
        s.form.close();
    else
        s.form.saveFile->trigger();

    QStringList messages{readOnlyQuestion(s.a())};
    if (closing)
        messages.prepend(QStringLiteral("Save the Changes Made to %1 ?").arg(s.a()));
    QCOMPARE(s.toolkit.messageTexts(), messages);
    QCOMPARE(s.toolkit.pendingAnswers(), 0);
    // When closing, request 0 is the save-changes prompt and the offer comes second.
    const ScriptedToolkit::Request& offer = s.toolkit.requests()[closing ? 1 : 0];
    QCOMPARE(offer.message.buttons, Toolkit::Buttons::YesNo);
    // Yes may be the default here because it leads to another name and writes nothing over the
    // file.
    QCOMPARE(offer.message.defaultButton, Button::Yes);
    QCOMPARE(readAll(s.a()), savedText);
    struct stat st {};
    QCOMPARE(::stat(a.constData(), &st), 0);
    // The mask drops the file type and keeps the permission bits: a regular file's 0100444 becomes
    // 0444. A file that was replaced, or made writable for the save, would show here.
    QCOMPARE(st.st_mode & 07777, mode_t(0444));
    // A save under another name moves the document to that file; after a No it stays with a.txt.
    QCOMPARE(s.form.docPath, savedElsewhere ? b : s.a());
    QCOMPARE(s.form.docChanged, !savedElsewhere);
    if (savedElsewhere)
        QCOMPARE(readAll(b), QByteArray::fromStdString(editedText));
    QVERIFY(s.form.isVisible());
}

// Regression: a menu Save ran unguarded, so the end of the session while its question was up
// started the save-changes prompt, and with Yes a second save of the same file.
void OverwriteChecksTest::sessionEndDuringSavesQuestionIsRefused()
{
    Session s;
    s.open(s.a());
    s.form.Text1->setText(editedText);
    changeOnDisk(Appended, s.a());
    const QByteArray theirs = readAll(s.a());
    QList<bool> mayEnd;
    // Runs while the question is up and asks the window then whether the session may end, as the
    // desktop would at logout. One entry is added for each request.
    s.toolkit.onRequest = [&](const ScriptedToolkit::Request&) {
        mayEnd.append(s.form.sessionMayEnd());
    };
    s.toolkit.answer(Button::No);

    s.form.saveFile->trigger();
    // The callback holds references to locals of this test, so it is taken out before they go.
    s.toolkit.onRequest = nullptr;

    // One single false: the end of the session was refused, and no second request came up during
    // the first.
    QCOMPARE(mayEnd, QList<bool>{false});
    QCOMPARE(s.toolkit.messageTexts(), QStringList{changedQuestion(s.a())});
    QCOMPARE(s.toolkit.pendingAnswers(), 0);
    QCOMPARE(readAll(s.a()), theirs);
    QVERIFY(s.form.docChanged);
}

void OverwriteChecksTest::deviceThatTookTheFilesName_data()
{
    QTest::addColumn<bool>("node"); // a device node of its own, else a link to /dev/null
    QTest::newRow("a link to /dev/null") << false;
    QTest::newRow("a device node") << true;
}

// Regression: with the file replaced by a link to /dev/null or by a device node, Save wrote the
// document into the device, counted it as saved, and New then discarded it without asking.
void OverwriteChecksTest::deviceThatTookTheFilesName()
{
    QFETCH(bool, node);
    Session s;
    s.open(s.a());
    s.form.Text1->setText(editedText);
    const QByteArray a = QFile::encodeName(s.a());
    // Both mknod and symlink fail if the name exists, so the file has to go first.
    QCOMPARE(::unlink(a.constData()), 0);
    // Making a device node needs a privilege that ordinary users lack, so that row is skipped for
    // them rather than failed.
    if (node ? ::mknod(a.constData(), S_IFCHR | 0666, ::makedev(1, 3)) != 0
             : ::symlink("/dev/null", a.constData()) != 0)
        QSKIP("this system does not let the test make it");
    // Ok is for the message that the save failed, Cancel for the prompt that New brings up.
    s.toolkit.answer(Button::Ok).answer(Button::Cancel);

    s.form.saveFile->trigger();
    // New shows whether the failed save was counted as one: it asks only if the document is still
    // marked as changed.
    s.form.newFile->trigger();

    const QStringList messages = s.toolkit.messageTexts();
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[0].startsWith(QStringLiteral("The file %1 could not be saved:").arg(s.a())),
             qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(QStringLiteral("no longer a regular file")),
             qPrintable(messages[0]));
    QCOMPARE(messages[1], QStringLiteral("Save the Changes Made to %1 ?").arg(s.a()));
    QVERIFY(s.form.docChanged);
    QCOMPARE(s.form.Text1->text(), editedText);
    struct stat st {};
    // stat follows a link, so one check serves both rows. A save that had put a regular file in
    // the device's place would fail it.
    QCOMPARE(::stat(a.constData(), &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));
}

void OverwriteChecksTest::plainTextOverAnEncryptedFile_data()
{
    QTest::addColumn<bool>("cipherFile"); // a.txt holds letter64's cipher text, else plain text
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("asked");
    const auto steps = [](const char* list) { return QString::fromLatin1(list).split(u' '); };
    QTest::newRow("Encrypt, Save, Undo: asked") << false << steps("encrypt save undo") << true;
    // Redo brings back the cipher text, so encrypted text replaces encrypted text and nothing is
    // lost.
    QTest::newRow("Encrypt, Save, Undo, Redo: the Encrypt's result again")
        << false << steps("encrypt save undo redo") << false;
    QTest::newRow("Encrypt, Save, Undo, by Exit's Yes: asked")
        << false << steps("encrypt save undo exit") << true;
    QTest::newRow("the digits typed over: asked") << true << steps("all type") << true;
    QTest::newRow("the digits pasted over: asked") << true << steps("all paste") << true;
    // The text is judged by its shape: eight more digits at the end leave it looking like cipher
    // text, so no question comes.
    QTest::newRow("digits added: still of an encrypted text's shape")
        << true << steps("digits") << false;
    QTest::newRow("Encrypt again: encrypted over encrypted") << true << steps("encrypt") << false;
    // The same steps as the first row but without the Save: a.txt still holds plain text, so there
    // is nothing to ask about.
    QTest::newRow("a plain file, Encrypt, Undo: never encrypted on disk")
        << false << steps("encrypt undo") << false;
}

// Regression: Encrypt, Save, Undo (back to the plain text), Save replaced the encrypted file by
// the plain text without a word, and so did Exit's default Yes; typing or pasting over the digits
// of an encrypted file was saved the same way. The question followed only a Decrypt.
void OverwriteChecksTest::plainTextOverAnEncryptedFile()
{
    QFETCH(bool, cipherFile);
    QFETCH(QStringList, steps);
    QFETCH(bool, asked);

    Session s;
    if (cipherFile)
        writeAll(s.a(), fixture("letter64.cipher"));
    s.open(s.a());
    bool exit = false;
    for (const QString& step : steps) {
        if (step == QStringLiteral("encrypt")) {
            s.encrypt(QStringLiteral("pw"));
        } else if (step == QStringLiteral("save")) {
            s.form.saveFile->trigger();
            // The later steps rest on this save: if it had not gone through, a.txt would still be
            // plain and no question would be due.
            QCOMPARE(s.form.docChanged, false);
        } else if (step == QStringLiteral("undo")) {
            s.form.Text1->undo();
        } else if (step == QStringLiteral("redo")) {
            s.form.Text1->redo();
        } else if (step == QStringLiteral("all")) {
            s.form.Text1->selectAll();
        } else if (step == QStringLiteral("type")) {
            QTest::keyClicks(s.form.Text1, QStringLiteral("Dear Ann"));
        } else if (step == QStringLiteral("paste")) {
            // The clipboard belongs to the whole desktop session, so this replaces what was on it.
            QGuiApplication::clipboard()->setText(QStringLiteral("Dear Ann"));
            s.form.Text1->paste();
        } else if (step == QStringLiteral("digits")) {
            // The cursor goes to the end first, so the digits are added and do not split the text.
            s.form.Text1->setCursorPosition(s.form.Text1->size());
            QTest::keyClicks(s.form.Text1, QStringLiteral("12345678"));
        } else {
            // Only noted here: Exit must wait until the file and the text have been recorded and
            // the answers queued.
            exit = true;
        }
    }
    // Covers the "save" step too: writing cipher text over the plain file must not ask.
    QVERIFY(s.toolkit.messageTexts().isEmpty());
    // Read after the steps, since a "save" step has already rewritten the file the Session made.
    const QByteArray onDisk = readAll(s.a());
    const QByteArray document = QByteArray::fromStdString(s.form.Text1->text());
    // Holds in each row, even where Undo and Redo lead back to the text last saved, so the command
    // below always has something to save.
    QVERIFY(s.form.docChanged);

    QStringList messages;
    // Exit's prompt comes before the question about the file, so its answer and its text are added
    // first.
    if (exit) {
        s.toolkit.answer(Button::Yes);
        messages.append(QStringLiteral("Save the Changes Made to %1 ?").arg(s.a()));
    }
    if (asked) {
        s.toolkit.answer(Button::No);
        messages.append(plainQuestion(s.a()));
    }
    if (exit)
        s.form.exit->trigger();
    else
        s.form.saveFile->trigger();

    QCOMPARE(s.toolkit.messageTexts(), messages);
    QCOMPARE(s.toolkit.pendingAnswers(), 0);
    s.checkQuestions({plainQuestion(s.a())});
    QCOMPARE(readAll(s.a()), asked ? onDisk : document);
    // The question is answered No wherever it comes, so the document stays changed exactly in the
    // rows that ask.
    QCOMPARE(s.form.docChanged, asked);
    QVERIFY(s.form.isVisible());
}

// The note named the file by its whole path and lost its end, "on disk is still encrypted", in
// the window's first size wherever the path was longer than a few folders.
void OverwriteChecksTest::stillEncryptedNoteShowsWhole()
{
    Session s;
    // The note is fitted to the width of the status bar, so the window must be on screen at its
    // first size before Decrypt writes it.
    QVERIFY(QTest::qWaitForWindowExposed(&s.form));
    // Deep enough, with the long file name, that the whole path does not fit and the note has to
    // be shortened.
    const QString folder = s.dir.filePath(QStringLiteral("Documents/letters/2026/housing"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/to-the-housing-cooperative.txt");
    writeAll(path, fixture("letter64.cipher"));
    s.open(path);
    s.decrypt(letterPassword);
    QStatusBar& bar = *s.form.statusBar();
    const QString note = bar.currentMessage();
    // The start of the path, such as "/tmp", and the end of the sentence must both survive, with
    // the ellipsis character between them.
    QVERIFY2(note.startsWith(QStringLiteral("The file ") + s.dir.path().left(4)) &&
                 note.endsWith(QStringLiteral(" on disk is still encrypted.")) &&
                 note.contains(QChar(0x2026)),
             qPrintable(note));
    // The helper returns an empty string if the note fits; otherwise its text serves as the
    // failure message.
    const QString cut = noteCutShort(bar);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(OverwriteChecksTest)
#include "OverwriteChecksTest.moc"
