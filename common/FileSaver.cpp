#include "FileSaver.h"

#include "FileSaver_p.h"
#include "PathKind.h"
#include "Temporaries.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace kelvane {
namespace {

using detail::closeKeepingErrno;
using detail::folderOf;

mode_t currentUmask()
{
    // Read without changing it where /proc tells; umask() itself can only be read by setting.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A folder with the append-only attribute (chattr +a) takes new names and refuses to rename or
// remove any: a temporary or a backup made there would stay.
bool isAppendOnly(int dirFd)
{
    int flags = 0;
    return ::ioctl(dirFd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

// A write into the file being saved in place, which the signal handler that puts its old content
// back waits for (see beginWriting): held around each write and cut, never around undo().
class Writing {
public:
    explicit Writing(int slot) : slot_(slot), ok_(beginWriting(slot)) {}
    ~Writing()
    {
        if (ok_)
            endWriting(slot_);
    }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
    /// False once the handler has begun: nothing may be written.
    bool ok() const { return ok_; }

private:
    int slot_;
    bool ok_;
};

} // namespace

FileSaver::FileSaver() : FileSaver(Options{}) {}

FileSaver::FileSaver(Options options) : options_(std::move(options)) {}

FileSaver::~FileSaver()
{
    if (!committed_) {
        if (method_ == Method::Replace)
            removeTemporary();
        else if (method_ == Method::InPlace)
            restore();
    }
    closeAll();
    std::free(piece_);
}

bool FileSaver::fail(int error)
{
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
    return false;
}

void FileSaver::closeAll()
{
    forgetTemporary(restoreSlot_);
    restoreSlot_ = -1;
    for (int* fd : {&fd_, &oldFd_, &backupFd_, &backupDirFd_, &dirFd_, &restoreFd_})
        closeKeepingErrno(*fd);
}

bool FileSaver::open(const std::string& requested)
{
    if (method_ != Method::None || error_ != 0)
        return fail(EINVAL);
    // Saving through a symbolic link writes the file it points to and keeps the link.
    std::string path = requested;
    if (char* real = ::realpath(requested.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    const std::size_t slash = path.rfind('/');
    base_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base_.empty() || base_ == "." || base_ == "..")
        return fail(EISDIR);
    folder_ = folderOf(path);
    dirFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0)
        return fail(errno);
    appendOnly_ = isAppendOnly(dirFd_);

    if (::fstatat(dirFd_, base_.c_str(), &old_, 0) == 0)
        existed_ = true;
    else if (errno != ENOENT)
        return fail(errno);
    if (existed_ && S_ISDIR(old_.st_mode))
        return fail(EISDIR);
    if (existed_ && !S_ISREG(old_.st_mode))
        return fail(EEXIST);

    if (existed_) {
        // The atomic replace needs only the folder's permission: a file made read-only would
        // be replaced without a word, where every other way of writing it is refused.
        const bool writable = ::geteuid() == 0
                                  ? (old_.st_mode & 0222) != 0
                                  : ::faccessat(dirFd_, base_.c_str(), W_OK, AT_EACCESS) == 0 ||
                                        (errno != EACCES && errno != EPERM);
        if (!writable) {
            readOnly_ = true;
            return fail(EACCES);
        }
        oldFd_ = ::openat(dirFd_, base_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        oldError_ = oldFd_ < 0 ? errno : 0;
        const bool folderWritable = ::faccessat(dirFd_, ".", W_OK | X_OK, AT_EACCESS) == 0;
        const bool replaceable =
            old_.st_nlink == 1 && old_.st_uid == ::geteuid() && folderWritable && !appendOnly_;
        if (replaceable && prepareReplace())
            return true;
        error_ = 0;
        return prepareInPlace();
    }
    return prepareReplace();
}

bool FileSaver::prepareReplace()
{
    sweepStaleTemporaries(dirFd_);
    int fd = -1;
    if (options_.unnamedTemporaries)
        fd = ::openat(dirFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX);
    } else if (!options_.unnamedTemporaries || errno == EOPNOTSUPP || errno == EISDIR ||
               errno == EINVAL || errno == ENOENT) {
        fd = createNamedTemporary(dirFd_, "", saveTemporary, tempName_, &tempSlot_);
        if (fd < 0)
            return fail(errno);
    } else {
        return fail(errno);
    }
    fd_ = fd;
    method_ = Method::Replace;
    if (existed_ && !copyAttributes(fd_)) {
        removeTemporary();
        closeKeepingErrno(fd_);
        method_ = Method::None;
        return false;
    }
    startPieces();
    return true;
}

// Gives the temporary the old file's group and extended attributes; false when any of them
// cannot be given (the save then goes in place, which keeps them all).
bool FileSaver::copyAttributes(int fd)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return fail(errno);
    if (now.st_gid != old_.st_gid && ::fchown(fd, uid_t(-1), old_.st_gid) != 0)
        return fail(errno);
    if (oldFd_ < 0)
        return fail(oldError_);
    std::vector<char> names(4096);
    ssize_t length;
    while ((length = ::flistxattr(oldFd_, names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    if (length < 0)
        return errno == ENOTSUP ? true : fail(errno);
    std::vector<char> value(4096);
    for (const char* name = names.data(); name < names.data() + length;
         name += std::strlen(name) + 1) {
        ssize_t size;
        while ((size = ::fgetxattr(oldFd_, name, value.data(), value.size())) < 0 &&
               errno == ERANGE)
            value.resize(value.size() * 4);
        if (size < 0)
            return fail(errno);
        if (::fsetxattr(fd, name, value.data(), std::size_t(size), 0) != 0)
            return fail(errno);
    }
    return true;
}

// The new content goes to the disk without the page cache where the file system allows it
// (O_DIRECT, in whole aligned pieces from a buffer of the saver's own): a buffered write of a
// large file from memory took about four times as long as a copy flushed to the disk, a
// direct one about as long. Elsewhere the same pieces are written through the cache.
void FileSaver::startPieces()
{
    void* buffer = nullptr;
    if (::posix_memalign(&buffer, directAlignment, directPiece) != 0)
        return; // written as it comes
    piece_ = static_cast<char*>(buffer);
    const int flags = ::fcntl(fd_, F_GETFL);
    direct_ = flags >= 0 && ::fcntl(fd_, F_SETFL, flags | O_DIRECT) == 0;
}

void FileSaver::stopDirect()
{
    if (direct_) {
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd_, F_SETFL, flags & ~O_DIRECT);
        direct_ = false;
    }
}

int FileSaver::flushPiece()
{
    const Writing writing(restoreSlot_);
    if (!writing.ok())
        return EINTR;
    std::size_t length = pieceUsed_;
    if (direct_ && length % directAlignment != 0) {
        // Only the last piece is short: padded to the alignment, cut back by commit().
        const std::size_t padded =
            (length + directAlignment - 1) / directAlignment * directAlignment;
        std::memset(piece_ + length, 0, padded - length);
        length = padded;
    }
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(fd_, piece_ + done, length - done, off_t(flushed_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EINVAL && direct_) {
            stopDirect(); // the file system took the flag but not the write
            length = pieceUsed_;
            continue;
        }
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += std::size_t(n);
        if (direct_ && done % directAlignment != 0 && done < length) {
            stopDirect(); // a short write left the offset unaligned
            length = pieceUsed_;
        }
    }
    flushed_ += std::min(done, pieceUsed_);
    pieceUsed_ = 0;
    return 0;
}

bool FileSaver::write(std::string_view bytes)
{
    if (method_ == Method::None || error_ != 0 || committed_)
        return fail(EBADF);
    if (!piece_) {
        int error = EINTR;
        if (const Writing writing(restoreSlot_); writing.ok())
            error = writeAll(fd_, bytes.data(), bytes.size());
        if (error != 0)
            return undo(error);
        written_ += bytes.size();
        return true;
    }
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), directPiece - pieceUsed_);
        std::memcpy(piece_ + pieceUsed_, bytes.data(), n);
        pieceUsed_ += n;
        bytes.remove_prefix(n);
        written_ += n;
        if (pieceUsed_ == directPiece)
            if (const int error = flushPiece())
                return undo(error);
    }
    return true;
}

bool FileSaver::finishPieces()
{
    if (!piece_)
        return true;
    if (pieceUsed_ > 0)
        if (const int error = flushPiece())
            return undo(error);
    // A padded last piece, or an old file longer than the new content.
    int error = EINTR;
    if (const Writing writing(restoreSlot_); writing.ok())
        error = ::ftruncate(fd_, off_t(written_)) == 0 ? 0 : errno;
    return error == 0 || undo(error);
}

bool FileSaver::commit()
{
    if (method_ == Method::None || error_ != 0 || committed_)
        return fail(EBADF);
    if (!finishPieces())
        return false;
    if (method_ == Method::Replace) {
        const mode_t mode = existed_ ? (old_.st_mode & 07777) : (0666 & ~currentUmask());
        // Nobody else may read the temporary before it has replaced the file, also when the save
        // is killed, or the rename refused and the name cannot be removed. The set-id bits go on
        // now, since the kernel may drop them silently, which must be known before the rename.
        const mode_t meanwhile = (mode & 07000) | 0600;
        struct stat now {};
        if (::fsync(fd_) != 0 || ::fchmod(fd_, meanwhile) != 0 || ::fstat(fd_, &now) != 0)
            return undo(errno);
        if ((now.st_mode & 07777) != meanwhile)
            return undo(EPERM);
        if (!placeTemporary())
            return false;
        committed_ = true;
        // The owner may always change the mode of its own file: nothing new can fail here.
        ::fchmod(fd_, mode);
        ::fsync(dirFd_);        // the rename itself reaches the disk; some file systems refuse this
        closeKeepingErrno(fd_); // flushed already: closing reports nothing new
        return true;
    }

    int error = EINTR;
    if (const Writing writing(restoreSlot_); writing.ok()) {
        error = written_ < std::uint64_t(old_.st_size) && ::ftruncate(fd_, off_t(written_)) != 0
                    ? errno
                    : 0;
        if (error == 0 && ::fsync(fd_) != 0)
            error = errno;
        // Writing by another user than the owner makes the kernel drop set-id bits; the owner
        // can give them back.
        struct stat now {};
        if (error == 0 && ::fstat(fd_, &now) == 0 &&
            (now.st_mode & 07777) != (old_.st_mode & 07777))
            ::fchmod(fd_, old_.st_mode & 07777);
    }
    if (error != 0)
        return undo(error);
    forgetTemporary(restoreSlot_);
    restoreSlot_ = -1;
    committed_ = true;
    if (::unlinkat(backupDirFd_, backupName_.c_str(), 0) != 0 && errno != ENOENT)
        leftCopy_ = backupLocation();
    backupName_.clear();
    closeKeepingErrno(fd_);
    return true;
}

// Gives the temporary its name in the folder, then renames it over the file; false, with the
// temporary removed where it can be, when either fails.
bool FileSaver::placeTemporary()
{
    if (tempName_.empty()) {
        // A new file takes its name at once, so there is nothing to rename and nothing to leave.
        if (!existed_ && linkTemporary(base_))
            return true;
        if (!existed_ && errno != EEXIST)
            return undo(errno);
        for (int attempt = 0; tempName_.empty() && attempt < 100; ++attempt) {
            const std::string name = temporaryName("", saveTemporary);
            tempSlot_ = rememberTemporary(dirFd_, name);
            if (linkTemporary(name)) {
                tempName_ = name;
                continue;
            }
            const int error = errno;
            forgetTemporary(tempSlot_);
            tempSlot_ = -1;
            if (error != EEXIST)
                return undo(error);
        }
        if (tempName_.empty())
            return undo(EEXIST);
    }
    if (::renameat(dirFd_, tempName_.c_str(), dirFd_, base_.c_str()) != 0)
        return undo(errno);
    forgetTemporary(tempSlot_);
    tempSlot_ = -1;
    tempName_.clear();
    return true;
}

// Links the unnamed temporary as `name` in the folder; false with errno (EEXIST: taken).
bool FileSaver::linkTemporary(const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    return ::linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
           (errno != EEXIST && ::linkat(fd_, "", dirFd_, name.c_str(), AT_EMPTY_PATH) == 0);
}

bool FileSaver::undo(int error)
{
    fail(error);
    if (method_ == Method::Replace)
        removeTemporary();
    else if (method_ == Method::InPlace)
        restore();
    return false;
}

void FileSaver::removeTemporary()
{
    if (!tempName_.empty() && ::unlinkat(dirFd_, tempName_.c_str(), 0) != 0 && errno != ENOENT)
        leftCopy_ = folder_ + "/" + tempName_;
    forgetTemporary(tempSlot_);
    tempSlot_ = -1;
    tempName_.clear();
}

} // namespace kelvane
