/*
 * Looks for the readme in a list of folders and hands it to the system's viewer. readmeFolders
 * builds the list and showReadme takes the first folder that has the file; both ways to fail put
 * their words into one text, which the message box at the end shows.
 */
#include "Readme.h"

#include "Toolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kelvane {

QStringList readmeFolders(const QString& programFolder)
{
    const QString program =
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    QStringList folders{program,
                        QDir::cleanPath(program + QStringLiteral("/" KELVANE_DOC_DIR_FROM_PROGRAM)),
                        QStringLiteral(KELVANE_DOC_DIR)};
    // Two of the paths may be equal. The first of them is kept, so the search order stands and the
    // message about a missing file names no folder twice.
    folders.removeDuplicates();
    return folders;
}

void showReadme(QWidget* parent, const QStringList& folders)
{
    const QString name = QStringLiteral("readme.txt");
    QString text;
    // A folder that happens to be called readme.txt does not count.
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
        text = QCoreApplication::translate("Readme", "No program could be started to show %1.")
                   .arg(QDir::toNativeSeparators(path));
    }
    Toolkit::instance().message(
        parent, {text, QStringLiteral("Kelvane"), Toolkit::Buttons::Ok, Toolkit::Button::Ok});
}

} // namespace kelvane
