#pragma once
// The program's texts in the user's language: a translation kelvane_<language>.qm is looked for
// in a "translations" folder beside the program (a build), then in ../share/kelvane/translations
// from the program's folder and in the configured data folder (an installation). Without one
// the texts stay as written.

#include <QLocale>
#include <QStringList>

class QCoreApplication;

namespace kelvane {

/// The folders searched, in order, each once; `programFolder` is by default the program's own.
QStringList translationFolders(const QString& programFolder = {});

/// Installs into `app` the first translation of the program for `locale` found in `folders`,
/// and Qt's own for its dialogs where Qt has one. True when the program's was found.
bool installTranslations(QCoreApplication& app, const QLocale& locale, const QStringList& folders);

} // namespace kelvane
