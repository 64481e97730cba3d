/*
 * Carries out the File menu: new, open, reload, save, save as and exit. A command that would drop
 * the document first goes through promptToSave, which may itself save. Opening runs from openPath
 * through load to readFile, and saving through mayWriteOver to writeFile; the form's path, caption
 * and encrypted state change after the file work has succeeded. onDisk_ remembers the identity of
 * the file as last read or written, and later saves compare against it. Methods that return false
 * have told the user why, or the user declined.
 */
#include "FileCommands.h"

#include "DocumentFile.h"
#include "FileSaver.h"
#include "Form1.h"
#include "SessionState.h"
#include "TextBuffer.h"
#include "TextCharset.h"
#include "TextEditor.h"
#include "Toolkit.h"

#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <algorithm>

namespace kelvane {

const QString FileCommands::title = QStringLiteral("Kelvane");
// Built at each call, so the names come in the language installed at that time.
QStringList FileCommands::filters()
{
    return {tr("Text Files (*.txt *.dat)"), tr("All Files (*)")};
}

namespace {

QString bareName(const QString& path)
{
    // The part after the last slash: "/data/notes.txt" gives "notes.txt", and "/data/" gives an
    // empty name, which isInvalidName turns down.
    return QFileInfo(path).fileName();
}

} // namespace

FileCommands::FileCommands(Form1& form) : QObject(&form), form_(form) {}

void FileCommands::say(const QString& text) const
{
    Toolkit::instance().message(&form_, {text, title, Toolkit::Buttons::Ok, Toolkit::Button::Ok});
}

// Shows the message itself, so callers simply return when it is true.
bool FileCommands::isInvalidName(const QString& path) const
{
    const QString name = bareName(path);
    if (path.isEmpty() || path == QStringLiteral(" ") || name.isEmpty() ||
        name == QStringLiteral(" ")) {
        say(tr("Error! Invalid Name."));
        return true;
    }
    return false;
}

// True means the caller may go on and drop the document: it is unchanged, was saved, or the user
// gave the changes up. A Yes whose save fails or is cancelled gives false, so the text is not
// lost; so does Cancel.
bool FileCommands::promptToSave()
{
    if (!form_.docChanged)
        return true;
    const Toolkit::Button answer = Toolkit::instance().message(
        &form_, {tr("Save the Changes Made to ") + form_.docPath + tr(" ?"), title,
                 Toolkit::Buttons::YesNoCancel, Toolkit::Button::Yes});
    switch (answer) {
    case Toolkit::Button::Yes:
        return form_.docPath != Form1::untitled ? saveFile_Click() : saveas_Click();
    case Toolkit::Button::No:
        return true;
    default:
        return false;
    }
}

void FileCommands::newFile_Click()
{
    form_.runGuarded([this] {
        if (!promptToSave())
            return;
        form_.Text1->setText({});
        form_.Text1->setCharset(charset::ofLocale());
        // Cleared after the text is emptied, so that Undo cannot bring the previous document back
        // into the new one.
        form_.Text1->clearUndoHistory();
        lastFileName_.clear();
        // No file stands behind the document now; a leftover identity would be compared with the
        // next file saved to.
        onDisk_.reset();
        form_.setDocument(Form1::untitled, Form1::untitledCaption());
        form_.forgetPasswords();
    });
}

void FileCommands::openFile_Click()
{
    form_.runGuarded([this] {
        if (!promptToSave())
            return;
        const std::optional<QString> path = Toolkit::instance().openFileName(
            &form_, {tr("Open File"), filters(), dialogStart(), false});
        if (path) {
            keepFolderOf(*path);
            openPath(*path);
        }
    });
}

QString FileCommands::dialogStart() const
{
    // A name used in this run comes first; the folder from the session serves until there is one,
    // and again after New.
    if (lastFileName_.isEmpty() && form_.session().remembers())
        return form_.session().lastFolder();
    return lastFileName_;
}

void FileCommands::keepFolderOf(const QString& path)
{
    // Only the folder is kept: "/data/notes.txt" leaves "/data". A blank path is passed over, so
    // it cannot replace a useful folder.
    if (form_.session().remembers() && !path.trimmed().isEmpty())
        form_.session().setLastFolder(QFileInfo(path).absolutePath());
}

bool FileCommands::openPath(const QString& path)
{
    lastFileName_ = path;
    if (isInvalidName(path))
        return false;
    if (path == form_.docPath) {
        say(tr("File Already Open!"));
        return false;
    }
    // Everything after this line changes the form, so an open that fails keeps the old document
    // with its path, caption and passwords.
    if (!load(path, false))
        return false;
    form_.setDocument(path, bareName(path) + QStringLiteral(" - Kelvane 1.04"), loadedEncrypted_);
    form_.noteFileUsed(path);
    form_.forgetPasswords();
    return true;
}

bool FileCommands::load(const QString& path, bool undoable)
{
    if (!settleHalfSavedFile(path))
        return false;
    // Taken before reading, so that a change made while the file is read counts as a change.
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    // Read into a buffer of its own and moved into the editor once complete, so a failed read
    // leaves the text on screen and onDisk_ untouched.
    TextBuffer document;
    if (!readFile(path, document, loadedEncrypted_))
        return false;
    onDisk_ = identity;
    form_.Text1->setBuffer(std::move(document));
    // After an open, Undo must not lead back into another file's text. A reload keeps the history.
    if (!undoable)
        form_.Text1->clearUndoHistory();
    return true;
}

void FileCommands::reload_Click()
{
    form_.runGuarded([this] {
        const QString path = form_.docPath;
        if (path == Form1::untitled || path.isEmpty() || !promptToSave())
            return;
        // The caret stays on its line, as far as the file still has it.
        const std::size_t line = form_.Text1->lineOfPosition(form_.Text1->cursorPosition());
        if (!load(path, true))
            return;
        // With the caret on line index 120 and a file that now has 80 lines, the caret goes to
        // index 79, the last.
        form_.Text1->setCursorPosition(
            form_.Text1->positionOfLine(std::min(line, form_.Text1->lineCount() - 1)));
        form_.setDocument(path, form_.windowTitle(), loadedEncrypted_);
    });
}

bool FileCommands::saveas_Click()
{
    const std::optional<QString> path = Toolkit::instance().saveFileName(
        &form_, {tr("Save File As"), filters(), dialogStart(), true});
    if (!path)
        return false;
    keepFolderOf(*path);
    lastFileName_ = *path;
    // Both checks come before the write and both speak for themselves; a refusal leaves the
    // document under its old path.
    if (isInvalidName(*path) || !mayWriteOver(*path))
        return false;
    // Taken before the write, so the state handed to setDocument belongs to the text that was
    // written.
    const bool encrypted = form_.holdsEncryptedText();
    if (!writeFile(*path, true))
        return false;
    // Our own write changes the file, so its identity is taken anew; with the old one, the next
    // save would blame another program for the change.
    onDisk_ = FileIdentity::of(*path);
    // After Save As the caption writes the version as its plain numbers.
    form_.setDocument(*path,
                      bareName(*path) + QStringLiteral(" - Kelvane %1.%2")
                                            .arg(KELVANE_VERSION_MAJOR)
                                            .arg(KELVANE_VERSION_MINOR),
                      encrypted);
    form_.noteFileUsed(*path);
    return true;
}

bool FileCommands::saveFile_Click()
{
    if (form_.docPath == Form1::untitled)
        return saveas_Click();
    if (!mayWriteOver(form_.docPath))
        return false;
    const bool encrypted = form_.holdsEncryptedText();
    // A document read from or written to a regular file goes to a regular file: a device that
    // took its name since would swallow it, and the document would count as saved.
    bool readOnly = false;
    // readOnly turns true only for a file without write access, and then writeFile has shown no
    // message, so the question below is the first the user hears of it. After other failures the
    // message was already shown and the result is just false.
    if (!writeFile(form_.docPath, !onDisk_, &readOnly)) {
        // The user made the file read-only: it stays so, and the document may go elsewhere.
        return readOnly &&
               Toolkit::instance().message(
                   &form_,
                   {tr("The file %1 is read-only: its permissions give you no write access, so "
                       "it was not saved. Save the document under another name?")
                        .arg(form_.docPath),
                    title, Toolkit::Buttons::YesNo, Toolkit::Button::Yes}) ==
                   Toolkit::Button::Yes &&
               saveas_Click();
    }
    onDisk_ = FileIdentity::of(form_.docPath);
    form_.setDocument(form_.docPath, form_.windowTitle(), encrypted);
    return true;
}

bool FileCommands::ask(const QString& question) const
{
    // Anything but a Yes, a closed dialog included, counts as no.
    return Toolkit::instance().message(&form_, {question, title, Toolkit::Buttons::YesNo,
                                                Toolkit::Button::No}) == Toolkit::Button::Yes;
}

bool FileCommands::mayWriteOver(const QString& path) const
{
    const std::optional<FileIdentity> now = FileIdentity::of(path);
    // Nothing to ask when there is no file at the path or it is not the document's own. The
    // identity is compared as well as the path, so Save As to the same file under another name is
    // still recognised.
    if (!now || !(path == form_.docPath || (onDisk_ && now->sameFile(*onDisk_))))
        return true;
    // The first of two questions, and both may come up: a file that was changed meanwhile and also
    // holds encrypted text needs a Yes to each.
    if (onDisk_ && *now != *onDisk_ &&
        !ask(tr("The file %1 has been changed by another program since it was opened. Replace it "
                "with this document?")
                 .arg(path)))
        return false;
    // Only going from encrypted to plain loses protection, so text that is still encrypted passes
    // without a question.
    if (!form_.fileHoldsEncryptedText() || form_.holdsEncryptedText())
        return true;
    // Plain text over an encrypted file, whatever led there: a Decrypt, an Encrypt undone, the
    // digits typed or pasted over.
    return ask(form_.holdsDecryptedText()
                   ? tr("%1 holds encrypted text. Replace it with the decrypted text?").arg(path)
                   : tr("%1 holds encrypted text. Replace it with this text, which is not "
                        "encrypted?")
                         .arg(path));
}

void FileCommands::exit_Click()
{
    form_.close();
}

bool FileCommands::settleHalfSavedFile(const QString& path) const
{
    // FileSaver takes paths as bytes in the file system's encoding, so names are encoded for it
    // and decoded again for messages.
    const std::string encoded = QFile::encodeName(path).toStdString();
    const std::vector<std::string> stale = FileSaver::staleBackups(encoded);
    if (stale.empty())
        return true;
    const QString backup = QFile::decodeName(QByteArray::fromStdString(stale.front()));
    const Toolkit::Button answer = Toolkit::instance().message(
        &form_, {tr("The last save of %1 did not finish, so the file may hold part of the new "
                    "text and part of the old. Its content from before that save is kept in "
                    "%2.\r\n\r\nPut that content back before the file is opened? No opens the "
                    "file as it is and removes the copy.")
                     .arg(path, backup),
                 title, Toolkit::Buttons::YesNoCancel, Toolkit::Button::Yes});
    if (answer == Toolkit::Button::Yes) {
        // A result other than 0 is the error. The backups are then left in place, since the old
        // content may exist nowhere else.
        if (const int error = FileSaver::restoreBackup(encoded, stale.front())) {
            say(tr("The old content of %1 could not be put back from %2:\r\n%3")
                    .arg(path, backup, DocumentFile::reason(error)));
            return false;
        }
    } else if (answer != Toolkit::Button::No) {
        // Cancel keeps file and backups as they are, so the same question comes up at the next
        // open.
        return false;
    }
    // Whatever the choice, no copy of an older content outlives it.
    for (const std::string& other : stale)
        FileSaver::discardBackup(other);
    return true;
}

bool FileCommands::readFile(const QString& path, TextBuffer& document, bool& encrypted) const
{
    const auto failed = [&](const QString& reason) {
        say(tr("The file %1 could not be read:\r\n%2").arg(path, reason));
        return false;
    };
    if (const QString refusal = DocumentFile::inexactName(path); !refusal.isEmpty())
        return failed(refusal);
    const DocumentFile::Outcome outcome = DocumentFile::read(form_, path, document);
    if (!outcome.ok)
        return failed(outcome.failure);
    // Shown even when empty, which clears the note of an earlier file.
    form_.statusBar()->showMessage(outcome.notice);
    encrypted = outcome.encrypted;
    return true;
}

bool FileCommands::writeFile(const QString& path, bool intoDevice, bool* readOnly) const
{
    const auto failed = [&](const QString& reason) {
        say(tr("The file %1 could not be saved:\r\n%2").arg(path, reason));
        return false;
    };
    if (const QString refusal = DocumentFile::inexactName(path); !refusal.isEmpty())
        return failed(refusal);
    // The copy of the old content that a save which did not finish left goes once this one is
    // done, when the user agrees.
    const std::vector<std::string> stale =
        FileSaver::staleBackups(QFile::encodeName(path).toStdString());
    // Asked before anything is written, so a No leaves both the file and the copy as they were.
    if (!stale.empty() &&
        !ask(tr("The last save of %1 did not finish; its content from before that save is kept "
                "in %2. Save the document over the file, and remove that copy once it is saved?")
                 .arg(path, QFile::decodeName(QByteArray::fromStdString(stale.front())))))
        return false;
    const DocumentFile::Outcome outcome =
        DocumentFile::save(form_, path, form_.Text1->textView(), intoDevice);
    // Until the save has succeeded, the old copy may be the only whole content, so a failed save
    // keeps it.
    if (outcome.ok)
        for (const std::string& backup : stale)
            FileSaver::discardBackup(backup);
    if (outcome.ok && !outcome.notice.isEmpty())
        form_.statusBar()->showMessage(outcome.notice);
    // A caller that passes readOnly handles this case itself and no message is shown. Save As
    // passes none, so there the failure is reported below like the others.
    if (outcome.readOnly && readOnly) {
        *readOnly = true;
        return false;
    }
    return outcome.ok || failed(outcome.failure);
}

} // namespace kelvane
