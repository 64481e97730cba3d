#pragma once
// What the two files of FileSaver share. Internal to kelvane_files.

#include <cerrno>
#include <string>
#include <unistd.h>

namespace kelvane::detail {

/// Closes `fd` if open and sets it to -1, leaving errno as it was; returns -1.
inline int closeKeepingErrno(int& fd)
{
    if (fd >= 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
    fd = -1;
    return -1;
}

/// The folder part of `path`: "." for a bare name, "/" for a name in the root.
inline std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace kelvane::detail
