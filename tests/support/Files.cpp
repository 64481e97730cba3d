/*
 * Moves whole files between disk and memory with system calls. The two directions report failure
 * differently: readAll() returns a marker text in place of the content, while writeAll() throws.
 * Both take the system's reason from errno through failure().
 */
#include "Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace kelvane::test {

namespace {

std::string failure(const char* what, const std::filesystem::path& path)
{
    return std::string(what) + path.string() + ": " + std::strerror(errno);
}

} // namespace

// The system calls rather than a stream: a stream opens a folder and reads it as empty.
std::string readAll(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable: " + failure("", path) + ">";
    std::string bytes;
    char block[1 << 16];
    ssize_t n = 0;
    while ((n = ::read(fd, block, sizeof block)) > 0)
        bytes.append(block, std::size_t(n));
    // The reason is built before close, which may overwrite errno. After a read error the bytes
    // gathered so far are dropped.
    const std::string reason = n < 0 ? failure("", path) : std::string();
    ::close(fd);
    return n < 0 ? "<unreadable: " + reason + ">" : bytes;
}

void writeAll(const std::filesystem::path& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error(failure("cannot create ", path));
    // write may take fewer bytes than offered: if 4 of 10 go out, the next call offers 6. Empty
    // input skips the loop and leaves an empty file.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            const std::string reason = failure("cannot write ", path);
            ::close(fd);
            throw std::runtime_error(reason);
        }
        done += std::size_t(n);
    }
    if (::close(fd) != 0)
        throw std::runtime_error(failure("cannot write ", path));
}

} // namespace kelvane::test
