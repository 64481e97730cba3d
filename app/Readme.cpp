/*
 * Finds readme.txt in a list of folders and shows it by the first means that works: the system's
 * viewer, then a ReadmeWindow, then a message box that says what went wrong. readmeFolders builds
 * the list, and showReadme walks it in order, so the order decides which copy is shown.
 */
#include "Readme.h"

#include "FileReader.h"
#include "ReadmeWindow.h"
#include "Toolkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>

namespace kelvane {

QStringList readmeFolders(const QString& programFolder)
{
    const QString program =
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    QStringList folders{program,
                        QDir::cleanPath(program + QStringLiteral("/" KELVANE_DOC_DIR_FROM_PROGRAM)),
                        QStringLiteral(KELVANE_DOC_DIR)};
    // Compares plain strings, which is why the relative path is cleaned first:
    // /opt/k/bin/../share/doc/kelvane becomes /opt/k/share/doc/kelvane and can match the
    // configured folder. The earlier entry stays.
    folders.removeDuplicates();
    return folders;
}

namespace {

void showOwnWindow(QWidget* parent, const QString& text)
{
    QWidgetList windows = QApplication::topLevelWidgets();
    if (parent)
        windows += parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* window : windows)
        if (auto* shown = qobject_cast<ReadmeWindow*>(window)) {
            // A window that is already open takes the new text and comes to the front, so repeated
            // requests don't pile up windows.
            shown->view->setPlainText(text);
            shown->raise();
            shown->activateWindow();
            return;
        }
    // Maximised with the focus, as the system's viewer is asked to show it.
    auto* window = new ReadmeWindow(text, parent);
    window->showMaximized();
    window->activateWindow();
}

} // namespace

void showReadme(QWidget* parent, const QStringList& folders)
{
    const QString name = QStringLiteral("readme.txt");
    QString text;
    // A folder that happens to be called readme.txt is passed over. The first match is final: if
    // it can't be read, later folders are not tried.
    auto found = std::find_if(folders.begin(), folders.end(), [&](const QString& folder) {
        return QFileInfo(QDir(folder).filePath(name)).isFile();
    });
    if (found == folders.end()) {
        QStringList places;
        for (const QString& folder : folders)
            places.append(QDir::toNativeSeparators(folder));
        text = QCoreApplication::translate("Readme", "The file readme.txt was not found in:\r\n") +
               places.join(QStringLiteral("\r\n"));
    } else {
        const QString path = QDir(*found).filePath(name);
        if (Toolkit::instance().openInViewer(path))
            return;
        // A desktop without a viewer for it (no xdg-open) gets the program's own window. Read
        // as the program's other files are: a regular file alone, without blocking, bounded.
        std::string bytes;
        // The limit passed is 1,048,576. The bytes are decoded as UTF-8, where invalid sequences
        // turn into replacement characters.
        const ReadResult read = readOwnFile(QFile::encodeName(path).toStdString(), bytes, 1 << 20);
        if (read.status == ReadResult::Status::Done) {
            showOwnWindow(parent, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
            return;
        }
        // Only Failed carries a system error number to put into words; every other status but Done
        // gets the fixed sentence.
        const QString why =
            read.status == ReadResult::Status::Failed
                ? QString::fromLocal8Bit(std::strerror(read.error))
                : QCoreApplication::translate("Readme", "It is not a readme of this program.");
        text = QCoreApplication::translate("Readme", "The file %1 could not be read:\r\n%2")
                   .arg(QDir::toNativeSeparators(path), why);
    }
    // Reached only when no file was found or the one found could not be read; both successful ways
    // have returned by now.
    Toolkit::instance().message(
        parent, {text, QStringLiteral("Kelvane"), Toolkit::Buttons::Ok, Toolkit::Button::Ok});
}

} // namespace kelvane
