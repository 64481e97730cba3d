#include "Temporaries.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kelvane {
namespace {

constexpr std::size_t randomPart = 6;

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// From the system's random source on every call, so that a forked child never repeats the
// names of its parent.
std::string randomCharacters()
{
    unsigned char bytes[randomPart] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        static std::atomic<unsigned> counter{0};
        const unsigned mix = unsigned(::getpid()) * 2654435761u + counter++ * 40503u;
        for (std::size_t i = 0; i < randomPart; ++i)
            bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
    }
    std::string s(randomPart, 'x');
    for (std::size_t i = 0; i < randomPart; ++i)
        s[i] = alphabet[bytes[i] % (sizeof alphabet - 1)];
    return s;
}

std::string marker(const char* purpose)
{
    return std::string(".kelvane-") + purpose + '-';
}

// The registry the signal handler reads: fixed slots, no allocation, no locks.
constexpr int slots = 8;
struct Slot {
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 armed
    bool restore = false;      // put the old content back, else remove the name
    int dirFd = -1;
    char name[256] = {};
    int writerFd = -1;
    int targetFd = -1;
    int backupFd = -1;
    int nullFd = -1;
    off_t oldSize = 0;
    std::atomic<long> writer{0};       // the thread inside a write into the file, or 0
    std::atomic<bool> stopping{false}; // the handler has begun: no write may start
};
Slot registry[slots];
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(handledSignals)];

long currentThread()
{
    return ::syscall(SYS_gettid);
}

// Only calls that are safe in a signal handler.
void putBack(Slot& slot)
{
    // No write into the file may start from now on (its descriptor refuses too), and one under
    // way on another thread ends before the old content goes back; on this thread, which the
    // signal interrupted, none is. A write that does not end within ten seconds (a file system
    // that hangs) leaves the backup whole where it is, for the next open of the file to offer.
    slot.stopping.store(true);
    ::dup2(slot.nullFd, slot.writerFd);
    const long self = currentThread();
    const timespec pause{0, 1000 * 1000};
    for (int waited = 0;; ++waited) {
        const long writer = slot.writer.load();
        if (writer == 0 || writer == self)
            break;
        if (waited == 10000)
            return;
        ::nanosleep(&pause, nullptr);
    }
    static char buffer[1 << 16];
    off_t at = 0;
    while (at < slot.oldSize) {
        const ssize_t n =
            ::pread(slot.backupFd, buffer,
                    std::size_t(std::min<off_t>(sizeof buffer, slot.oldSize - at)), at);
        if (n < 0)
            return; // the backup stays, with the old content
        if (n == 0)
            break; // a backup still being made: the file is not written over yet
        for (ssize_t done = 0; done < n;) {
            const ssize_t w =
                ::pwrite(slot.targetFd, buffer + done, std::size_t(n - done), at + done);
            if (w <= 0)
                return;
            done += w;
        }
        at += n;
    }
    if (::ftruncate(slot.targetFd, slot.oldSize) == 0 && ::fsync(slot.targetFd) == 0)
        ::unlinkat(slot.dirFd, slot.name, 0);
}

void removeAndEnd(int signal)
{
    for (Slot& slot : registry) {
        // Taken for the handler (3): the saver, failing meanwhile, waits instead of closing
        // the descriptors the handler works with.
        int armed = 2;
        if (slot.restore && slot.state.compare_exchange_strong(armed, 3)) {
            putBack(slot);
            slot.state.store(0);
        }
    }
    for (Slot& slot : registry)
        if (slot.state.load() == 2 && !slot.restore)
            ::unlinkat(slot.dirFd, slot.name, 0);
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        if (handledSignals[i] != signal)
            continue;
        const struct sigaction& before = previous[i];
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL &&
            before.sa_handler != SIG_IGN) {
            before.sa_handler(signal);
            return;
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

std::string temporaryName(const std::string& prefix, const char* purpose)
{
    return prefix + marker(purpose) + randomCharacters();
}

int createNamedTemporary(int dirFd, const std::string& prefix, const char* purpose,
                         std::string& name, int* slot)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(prefix, purpose);
        // Remembered before it exists, so that no signal can come between its creation and
        // the registry.
        if (slot)
            *slot = rememberTemporary(dirFd, name);
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && slot) {
            const int error = errno;
            forgetTemporary(*slot);
            *slot = -1;
            errno = error;
        }
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        // A sweep in another process may have taken the new file for a stale one before the
        // lock was held; then it is gone, and another name is tried. The mode is set whatever
        // the umask: it is part of what a temporary says about itself (see FileSaver).
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fchmod(fd, 0600) == 0 && ::fstat(fd, &st) == 0 &&
            st.st_nlink > 0)
            return fd;
        ::close(fd);
        if (slot) {
            forgetTemporary(*slot);
            *slot = -1;
        }
    }
    errno = EEXIST;
    return -1;
}

