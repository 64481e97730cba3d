/*
 * Builds the version text from the build's major and minor numbers.
 */
#include "Version.h"

namespace kelvane {

QString programVersion()
{
    return QStringLiteral("%1.%2")
        .arg(KELVANE_VERSION_MAJOR)
        .arg(KELVANE_VERSION_MINOR, 2, 10, QLatin1Char('0'));
}

} // namespace kelvane
