#include "Form1.h"

#include "aboutFrm.h"
#include "adecrypt.h"
#include "aencrypt.h"
#include "CaretStatus.h"
#include "DiskNotice.h"
#include "DocumentFile.h"
#include "EditCommands.h"
#include "FileCommands.h"
#include "FindBar.h"
#include "Layout.h"
#include "lblEncDec.h"
#include "MenuItem.h"
#include "ModifiedMark.h"
#include "OutOfMemory.h"
#include "PrintCommands.h"
#include "Readme.h"
#include "scramble.h"
#include "SessionState.h"
#include "Settings.h"
#include "StatusNotes.h"
#include "TextCharset.h"
#include "TextEditor.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QMimeData>
#include <QSessionManager>
#include <QStatusBar>
#include <QWindow>

#include <cmath>

// The images are compiled into a static library, which must register them itself.
static void initResources()
{
    Q_INIT_RESOURCE(kelvane);
}

namespace kelvane {

const QString Form1::untitled = QStringLiteral("Untitled");
QString Form1::untitledCaption()
{
    return tr("Untitled - Kelvane 1.04");
}

namespace {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/kelvane/icons/%1/kelvane.png").arg(size), QSize(size, size));
    return icon;
}

// The first local file a drop carries; empty when it carries none.
QString droppedFile(const QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime && mime->hasUrls())
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile())
                return url.toLocalFile();
    return {};
}

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent)
{
    initResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(untitledCaption());
    setWindowIcon(programIcon());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    Text1 = new TextEditor(client);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setCharset(charset::ofLocale());
    Text1->setGeometry(layout::twipsRect(this, 0, 0, 10215, 6615));

    const SessionSetting remember = readSessionSetting();
    session_ = std::make_unique<SessionState>(remember.remember);
    // Shown once the command that wrote has ended, so that its own notes come first.
    session_->setFailureNotice([this](const QString& why) {
        QMetaObject::invokeMethod(
            this,
            [this, why] {
                const QString shown = statusBar()->currentMessage();
                statusBar()->showMessage(shown.isEmpty() ? why : shown + QLatin1Char(' ') + why);
            },
            Qt::QueuedConnection);
    });
    files_ = new FileCommands(*this);
    edit_ = new EditCommands(*this, *Text1);
    createMenus();
    connect(edit_, &EditCommands::busyRequested, this, &Form1::setBusy);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    diskNotice_ = new DiskNotice(*this, *fileReload, [this] { return !busy_; });
    statusBar()->addPermanentWidget(diskNotice_);
    auto* caret = new CaretStatus(*Text1, statusBar());
    statusBar()->addPermanentWidget(caret);
    statusBar()->addPermanentWidget(caret->format());
    modifiedMark_ = new ModifiedMark(statusBar());
    statusBar()->addPermanentWidget(modifiedMark_);
    new StatusNotes(*statusBar(), *Text1);
    // The zoom is kept with the session, as the window's place is; nothing writes the settings.
    Text1->setZoom(session_->zoom());
    connect(Text1, &TextEditor::zoomChanged, this, [this](int level) { session_->setZoom(level); });
    const KeyLayoutSetting keys = readKeyLayout();
    if (keys.layout == KeyLayout::Standard)
        useStandardKeys();
    QStringList problems;
    for (const QString& problem : {keys.problem, remember.problem, session_->readProblem()})
        if (!problem.isEmpty())
            problems.append(problem);
    if (!problems.isEmpty())
        statusBar()->showMessage(problems.join(QLatin1Char(' ')));

    connect(Text1, &TextEditor::changed, this, &Form1::Text1_Change);
    connect(Text1, &TextEditor::notice, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    client->installEventFilter(this);
    setAcceptDrops(true);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
        if (session.allowsInteraction()) {
            // A prompt that is up already cannot answer for the session: the logout waits.
            if (!sessionMayEnd())
                session.cancel();
            session.release();
        }
    });

    resize(layout::twipsToPixelsX(this, 10215), layout::twipsToPixelsY(this, 6600) +
                                                    menuBar()->sizeHint().height() +
                                                    statusBar()->sizeHint().height());
    // A large scale factor can make the layout's size larger than the screen.
    layout::fitOnScreen(this);
    layout::centreOnScreen(this);
    // Qt puts a kept place that no screen shows any longer back onto the screen.
    if (!session_->windowGeometry().isEmpty())
        restoreGeometry(session_->windowGeometry());
    Text1->setFocus();
    Form_Load();
}

Form1::~Form1() = default;

