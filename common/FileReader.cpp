#include "FileReader.h"

#include "PathKind.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {
namespace {

// Pieces large enough that a read() costs nothing next to its copy, small enough that the
// window hears from the reading every few milliseconds.
constexpr std::size_t piece = std::size_t(8) << 20;
// What is read past the announced size at a time (files of /proc, a few kilobytes each).
constexpr std::size_t tailPiece = std::size_t(64) << 10;

std::uint64_t meminfoKb(const char* key)
{
    std::uint64_t value = 0;
    if (FILE* info = std::fopen("/proc/meminfo", "re")) {
        char line[128];
        char name[64];
        unsigned long long kb = 0;
        while (std::fgets(line, sizeof line, info))
            if (std::sscanf(line, "%63[^:]: %llu", name, &kb) == 2 && std::string(name) == key)
                value = kb;
        std::fclose(info);
    }
    return value;
}

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::uint64_t memoryForDocument()
{
    std::uint64_t room = (meminfoKb("MemAvailable") + meminfoKb("SwapFree")) * 1024;
    if (room == 0)
        room = UINT64_MAX; // no /proc: allocation alone decides
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::uint64_t mapped = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "re")) {
            unsigned long long pages = 0;
            if (std::fscanf(statm, "%llu", &pages) == 1)
                mapped = pages * std::uint64_t(::sysconf(_SC_PAGESIZE));
            std::fclose(statm);
        }
        const std::uint64_t left = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
        room = std::min(room, left);
    }
    return room;
}

namespace {

ReadResult readBounded(const std::string& path, std::string& content,
                       const std::function<void(std::uint64_t, std::uint64_t)>& progress,
                       std::uint64_t largest)
{
    ReadResult result;
    // Not blocking on the open of a pipe without a writer; a regular file reads the same.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) {
        result.error = errno;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) // a socket: ENXIO
            result.status = ReadResult::Status::NotRegular;
        if (result.status == ReadResult::Status::NotRegular && !S_ISDIR(st.st_mode))
            result.error = 0;
        return result;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadResult::Status::NotRegular;
        result.error = S_ISDIR(st.st_mode) ? EISDIR : 0;
        return result;
    }
    const std::uint64_t size = std::uint64_t(std::max<off_t>(st.st_size, 0));
    result.size = size;
    if (size > largest || size > content.max_size() || size > memoryForDocument()) {
        result.status = ReadResult::Status::TooLarge;
        return result;
    }
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // The size at opening, read straight into the string's own memory, never filled first.
    std::size_t done = 0;
    const auto fill = [&](char* data, std::size_t room) {
        while (done < room) {
            const ssize_t n = ::read(file.fd, data + done, std::min(piece, room - done));
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n < 0) {
                result.error = errno;
                break;
            }
            if (n == 0)
                break; // the file was cut meanwhile: what it holds is the document
            done += std::size_t(n);
            if (progress)
                progress(done, size);
        }
        return done;
    };
    try {
        std::string fresh;
        fresh.resize_and_overwrite(std::size_t(size), fill);
        content.swap(fresh);
    } catch (const std::bad_alloc&) {
        result.status = ReadResult::Status::TooLarge;
        return result;
    }
    if (result.error != 0)
        return result;

    // Then more only while the size stays what it was: files that the system makes as they
    // are read (/proc) announce a size of their own and give more, a file that another program
    // appends to grows and is read no further.
    std::string more;
    while (done == content.size()) {
        if (::fstat(file.fd, &st) != 0 || std::uint64_t(st.st_size) != size) {
            result.grew = std::uint64_t(st.st_size) > size;
            break;
        }
        // Into a piece of its own first: a file that ends where it said (nearly every file)
        // costs one empty read, not a larger copy of the document.
        try {
            more.resize(tailPiece);
        } catch (const std::bad_alloc&) {
            result.status = ReadResult::Status::TooLarge;
            return result;
        }
        ssize_t n;
        do
            n = ::read(file.fd, more.data(), more.size());
        while (n < 0 && (errno == EINTR || errno == EAGAIN));
        if (n < 0) {
            result.error = errno;
            return result;
        }
        if (n == 0)
            break;
        if (done + std::size_t(n) > largest) {
            result.status = ReadResult::Status::TooLarge;
            return result;
        }
        if (::fstat(file.fd, &st) != 0 || std::uint64_t(st.st_size) != size) {
            // These bytes came from a writer that appended meanwhile: not the document.
            result.grew = std::uint64_t(st.st_size) > size;
            break;
        }
        try {
            content.append(more.data(), std::size_t(n));
        } catch (const std::bad_alloc&) {
            result.status = ReadResult::Status::TooLarge;
            return result;
        }
        done += std::size_t(n);
        if (progress)
            progress(done, std::max<std::uint64_t>(size, done));
    }
    result.status = ReadResult::Status::Done;
    return result;
}

} // namespace

ReadResult readDocument(const std::string& path, std::string& content,
                        const std::function<void(std::uint64_t, std::uint64_t)>& progress)
{
    return readBounded(path, content, progress, UINT64_MAX);
}

ReadResult readOwnFile(const std::string& path, std::string& content, std::uint64_t largest)
{
    return readBounded(path, content, {}, largest);
}

} // namespace kelvane