bool isTemporaryName(const std::string& name, const std::string& prefix, const char* purpose)
{
    const std::string start = prefix + marker(purpose);
    if (name.size() != start.size() + randomPart || name.compare(0, start.size(), start) != 0)
        return false;
    return name.find_first_not_of(alphabet, start.size()) == std::string::npos;
}

void sweepStaleTemporaries(int dirFd)
{
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name, "", saveTemporary))
            continue;
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        // A file the user made or opened up to others (another mode) is theirs, whatever its name.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == me &&
            (held.st_mode & 07777) == 0600 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

namespace {

int remember(const std::string& name, const std::function<void(Slot&)>& fill)
{
    if (name.size() >= sizeof(Slot::name))
        return -1;
    for (int i = 0; i < slots; ++i) {
        int expected = 0;
        if (!registry[i].state.compare_exchange_strong(expected, 1))
            continue;
        if (registry[i].nullFd >= 0) {
            ::close(registry[i].nullFd);
            registry[i].nullFd = -1;
        }
        registry[i].writer.store(0);
        registry[i].stopping.store(false);
        fill(registry[i]);
        std::memcpy(registry[i].name, name.c_str(), name.size() + 1);
        registry[i].state.store(2);
        return i;
    }
    return -1;
}

} // namespace

int rememberTemporary(int dirFd, const std::string& name)
{
    return remember(name, [&](Slot& slot) {
        slot.restore = false;
        slot.dirFd = dirFd;
    });
}

int rememberRestore(const PendingRestore& restore)
{
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullFd < 0)
        return -1;
    const int slot = remember(restore.backupName, [&](Slot& s) {
        s.restore = true;
        s.dirFd = restore.backupDirFd;
        s.writerFd = restore.writerFd;
        s.targetFd = restore.targetFd;
        s.backupFd = restore.backupFd;
        s.nullFd = nullFd;
        s.oldSize = off_t(restore.oldSize);
    });
    if (slot < 0)
        ::close(nullFd);
    return slot;
}

bool beginWriting(int slot)
{
    if (slot < 0 || slot >= slots)
        return true;
    Slot& s = registry[slot];
    // Marked before the handler is looked at, and the handler marks itself before it looks at
    // the writer: one of the two always sees the other.
    s.writer.store(currentThread());
    if (!s.stopping.load())
        return true;
    s.writer.store(0);
    return false;
}

void endWriting(int slot)
{
    if (slot >= 0 && slot < slots)
        registry[slot].writer.store(0);
}

void forgetTemporary(int slot)
{
    if (slot < 0 || slot >= slots)
        return;
    int armed = 2;
    if (registry[slot].state.compare_exchange_strong(armed, 0))
        return;
    // A signal handler is putting the old content back through this entry, and ends the
    // process when done: nothing of the entry may go before.
    const timespec pause{0, 1000 * 1000};
    while (registry[slot].state.load() == 3)
        ::nanosleep(&pause, nullptr);
}

void handleTemporariesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    sigemptyset(&action.sa_mask);
    for (int s : handledSignals)
        sigaddset(&action.sa_mask, s);
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        struct sigaction before {};
        sigaction(handledSignals[i], nullptr, &before);
        if (before.sa_handler == removeAndEnd)
            continue; // already installed
        if (before.sa_handler == SIG_IGN && !(before.sa_flags & SA_SIGINFO))
            continue; // a run started to ignore the signal keeps ignoring it
        previous[i] = before;
        sigaction(handledSignals[i], &action, nullptr);
    }
}

} // namespace kelvane