void Form1::createMenus()
{
    QMenuBar* bar = menuBar();
    mnuFile = addMenu(bar, "mnuFile", tr("&File"));
    newFile = addMenuItem(mnuFile, "newFile", tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    openFile = addMenuItem(mnuFile, "openFile", tr("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    fileReload = addMenuItem(mnuFile, "fileReload", tr("&Reload"), QKeySequence(Qt::Key_F5));
    saveFile = addMenuItem(mnuFile, "saveFile", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    saveFile->setEnabled(false);
    saveas = addMenuItem(mnuFile, "saveas", tr("Save &As"));
    if (session_->remembers()) {
        mnuRecent = mnuFile->addMenu(tr("&Recent Files"));
        mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
        mnuRecent->menuAction()->setObjectName(QStringLiteral("mnuRecentAction"));
        updateRecentMenu();
    }
    mnuFile->addSeparator();
    print_ = new PrintCommands(*this, *mnuFile);
    mnuFile->addSeparator();
    exit = addMenuItem(mnuFile, "exit", tr("&Exit"), QKeySequence(Qt::CTRL | Qt::Key_X));

    bar->addMenu(edit_->mnuEdit);

    // The character set the document is shown and typed in; the bytes stay as they are.
    mnuView = addMenu(bar, "mnuView", tr("&View"));
    auto* charsets = new QActionGroup(this);
    viewUtf8 = addMenuItem(mnuView, "viewUtf8", tr("&UTF-8"));
    viewWindows1252 = addMenuItem(mnuView, "viewWindows1252", tr("&Windows-1252"));
    for (QAction* item : {viewUtf8, viewWindows1252}) {
        item->setCheckable(true);
        charsets->addAction(item);
    }
    connect(viewUtf8, &QAction::triggered, this,
            [this] { runWithinMemory(this, [this] { Text1->setCharset(Charset::Utf8); }); });
    connect(viewWindows1252, &QAction::triggered, this,
            [this] { runWithinMemory(this, [this] { Text1->setCharset(Charset::Windows1252); }); });
    const auto showCharset = [this](Charset charset) {
        (charset == Charset::Utf8 ? viewUtf8 : viewWindows1252)->setChecked(true);
    };
    connect(Text1, &TextEditor::charsetChanged, this, showCharset);
    showCharset(Text1->charset());
    mnuView->addSeparator();
    viewLineNumbers = addMenuItem(mnuView, "viewLineNumbers", tr("Line &Numbers"));
    viewLineNumbers->setCheckable(true);
    // Kept between runs only when the session is remembered; off by default.
    viewLineNumbers->setChecked(session_->remembers() && session_->lineNumbers());
    Text1->setLineNumbersShown(viewLineNumbers->isChecked());
    connect(viewLineNumbers, &QAction::toggled, this, [this](bool shown) {
        Text1->setLineNumbersShown(shown);
        if (session_->remembers())
            session_->setLineNumbers(shown);
    });

    mnuAction = addMenu(bar, "mnuAction", tr("&Action"));
    mnuEncrypt =
        addMenuItem(mnuAction, "mnuEncrypt", tr("&Encrypt"), QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuDecrypt =
        addMenuItem(mnuAction, "mnuDecrypt", tr("&Decrypt"), QKeySequence(Qt::CTRL | Qt::Key_D));
    sdfgsdfgdfg = mnuAction->addSeparator();
    sdfgsdfgdfg->setObjectName(QStringLiteral("sdfgsdfgdfg"));
    mnuScramble = addMenuItem(mnuAction, "mnuScramble", tr("&Scramble/Unscramble"),
                              QKeySequence(Qt::CTRL | Qt::Key_R));

    mnuHelp = addMenu(bar, "mnuHelp", tr("&Help"));
    about = addMenuItem(mnuHelp, "about", tr("&About Kelvane"), QKeySequence(Qt::CTRL | Qt::Key_A));
    vweb = addMenuItem(mnuHelp, "vweb", tr("&View Readme"), QKeySequence(Qt::Key_F1));

    // Ctrl+S on a document without a file asks for a name, as Save As does; the Save item itself
    // stays disabled until there is a file to save to.
    saveUntitled = new QAction(this);
    saveUntitled->setObjectName(QStringLiteral("saveUntitled"));
    saveUntitled->setShortcut(saveFile->shortcut());
    addAction(saveUntitled);
    connect(saveFile, &QAction::enabledChanged, this, &Form1::updateSaveUntitled);
    connect(saveUntitled, &QAction::triggered, this,
            [this] { runGuarded([this] { files_->saveas_Click(); }); });
    updateSaveUntitled();

    // In the find bar's line too, the File, Action and Help keys are the menus'.
    edit_->findBar().letShortcutsWin({mnuFile, mnuAction, mnuHelp});

    connect(newFile, &QAction::triggered, files_, &FileCommands::newFile_Click);
    connect(openFile, &QAction::triggered, files_, &FileCommands::openFile_Click);
    connect(fileReload, &QAction::triggered, files_, &FileCommands::reload_Click);
    // Guarded as the other file commands are: the end of the session or a close request while a
    // save or its questions run must not start a second save of the same document. (The guard
    // also turns running out of memory, which a save may do, into a message.)
    connect(saveFile, &QAction::triggered, this,
            [this] { runGuarded([this] { files_->saveFile_Click(); }); });
    connect(saveas, &QAction::triggered, this,
            [this] { runGuarded([this] { files_->saveas_Click(); }); });
    connect(exit, &QAction::triggered, files_, &FileCommands::exit_Click);
    connect(mnuEncrypt, &QAction::triggered, this, &Form1::mnuEncrypt_Click);
    connect(mnuDecrypt, &QAction::triggered, this, &Form1::mnuDecrypt_Click);
    connect(mnuScramble, &QAction::triggered, this, &Form1::mnuScramble_Click);
    connect(about, &QAction::triggered, this, &Form1::about_Click);
    connect(vweb, &QAction::triggered, this, &Form1::vweb_Click);
}

void Form1::useStandardKeys()
{
    // Closing the window is what Exit does in a program of one window.
    exit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
    saveas->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    about->setShortcut({});
    edit_->editCut->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    edit_->editSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
}

void Form1::noteFileUsed(const QString& path)
{
    if (!session_->remembers())
        return;
    session_->addRecentFile(path);
    updateRecentMenu();
}

void Form1::updateRecentMenu()
{
    mnuRecent->clear();
    const QStringList files = session_->recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* item = mnuRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QString(path).replace(u'&', QStringLiteral("&&"))));
        item->setObjectName(QStringLiteral("recentFile%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, path] {
            runGuarded([this, &path] {
                if (files_->promptToSave())
                    files_->openPath(path);
            });
        });
    }
    mnuRecent->addSeparator();
    QAction* clear = mnuRecent->addAction(tr("&Clear Recent Files"));
    clear->setObjectName(QStringLiteral("clearRecentFiles"));
    clear->setEnabled(!files.isEmpty());
    // Queued: the menu that holds the item is rebuilt.
    connect(
        clear, &QAction::triggered, this,
        [this] {
            session_->clearRecentFiles();
            updateRecentMenu();
        },
        Qt::QueuedConnection);
}

void Form1::Form_Load()
{
    setDocument(untitled, untitledCaption());
}

void Form1::Text1_Change()
{
    docChanged = true;
    endAgreed_ = false;
    modifiedMark_->setChanged(true);
    // An edit keeps what the content was made from: decrypted text edited is still plain text.
    // Undo and Redo give back what the content they return to was.
    if (Text1->contentTag() == 0)
        Text1->setContentTag(tagFor(decrypted_ ? Content::Decrypted : Content::Other));
    else
        decrypted_ = Text1->contentTag() == tagFor(Content::Decrypted);
}

bool Form1::sessionMayEnd()
{
    endAgreed_ = QueryUnload();
    return endAgreed_;
}

void Form1::setDocument(const QString& path, const QString& caption, bool fileEncrypted)
{
    docPath = path;
    docChanged = false;
    decrypted_ = false;
    fileEncrypted_ = fileEncrypted;
    ++generation_;
    Text1->setContentTag(tagFor(Content::AsFile));
    saveFile->setEnabled(path != untitled);
    fileReload->setEnabled(path != untitled);
    modifiedMark_->setChanged(false);
    diskNotice_->watch(path != untitled ? path : QString(), files_->onDisk());
    setWindowTitle(caption);
}

lblEncDec& Form1::progressWindow()
{
    if (!progress_)
        progress_ = new lblEncDec(this);
    return *progress_;
}

void Form1::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        tagBeforeBusy_ = Text1->contentTag();
    Text1->setReadOnly(busy);
    // The Edit menu's items follow the editor; the others get back the states they had.
    if (busy) {
        for (QMenu* menu : {mnuFile, edit_->mnuEdit, mnuView, mnuAction, mnuHelp}) {
            QList<QAction*> actions = menu->actions();
            actions.append(menu->menuAction());
            for (QAction* action : actions) {
                if (menu == edit_->mnuEdit && action != menu->menuAction())
                    continue;
                enabledBeforeBusy_.insert(action, action->isEnabled());
                action->setEnabled(false);
            }
        }
    } else {
        for (auto it = enabledBeforeBusy_.cbegin(); it != enabledBeforeBusy_.cend(); ++it)
            it.key()->setEnabled(it.value());
        enabledBeforeBusy_.clear();
    }
    edit_->setBusy(busy);
    updateSaveUntitled();
}

void Form1::updateSaveUntitled()
{
    saveUntitled->setEnabled(!busy_ && !saveFile->isEnabled());
}

void Form1::documentDecrypted()
{
    // Only the file's own text is known to be what its file holds.
    if (docPath == untitled ||
        (tagBeforeBusy_ != tagFor(Content::AsFile) && tagBeforeBusy_ != tagFor(Content::Decrypted)))
        return;
    decrypted_ = true;
    fileEncrypted_ = true;
    Text1->setContentTag(tagFor(Content::Decrypted));
    // A long path would push what the note says out of the status line.
    statusBar()->showMessage(fitSentence(statusBar()->fontMetrics(),
                                         tr("The file %1 on disk is still encrypted."), docPath,
                                         noteRoom(*statusBar())));
}

void Form1::documentEncrypted()
{
    decrypted_ = false;
    Text1->setContentTag(tagFor(Content::Encrypted));
}

bool Form1::holdsEncryptedText() const
{
    const std::uint64_t tag = Text1->contentTag();
    return tag == tagFor(Content::Encrypted) ||
           (tag == tagFor(Content::AsFile) && fileEncrypted_) ||
           DocumentFile::looksEncrypted(Text1->textView());
}

bool Form1::runGuarded(const std::function<void()>& command)
{
    if (guarded_)
        return false;
    guarded_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{guarded_};
    // Running out of memory in it (the copy a save needs, the text Open reads) is a message;
    // the command then stops with the document as it was.
    runWithinMemory(this, command);
    return true;
}

bool Form1::QueryUnload()
{
    bool mayGoOn = false;
    return runGuarded([&] { mayGoOn = files_->promptToSave(); }) && mayGoOn;
}

void Form1::closeEvent(QCloseEvent* event)
{
    // A running command owns the document until it ends; closing waits for it. A close request
    // while the prompt or one of its dialogs is up is refused, never taken for an answer.
    if (busy_ || !(endAgreed_ || QueryUnload())) {
        event->ignore();
        return;
    }
    if (session_->remembers())
        session_->setWindowGeometry(saveGeometry());
    event->accept();
}

void Form1::showEvent(QShowEvent* event)
{
    // A close request reaches the platform window first, and while a close is under way (the
    // prompt of closing or Exit is up) Qt would take a second one as accepted without asking
    // this window: it is refused there.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    QMainWindow::showEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == windowHandle() && guarded_) {
        event->ignore();
        return true;
    }
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        fitEditor();
    return QMainWindow::eventFilter(watched, event);
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!busy_ && !droppedFile(event).isEmpty())
        event->acceptProposedAction();
}

