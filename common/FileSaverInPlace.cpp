// FileSaver's way in place: the backup of the old content and putting it back.

#include "FileSaver.h"

#include "FileSaver_p.h"
#include "Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvane {
namespace {

using detail::closeKeepingErrno;
using detail::folderOf;

// Copies `size` bytes from `from` at offset 0 to `to` at offset 0, in the kernel where it can.
int copyContent(int from, int to, std::uint64_t size)
{
    loff_t in = 0;
    loff_t out = 0;
    bool kernel = true;
    std::vector<char> buffer;
    while (std::uint64_t(in) < size) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(size - in, 1u << 30));
        if (kernel) {
            const ssize_t n = ::copy_file_range(from, &in, to, &out, want, 0);
            if (n > 0)
                continue;
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
                errno != EBADF)
                return errno;
            kernel = false;
            buffer.resize(std::size_t(1) << 20);
        }
        const ssize_t n = ::pread(from, buffer.data(), std::min(want, buffer.size()), off_t(in));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(to, buffer.data() + done, std::size_t(n - done), off_t(out));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : EIO;
            done += w;
            out += w;
        }
        in += n;
    }
    return 0;
}

std::string defaultCacheFolder()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/kelvane";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.cache/kelvane";
    return {};
}

// A prefix for backup names that tells which file they belong to, kept short.
std::string backupPrefix(const std::string& base)
{
    return "." + base.substr(0, 100);
}

} // namespace

bool FileSaver::prepareInPlace()
{
    if (oldFd_ < 0)
        return fail(oldError_);
    fd_ = ::openat(dirFd_, base_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        return fail(errno);
    // Ended by a signal (where the program asked for that), the file gets its old content
    // back from the handler, through a descriptor of its own.
    restoreFd_ = ::openat(dirFd_, base_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (!makeBackup()) {
        backupFailed_ = true;
        closeKeepingErrno(fd_);
        closeKeepingErrno(restoreFd_);
        return false;
    }
    method_ = Method::InPlace;
    startPieces();
    return true;
}

bool FileSaver::makeBackup()
{
    const auto tryFolder = [this](int dirFd) {
        std::string name;
        const int fd = createNamedTemporary(dirFd, backupPrefix(base_), backupTemporary, name);
        if (fd < 0)
            return errno;
        // Remembered from the start: a backup still being made is a prefix of the file, which
        // is not yet written over, so putting it back changes nothing and it still goes.
        if (restoreFd_ >= 0)
            restoreSlot_ =
                rememberRestore({fd_, restoreFd_, fd, dirFd, name, (long long)old_.st_size});
        int error = copyContent(oldFd_, fd, std::uint64_t(old_.st_size));
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (error != 0) {
            forgetTemporary(restoreSlot_);
            restoreSlot_ = -1;
            ::unlinkat(dirFd, name.c_str(), 0);
            ::close(fd);
            return error;
        }
        backupFd_ = fd;
        backupName_ = name;
        return 0;
    };
    const int besideError = appendOnly_ ? EPERM : tryFolder(dirFd_);
    if (besideError == 0) {
        backupDirFd_ = ::dup(dirFd_);
        backupDir_ = folder_;
        return backupDirFd_ >= 0 || fail(errno);
    }
    std::string cache = options_.cacheFolder.empty() ? defaultCacheFolder() : options_.cacheFolder;
    if (cache.empty())
        return fail(besideError);
    ::mkdir(folderOf(cache).c_str(), 0700);
    ::mkdir(cache.c_str(), 0700);
    const int cacheFd = ::open(cache.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cacheFd < 0)
        return fail(besideError);
    const int cacheError = tryFolder(cacheFd);
    if (cacheError != 0) {
        ::close(cacheFd);
        return fail(besideError == EACCES || besideError == EPERM || besideError == EROFS
                        ? cacheError
                        : besideError);
    }
    backupDirFd_ = cacheFd;
    backupDir_ = cache;
    return true;
}

bool FileSaver::restore()
{
    forgetTemporary(restoreSlot_);
    restoreSlot_ = -1;
    if (backupName_.empty())
        return true;
    int error = 0;
    if (written_ > 0 || error_ != 0) {
        stopDirect(); // the old content is copied back through the cache, in any length
        error = copyContent(backupFd_, fd_, std::uint64_t(old_.st_size));
        if (error == 0 && ::ftruncate(fd_, old_.st_size) != 0)
            error = errno;
        if (error == 0 && ::fsync(fd_) != 0)
            error = errno;
    }
    if (error != 0)
        keptBackup_ = backupLocation();
    else if (::unlinkat(backupDirFd_, backupName_.c_str(), 0) != 0 && errno != ENOENT)
        leftCopy_ = backupLocation();
    backupName_.clear();
    return error == 0;
}

std::string FileSaver::backupLocation() const
{
    return backupDir_ + "/" + backupName_;
}

} // namespace kelvane
