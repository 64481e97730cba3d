#include "Arguments.h"
#include "Commands.h"
#include "CoreDumps.h"
#include "StandardDescriptors.h"
#include "Version.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char** argv)
{
    kelvane::holdClosedStandardDescriptors();
    kelvane::disableCoreDumps();
    // A closed pipe on standard output is reported as a write error, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvane-cli"));
    QCoreApplication::setApplicationVersion(kelvane::programVersion());
    // Not QCoreApplication::arguments(): it decodes each argument as UTF-8, and a file name
    // that is not UTF-8 would then name another file.
    return kelvane::cli::runCli(kelvane::cli::argumentsFromBytes(argc, argv));
}