void Form1::dragMoveEvent(QDragMoveEvent* event)
{
    if (!busy_ && !droppedFile(event).isEmpty())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event);
    if (busy_ || path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the prompts do not hold up the program it came from.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (busy_)
                return;
            runGuarded([this, &path] {
                if (files_->promptToSave())
                    files_->openPath(path);
            });
        },
        Qt::QueuedConnection);
}

void Form1::fitEditor()
{
    const QWidget* client = centralWidget();
    const double height = layout::pixelsToTwipsY(this, client->height());
    const double width = layout::pixelsToTwipsX(this, client->width());
    if (height == 0 || width == 0)
        return;
    // Rounded down, so that the editor stays inside the client area.
    Text1->resize(int(std::floor((width - 5) * logicalDpiX() / 1440.0)),
                  int(std::floor((height - 5) * logicalDpiY() / 1440.0)));
}

void Form1::forgetPasswords()
{
    if (encrypt_)
        encrypt_->forgetPassword();
    if (decrypt_)
        decrypt_->forgetPassword();
}

void Form1::mnuEncrypt_Click()
{
    if (!encrypt_)
        encrypt_ = new aencrypt(*this, this);
    encrypt_->exec();
}

void Form1::mnuDecrypt_Click()
{
    if (!decrypt_)
        decrypt_ = new adecrypt(*this, this);
    decrypt_->exec();
}

void Form1::mnuScramble_Click()
{
    if (!scramble_)
        scramble_ = new scramble(*this, this);
    scramble_->exec();
}

void Form1::about_Click()
{
    auto* box = new aboutFrm(this);
    box->exec();
}

void Form1::vweb_Click()
{
    showReadme(this, readmeFolders());
}

} // namespace kelvane
