#include "CommandLine.h"
#include "CoreDumps.h"
#include "Form1.h"
#include "StandardDescriptors.h"
#include "Translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kelvane::holdClosedStandardDescriptors();
    kelvane::disableCoreDumps();
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Kelvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVANE_VERSION));
    // --help and --version print without a window, and without a display to put one on.
    if (kelvane::onlyPrints(argc, argv)) {
        const QCoreApplication core(argc, argv);
        return kelvane::parseCommandLine(argc, argv).exitCode.value_or(0);
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvane"));
    kelvane::installTranslations(app, QLocale(), kelvane::translationFolders());
    const kelvane::CommandLine commandLine = kelvane::parseCommandLine(argc, argv);
    if (commandLine.exitCode)
        return *commandLine.exitCode;

    kelvane::Form1 window;
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    if (commandLine.file)
        kelvane::openFromCommandLine(window, *commandLine.file);
    return app.exec();
}
