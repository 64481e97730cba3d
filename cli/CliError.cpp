/*
 * Converts between Qt strings and the C library's local 8-bit text, for warnings out and reasons
 * in.
 */
#include "CliError.h"

#include <cstdio>
#include <cstring>

namespace kelvane::cli {

void warn(const QString& message)
{
    std::fprintf(stderr, "kelvane-cli: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace kelvane::cli
