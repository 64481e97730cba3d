#pragma once
// View Readme: readme.txt lies beside the program in a build and in the documentation folder
// once installed.

#include <QStringList>

class QWidget;

namespace kelvane {

/// The folders searched, in order: the program's own, then the installed documentation folder.
QStringList readmeFolders();

/// Opens the first readme.txt of `folders` in the system's viewer. Says so in a message box
/// when there is none or the viewer cannot be started.
void showReadme(QWidget* parent, const QStringList& folders);

} // namespace kelvane
