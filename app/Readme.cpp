#include "Readme.h"

#include "ReadmeWindow.h"
#include "Toolkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <algorithm>

namespace kelvane {

QStringList readmeFolders(const QString& programFolder)
{
    const QString program =
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    QStringList folders{program,
                        QDir::cleanPath(program + QStringLiteral("/" KELVANE_DOC_DIR_FROM_PROGRAM)),
                        QStringLiteral(KELVANE_DOC_DIR)};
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
        // A desktop without a viewer for it (no xdg-open) gets the program's own window.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            showOwnWindow(parent, QString::fromUtf8(file.readAll()));
            return;
        }
        text = QCoreApplication::translate("Readme", "The file %1 could not be read:\r\n%2")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    Toolkit::instance().message(
        parent, {text, QStringLiteral("Kelvane"), Toolkit::Buttons::Ok, Toolkit::Button::Ok});
}

} // namespace kelvane
