// FileSaver's way in place: the backup of the old content and putting it back.

#include "FileSaver.h"

#include "FileSaver_p.h"
#include "Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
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

std::string cacheFolderOf(const FileSaver::Options& options)
{
    return options.cacheFolder.empty() ? defaultCacheFolder() : options.cacheFolder;
}

// A prefix for backup names that tells which file they belong to: its name, kept short, and its
// device and inode, which a save in place keeps, so that one in the cache folder names its file
// whichever folder that is in.
std::string backupPrefix(const std::string& base, const struct stat& file)
{
    return "." + base.substr(0, 100) + "." + std::to_string(file.st_dev) + "." +
           std::to_string(file.st_ino);
}

// A backup is made mode 0600 and marked whole, once its content has reached the disk, by mode
// 0400; only then is the file written over. Left behind unlocked, a whole one may hold the only
// copy of the file's old content, and one that is not whole was left before the file was
// touched.
constexpr mode_t wholeBackup = 0400;

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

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
        const int fd =
            createNamedTemporary(dirFd, backupPrefix(base_, old_), backupTemporary, name);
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
        if (error == 0 && ::fchmod(fd, wholeBackup) != 0)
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

std::vector<std::string> FileSaver::staleBackups(const std::string& path, const Options& options)
{
    std::string file = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        file = real;
        std::free(real);
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const std::size_t slash = file.rfind('/');
    const std::string prefix =
        backupPrefix(slash == std::string::npos ? file : file.substr(slash + 1), st);
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const std::string& folder : {folderOf(file), cacheFolderOf(options)}) {
        DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (!isTemporaryName(name, prefix, backupTemporary))
                continue;
            // Locked, it belongs to a save that runs; unlocked and not whole, to one that was
            // killed before it wrote over the file, which is therefore as it was.
            const Descriptor backup{::openat(::dirfd(dir), name.c_str(),
                                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
            struct stat held {};
            if (backup.fd < 0 || ::fstat(backup.fd, &held) != 0 || !S_ISREG(held.st_mode) ||
                held.st_uid != ::geteuid() || ::flock(backup.fd, LOCK_EX | LOCK_NB) != 0)
                continue;
            if ((held.st_mode & 07777) == wholeBackup)
                found.emplace_back(std::int64_t(held.st_mtim.tv_sec) * 1000000000 +
                                       held.st_mtim.tv_nsec,
                                   std::string(folder).append("/").append(name));
            else
                ::unlinkat(::dirfd(dir), name.c_str(), 0);
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end(), std::greater<>());
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (auto& [time, name] : found)
        paths.push_back(std::move(name));
    return paths;
}

std::vector<std::string> FileSaver::staleBackups(const std::string& path)
{
    return staleBackups(path, Options{});
}

int FileSaver::restoreBackup(const std::string& path, const std::string& backup)
{
    const Descriptor from{::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (from.fd < 0)
        return errno;
    struct stat st {};
    if (::flock(from.fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    if (::fstat(from.fd, &st) != 0)
        return errno;
    // In place, as the save was: the file keeps its links, owner and mode.
    const Descriptor to{::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)};
    if (to.fd < 0)
        return errno;
    if (const int error = copyContent(from.fd, to.fd, std::uint64_t(st.st_size)))
        return error;
    if (::ftruncate(to.fd, st.st_size) != 0 || ::fsync(to.fd) != 0)
        return errno;
    return discardBackup(backup);
}

int FileSaver::discardBackup(const std::string& backup)
{
    return ::unlink(backup.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace kelvane
