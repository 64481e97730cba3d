#pragma once
// The main window: the editor Text1 that holds the document, the scratch buffer Text2, the
// document state, the menus and the dialogs they show. The file commands, the Edit menu and the
// find bar are classes of their own; Form1 wires them to its menus.

#include "DocumentSurface.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QMenu;

namespace kelvane {

class aboutFrm;
class adecrypt;
class DiskNotice;
class ModifiedMark;
class aencrypt;
class scramble;
class EditCommands;
class FileCommands;
class lblEncDec;
class PrintCommands;
class SessionState;
class TextEditor;

class Form1 : public QMainWindow, public DocumentSurface {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    static const QString untitled;    ///< docPath of a document without a file
    static QString untitledCaption(); ///< the caption at start and after New

    TextEditor& editor() override { return *Text1; }
    std::string& scratch() override { return Text2; }
    lblEncDec& progressWindow() override;
    void setBusy(bool busy) override;
    /// Notes, and says in the status line, that the file still holds the encrypted text when the
    /// decrypted document was its file's text as read or written (or decrypted from it).
    void documentDecrypted() override;
    void documentEncrypted() override;
    /// The document is text decrypted from what its file holds, edited or not. An Undo back past
    /// the Decrypt, or an Encrypt, ends that; a Redo of the Decrypt brings it back.
    bool holdsDecryptedText() const { return decrypted_; }
    /// The document is an encrypted text: an Encrypt's result as it came (Undo and Redo bring it
    /// back), its file's own text when that held one, or a text of that shape.
    bool holdsEncryptedText() const;
    /// The document's file, as the window last read or wrote it, held an encrypted text: one
    /// of that shape, one the window wrote, or one it decrypted.
    bool fileHoldsEncryptedText() const { return fileEncrypted_; }
    QWidget* window() override { return this; }
    bool isBusy() const { return busy_; }

    FileCommands& fileCommands() { return *files_; }
    EditCommands& editCommands() { return *edit_; }
    PrintCommands& printCommands() { return *print_; }

    /// The save-changes prompt and, when it lets the closing go on, true. Closing the window,
    /// Exit and the end of the session all ask here, through runGuarded: false without a
    /// question while another such command runs.
    bool QueryUnload();
    /// Runs `command`, one of those that may give up the document (New, Open, Exit, closing,
    /// the end of the session), unless another of them is running: their prompts and dialogs
    /// are modal, and a request that arrives meanwhile (a close request from the window manager)
    /// must not decide about a document that is being decided on. False when it did not run.
    bool runGuarded(const std::function<void()>& command);
    /// The end of the session asks here: the prompt, through QueryUnload. Once it let the session
    /// end, the close that ending the program brings does not ask again, unless the document
    /// changed meanwhile.
    bool sessionMayEnd();

    /// The document is now the file `path` as just read or written, or a new one when `path` is
    /// `untitled`: not changed, Save enabled for a file, the caption given, and whether the file
    /// holds an encrypted text. New, Open, Save As and Save change the document state only here.
    void setDocument(const QString& path, const QString& caption, bool fileEncrypted = false);

    /// What is kept between runs; keeps nothing unless the settings ask for it.
    SessionState& session() { return *session_; }
    /// `path` was just opened or saved: the first of the recent files, when they are kept.
    void noteFileUsed(const QString& path);

    TextEditor* Text1;
    std::string Text2;
    bool docChanged = false;
    QString docPath;

    QMenu* mnuFile;
    QAction* newFile;
    QAction* openFile;
    QAction* fileReload; ///< F5: the document's file read again
    QAction* saveFile;
    QAction* saveas;
    QAction* saveUntitled;      ///< Ctrl+S while Save is disabled: Save As
    QMenu* mnuRecent = nullptr; ///< "Recent Files", only while the session is remembered
    QAction* exit;
    QMenu* mnuView;
    QAction* viewUtf8;
    QAction* viewWindows1252;
    QAction* viewLineNumbers;
    QMenu* mnuAction;
    QAction* mnuEncrypt;
    QAction* mnuDecrypt;
    QAction* sdfgsdfgdfg;
    QAction* mnuScramble;
    QMenu* mnuHelp;
    QAction* about;
    QAction* vweb;

    /// Another document takes the window (New, Open, a dropped file): the password dialogs keep
    /// their key size and tick, but not the password that served the one before.
    void forgetPasswords();

    /// The dialogs while they exist: created at their first use, null again once the user
    /// closed them with the title-bar button.
    QPointer<aencrypt> encryptDialog() const { return encrypt_; }
    QPointer<adecrypt> decryptDialog() const { return decrypt_; }
    QPointer<scramble> scrambleDialog() const { return scramble_; }

public Q_SLOTS:
    void Form_Load();
    void Text1_Change();
    void mnuEncrypt_Click();
    void mnuDecrypt_Click();
    void mnuScramble_Click();
    void about_Click();
    void vweb_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createMenus();
    void updateSaveUntitled();
    /// [Keys] layout=standard: the keys of most editors in place of Exit's and About's.
    void useStandardKeys();
    void updateRecentMenu();
    /// Sizes Text1 to the client area less 5 twips each way; leaves it alone while the client
    /// area is empty, as when the window is minimised.
    void fitEditor();

    std::unique_ptr<SessionState> session_;
    FileCommands* files_;
    PrintCommands* print_ = nullptr;
    ModifiedMark* modifiedMark_;
    DiskNotice* diskNotice_;
    EditCommands* edit_;
    lblEncDec* progress_ = nullptr;
    QPointer<aencrypt> encrypt_;
    QPointer<adecrypt> decrypt_;
    QPointer<scramble> scramble_;
    bool busy_ = false;
    bool guarded_ = false;
    bool endAgreed_ = false;
    bool decrypted_ = false;
    // The editor's tag of each content says what it is to the document's file: its text as read
    // or written, text decrypted from that, or anything else. Each setDocument starts a new
    // generation of tags, so that those given for an earlier file mean nothing for this one.
    enum class Content : std::uint64_t { AsFile = 1, Decrypted = 2, Encrypted = 3, Other = 4 };
    std::uint64_t tagFor(Content kind) const { return generation_ * 8 + std::uint64_t(kind); }
    bool fileEncrypted_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t tagBeforeBusy_ = 0;
    QHash<QAction*, bool> enabledBeforeBusy_;
};

} // namespace kelvane
