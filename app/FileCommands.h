#pragma once
// The commands of the File menu and the save-changes prompt they share with closing.
//
// The document state changes only after a file was really read or written; a cancelled file
// dialog changes nothing and says nothing; a failure to read or write is reported with the
// system's reason and leaves the document and the file on disk as they were. The prompt lets
// its caller go on after Yes only when the save succeeded.

#include "FileIdentity.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

namespace kelvane {

class Form1;
class TextBuffer;

class FileCommands : public QObject {
    Q_OBJECT
public:
    explicit FileCommands(Form1& form);

    static const QString title; ///< "Kelvane", the title of every message here
    static QStringList filters();

    /// The save-changes prompt. True when the caller may go on: nothing to save, No, or Yes
    /// and the document was saved. Runs only inside Form1::runGuarded, as New and Open do.
    bool promptToSave();
    /// The name the next file dialog opens on: the file last chosen, empty after New.
    QString lastFileName() const { return lastFileName_; }
    /// Open's steps after its dialog: the checks of the name, reading the file and the new
    /// document state. A name from the command line or a drop comes in here too. False when
    /// nothing was opened; the reason was reported.
    bool openPath(const QString& path);
    /// The document's file as it was read or last written; nullopt without one.
    const std::optional<FileIdentity>& onDisk() const { return onDisk_; }

public Q_SLOTS:
    void newFile_Click();
    void openFile_Click();
    /// Both true when the document was written.
    bool saveFile_Click();
    bool saveas_Click();
    void exit_Click();
    /// Reads the document's file again as Open reads it, after the save-changes prompt; one
    /// undoable step, the caption as it was.
    void reload_Click();

private:
    /// The name or folder the next file dialog opens on: the file last chosen, else the folder
    /// kept from an earlier run.
    QString dialogStart() const;
    /// Keeps the folder of a chosen file for the next run, when the session is remembered.
    void keepFolderOf(const QString& path);
    bool isInvalidName(const QString& path) const;
    void say(const QString& text) const;
    /// Before `path` is opened: when a save in place of it did not finish, asks whether to put
    /// the old content it left aside back, to open the file as it is (the copy goes), or to open
    /// nothing. False for the last, or when putting it back failed (said).
    bool settleHalfSavedFile(const QString& path) const;
    /// Reads `path` into `document`; `encrypted` receives whether it has an encrypted text's shape.
    bool readFile(const QString& path, TextBuffer& document, bool& encrypted) const;
    /// Reads `path` into the editor as the file's text; Open forgets the undo steps, Reload
    /// makes the reading one more.
    bool load(const QString& path, bool undoable);
    /// Writes the document to `path`, into a device there only with `intoDevice`; false, with
    /// the reason told, when it was not written. With `readOnly`, a read-only file is not told
    /// but noted there.
    bool writeFile(const QString& path, bool intoDevice, bool* readOnly = nullptr) const;
    /// Before the document is written over its own file: asks when another program changed the
    /// file since it was read or written, and when the file holds an encrypted text and the
    /// document is none (decrypted, an Encrypt undone, typed or pasted over). False when the
    /// user said No.
    bool mayWriteOver(const QString& path) const;
    bool ask(const QString& question) const;

    Form1& form_;
    QString lastFileName_;
    /// The document's file as it was read or last written; nullopt without one.
    std::optional<FileIdentity> onDisk_;
    /// What the last load found: the file has an encrypted text's shape.
    bool loadedEncrypted_ = false;
};

} // namespace kelvane
