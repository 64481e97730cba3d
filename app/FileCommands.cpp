#include "FileCommands.h"

#include "Form1.h"
#include "TextEditor.h"
#include "Toolkit.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include <sys/stat.h>

namespace kelvane {

const QString FileCommands::title = QStringLiteral("Kelvane");
const QStringList FileCommands::filters = {QStringLiteral("Text Files (*.txt *.dat)"),
                                           QStringLiteral("All Files (*)")};

namespace {

QString bareName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// What is at `path` now, following links. A document is read only from a regular file (a pipe
// would block the window, a device may never end) and saved by replacing a regular file; a
// device is written into, never replaced by a file.
enum class Kind { Missing, Regular, Folder, Device, Other };

Kind kindOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return Kind::Device;
    return Kind::Other;
}

const QString notRegular = QStringLiteral("It is not a regular file.");

} // namespace

FileCommands::FileCommands(Form1& form) : QObject(&form), form_(form) {}

void FileCommands::say(const QString& text) const
{
    Toolkit::instance().message(&form_, {text, title, Toolkit::Buttons::Ok, Toolkit::Button::Ok});
}

bool FileCommands::isInvalidName(const QString& path) const
{
    const QString name = bareName(path);
    if (path.isEmpty() || path == QStringLiteral(" ") || name.isEmpty() ||
        name == QStringLiteral(" ")) {
        say(QStringLiteral("Error! Invalid Name."));
        return true;
    }
    return false;
}

bool FileCommands::promptToSave()
{
    if (!form_.docChanged)
        return true;
    const Toolkit::Button answer = Toolkit::instance().message(
        &form_, {QStringLiteral("Save the Changes Made to ") + form_.docPath + QStringLiteral(" ?"),
                 title, Toolkit::Buttons::YesNoCancel, Toolkit::Button::Yes});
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
    if (!promptToSave())
        return;
    form_.Text1->setText({});
    form_.Text1->clearUndoHistory();
    lastFileName_.clear();
    form_.docPath = Form1::untitled;
    form_.docChanged = false;
    form_.saveFile->setEnabled(false);
    form_.setWindowTitle(Form1::untitledCaption);
}

void FileCommands::openFile_Click()
{
    if (!promptToSave())
        return;
    const std::optional<QString> path = Toolkit::instance().openFileName(
        &form_, {QStringLiteral("Open File"), filters, lastFileName_, false});
    if (path)
        openPath(*path);
}

bool FileCommands::openPath(const QString& path)
{
    lastFileName_ = path;
    if (isInvalidName(path))
        return false;
    if (path == form_.docPath) {
        say(QStringLiteral("File Already Open!"));
        return false;
    }
    std::string content;
    if (!readFile(path, content))
        return false;
    form_.Text1->setText(std::move(content));
    form_.Text1->clearUndoHistory();
    form_.docChanged = false;
    form_.saveFile->setEnabled(true);
    form_.docPath = path;
    form_.setWindowTitle(bareName(path) + QStringLiteral(" - Kelvane 1.04"));
    return true;
}

bool FileCommands::saveas_Click()
{
    const std::optional<QString> path = Toolkit::instance().saveFileName(
        &form_, {QStringLiteral("Save File As"), filters, lastFileName_, true});
    if (!path)
        return false;
    lastFileName_ = *path;
    if (isInvalidName(*path) || !writeFile(*path))
        return false;
    form_.saveFile->setEnabled(true);
    form_.docPath = *path;
    form_.docChanged = false;
    // After Save As the caption writes the version as its plain numbers.
    form_.setWindowTitle(
        bareName(*path) +
        QStringLiteral(" - Kelvane %1.%2").arg(KELVANE_VERSION_MAJOR).arg(KELVANE_VERSION_MINOR));
    return true;
}

bool FileCommands::saveFile_Click()
{
    if (form_.docPath == Form1::untitled)
        return saveas_Click();
    if (!writeFile(form_.docPath))
        return false;
    form_.docChanged = false;
    return true;
}

void FileCommands::exit_Click()
{
    form_.close();
}

bool FileCommands::readFile(const QString& path, std::string& content) const
{
    const Kind kind = kindOf(path);
    if (kind == Kind::Device || kind == Kind::Other) {
        say(QStringLiteral("The file %1 could not be read:\r\n%2").arg(path, notRegular));
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Read straight into the string the editor will own: one copy of the document, not two.
        content.resize(std::size_t(std::max<qint64>(0, file.size())));
        qint64 done = 0;
        qint64 n = 0;
        while (done < qint64(content.size()) &&
               (n = file.read(content.data() + done, qint64(content.size()) - done)) > 0)
            done += n;
        content.resize(std::size_t(done));
        // Whatever the size did not announce (a pipe, a file that grew) follows in pieces.
        char piece[65536];
        while (n >= 0 && (n = file.read(piece, sizeof piece)) > 0)
            content.append(piece, std::size_t(n));
        if (n == 0)
            return true;
    }
    say(QStringLiteral("The file %1 could not be read:\r\n%2").arg(path, file.errorString()));
    return false;
}

bool FileCommands::writeFile(const QString& path) const
{
    const std::string_view text = form_.Text1->textView();
    const auto failed = [&](const QString& reason) {
        say(QStringLiteral("The file %1 could not be saved:\r\n%2").arg(path, reason));
        return false;
    };
    const Kind kind = kindOf(path);
    if (kind == Kind::Other)
        return failed(notRegular);
    if (kind == Kind::Device) {
        QFile device(path);
        if (device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
            device.write(text.data(), qint64(text.size())) == qint64(text.size()))
            return true;
        return failed(device.errorString());
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit())
        return true;
    return failed(file.errorString());
}

} // namespace kelvane
