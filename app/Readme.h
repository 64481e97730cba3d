#pragma once
// View Readme: readme.txt lies beside the program in a build and in the documentation folder
// once installed, wherever the installation was put.

#include <QStringList>

class QWidget;

namespace kelvane {

/// The folders searched, in order: `programFolder` (by default the program's own), the
/// documentation folder relative to it (../share/doc/kelvane), then the documentation folder
/// of the configured install prefix; each once.
QStringList readmeFolders(const QString& programFolder = {});

/// Opens the first readme.txt of `folders` in the system's viewer, or in a window of the
/// program's own when no viewer can be started. Says so in a message box when there is none.
void showReadme(QWidget* parent, const QStringList& folders);

} // namespace kelvane
