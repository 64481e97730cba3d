/*
 * Starts the program in two stages. A short-lived QCoreApplication translates and parses the
 * command line; then, unless that yielded an exit code, a QApplication runs the main window. The
 * names set before either object exists are static, so both stages share them.
 */
#include "CommandLine.h"
#include "CoreDumps.h"
#include "Form1.h"
#include "StandardDescriptors.h"
#include "Translations.h"
#include "Version.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kelvane::holdClosedStandardDescriptors();
    kelvane::disableCoreDumps();
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Kelvane"));
    QCoreApplication::setApplicationVersion(kelvane::programVersion());
    // The command line is read before the window system is started: --help, --version and a
    // usage error print and end the program without a display.
    kelvane::CommandLine commandLine;
    {
        std::vector<char*> arguments = kelvane::withoutToolkitOptions(argc, argv);
        // QCoreApplication keeps a reference to this count, so it must be a variable that outlives
        // core.
        int count = int(arguments.size()) - 1;
        QCoreApplication core(count, arguments.data());
        kelvane::installTranslations(core, QLocale(), kelvane::translationFolders());
        commandLine = kelvane::parseCommandLine(count, arguments.data());
    }
    if (commandLine.exitCode)
        return *commandLine.exitCode;

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvane"));
    // Installed anew, because the first installation belonged to the core object, which is gone by
    // now.
    kelvane::installTranslations(app, QLocale(), kelvane::translationFolders());

    kelvane::Form1 window;
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    if (commandLine.file)
        kelvane::openFromCommandLine(window, *commandLine.file);
    return app.exec();
}
