#include "PathKind.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {
namespace {

PathKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return PathKind::Regular;
    if (S_ISDIR(mode))
        return PathKind::Folder;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return PathKind::Device;
    if (S_ISFIFO(mode))
        return PathKind::Pipe;
    if (S_ISSOCK(mode))
        return PathKind::Socket;
    return PathKind::Other;
}

} // namespace

PathKind pathKind(const std::string& path, int* error)
{
    struct stat st {};
    const bool found = ::stat(path.c_str(), &st) == 0;
    if (error)
        *error = found ? 0 : errno;
    return found ? kindOfMode(st.st_mode) : PathKind::Missing;
}

int openForWritingInto(const std::string& path)
{
    int fd;
    do
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A write that takes nothing sets no errno, so EIO stands in for it; going on could loop
        // forever.
        if (n == 0)
            return EIO;
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

int writeIntoDevice(const std::string& path, const char* data, std::size_t size)
{
    const int fd = openForWritingInto(path);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, data, size);
    // The close counts as a failure only when the write succeeded, so an earlier error is kept.
    // EINTR from close() is passed over.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error;
}

} // namespace kelvane
