/*
 * Reduces a file's stat result to the device, inode, size and modification time that later
 * comparisons need.
 */
#include "FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace kelvane {

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct stat st {};
    // Directories and devices give nullopt, as does a failed stat.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino),
                        std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec),
                        std::int64_t(st.st_mtim.tv_nsec)};
}

} // namespace kelvane
