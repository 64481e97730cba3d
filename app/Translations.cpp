/*
 * Loads Qt's texts and the program's own into translators that belong to the application object.
 * translationFolders lists the places, and installTranslations stops at the first that yields a
 * translation.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelvane {

QStringList translationFolders(const QString& programFolder)
{
    const QString program =
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    QStringList folders{
        program + QStringLiteral("/translations"),
        QDir::cleanPath(program + QStringLiteral("/" KELVANE_TRANSLATIONS_FROM_PROGRAM)),
        QStringLiteral(KELVANE_TRANSLATIONS_DIR)};
    folders.removeDuplicates();
    return folders;
}

bool installTranslations(QCoreApplication& app, const QLocale& locale, const QStringList& folders)
{
    auto* qt = new QTranslator(&app);
    // A missing Qt translation does not change the result. Qt's goes in first because the
    // translator installed last is asked first, so the program's own wins where both know a text.
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;

    for (const QString& folder : folders) {
        auto* own = new QTranslator(&app);
        if (own->load(locale, QStringLiteral("kelvane"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(own);
            return true;
        }
        // Otherwise the empty translator would stay with `app` until the end.
        delete own;
    }
    return false;
}

} // namespace kelvane
