// Saving and reading files against what a file can be and what can go wrong around it: the
// group, set-id bits, extended attributes, ACLs, hard links and owner a save must keep; a full
// disk at every step; a folder the user cannot write; saves killed before they finished; files
// that grow while they are read or cannot fit in memory. Steps that need root (chown, mount)
// skip when the test does not run as root.

#include "FileSaver.h"
#include "FileReader.h"
#include "Temporaries.h"

#include "Files.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <set>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace kelvane;
using kelvane::test::readAll;
using kelvane::test::writeAll;
namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

bool isRoot()
{
    return ::geteuid() == 0;
}

// The shared temporary folder, open to the other user some tests run as, and able to take a
// small tmpfs over it.
struct SaveFolder {
    SaveFolder() : path(folder.path()) { ::chmod(path.c_str(), 0755); }
    ~SaveFolder()
    {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
    }
    // A tmpfs of `kb` kilobytes over the folder; false when the system does not allow it.
    bool mountSmall(int kb)
    {
        const std::string options = "size=" + std::to_string(kb) + "k,mode=0755";
        mounted = isRoot() && ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted;
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::set<std::string> names() const
    {
        const std::vector<std::string> entries = folder.entries();
        return {entries.begin(), entries.end()};
    }
    kelvane::test::TempDir folder; // removed after the destructor has unmounted the tmpfs
    std::string path;
    bool mounted = false;
};

struct Saved {
    bool ok;
    int error;
    FileSaver::Method method;
};

Saved save(const std::string& path, const std::string& bytes, FileSaver::Options options = {})
{
    FileSaver saver(std::move(options));
    bool ok = saver.open(path);
    const FileSaver::Method method = saver.method();
    // In pieces, as the front ends write.
    for (std::size_t at = 0; ok && at < bytes.size(); at += 4096)
        ok = saver.write(std::string_view(bytes).substr(at, 4096));
    ok = ok && saver.commit();
    return {ok, saver.error(), method};
}

std::string xattr(const std::string& path, const char* name)
{
    char value[1024];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("<none>") : std::string(value, std::size_t(n));
}

// An access ACL: the owner rw, user nobody r, the group r, mask r, others nothing.
std::string accessAcl()
{
    std::string acl;
    const auto put32 = [&](std::uint32_t v) { acl.append(reinterpret_cast<char*>(&v), 4); };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        acl.append(reinterpret_cast<char*>(&tag), 2);
        acl.append(reinterpret_cast<char*>(&perm), 2);
        put32(id);
    };
    put32(2);
    entry(0x01, 6, ~0u);
    entry(0x02, 4, nobody);
    entry(0x04, 4, ~0u);
    entry(0x10, 4, ~0u);
    entry(0x20, 0, ~0u);
    return acl;
}

// Runs `body` in a child process as user and group nobody; its exit status.
int asNobody(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nogroup, nogroup, nogroup) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

const std::string oldText = "the old text\r\n";
const std::string newText = std::string(20000, 'n') + "\r\nthe new text\r\n";

} // namespace

// What each kind of file must still be after a save, and which way the save must go.
struct Keep {
    const char* name;
    // Gives the file its property; false when this system cannot.
    bool (*make)(const SaveFolder& dir, const std::string& file);
    // Compares the property after the save; returns what differs, or empty.
    std::string (*check)(const SaveFolder& dir, const std::string& file, const struct stat& before);
    FileSaver::Method method;
};

void PrintTo(const Keep& keep, std::ostream* out)
{
    *out << keep.name;
}

class KeepsWhatTheFileWas : public testing::TestWithParam<Keep> {};

TEST_P(KeepsWhatTheFileWas, afterASave)
{
    if (!isRoot())
        GTEST_SKIP() << "changing owners and groups needs root";
    const Keep& keep = GetParam();
    SaveFolder dir;
    const std::string file = dir / "letter.txt";
    writeAll(file, oldText);
    if (!keep.make(dir, file))
        GTEST_SKIP() << "this file system does not take " << keep.name;
    const std::set<std::string> namesBefore = dir.names();
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    const Saved saved = save(file, newText);

    ASSERT_TRUE(saved.ok) << std::strerror(saved.error);
    EXPECT_EQ(saved.method, keep.method);
    EXPECT_EQ(readAll(file), newText);
    EXPECT_EQ(keep.check(dir, file, before), "");
    EXPECT_EQ(dir.names(), namesBefore); // no temporary or backup left
}

namespace {

std::string sameStat(const std::string& file, const struct stat& before)
{
    struct stat after {};
    ::stat(file.c_str(), &after);
    std::string differs;
    if (after.st_uid != before.st_uid)
        differs += "owner ";
    if (after.st_gid != before.st_gid)
        differs += "group ";
    if ((after.st_mode & 07777) != (before.st_mode & 07777))
        differs += "mode ";
    return differs;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    FileSaver, KeepsWhatTheFileWas,
    testing::Values(
        Keep{"another group",
             [](const SaveFolder&, const std::string& f) {
                 return ::chown(f.c_str(), 0, nogroup) == 0;
             },
             [](const SaveFolder&, const std::string& f, const struct stat& b) {
                 return sameStat(f, b);
             },
             FileSaver::Method::Replace},
        Keep{"set-id bits",
             [](const SaveFolder&, const std::string& f) { return ::chmod(f.c_str(), 06751) == 0; },
             [](const SaveFolder&, const std::string& f, const struct stat& b) {
                 return sameStat(f, b);
             },
             FileSaver::Method::Replace},
        Keep{"an extended attribute",
             [](const SaveFolder&, const std::string& f) {
                 return ::setxattr(f.c_str(), "user.origin", "scanner", 7, 0) == 0;
             },
             [](const SaveFolder&, const std::string& f, const struct stat& b) {
                 return sameStat(f, b) +
                        (xattr(f, "user.origin") == "scanner" ? "" : "user.origin");
             },
             FileSaver::Method::Replace},
        Keep{"an access ACL",
             [](const SaveFolder&, const std::string& f) {
                 const std::string acl = accessAcl();
                 return ::setxattr(f.c_str(), "system.posix_acl_access", acl.data(), acl.size(),
                                   0) == 0;
             },
             [](const SaveFolder&, const std::string& f, const struct stat& b) {
                 return sameStat(f, b) +
                        (xattr(f, "system.posix_acl_access") == accessAcl() ? "" : "the ACL");
             },
             FileSaver::Method::Replace},
        Keep{"a second hard link",
             [](const SaveFolder& d, const std::string& f) {
                 return ::link(f.c_str(), (d / "other-name.txt").c_str()) == 0;
             },
             [](const SaveFolder& d, const std::string& f, const struct stat& b) {
                 struct stat other {};
                 ::stat((d / "other-name.txt").c_str(), &other);
                 return sameStat(f, b) + (other.st_ino == b.st_ino ? "" : "inode ") +
                        (readAll(d / "other-name.txt") == newText ? "" : "the other link's text");
             },
             FileSaver::Method::InPlace},
        Keep{"another owner",
             [](const SaveFolder&, const std::string& f) {
                 return ::chown(f.c_str(), nobody, nogroup) == 0 && ::chmod(f.c_str(), 0604) == 0;
             },
             [](const SaveFolder&, const std::string& f, const struct stat& b) {
                 return sameStat(f, b);
             },
             FileSaver::Method::InPlace},
        Keep{"a symbolic link to it",
             [](const SaveFolder& d, const std::string& f) {
                 return ::rename(f.c_str(), (d / "target.txt").c_str()) == 0 &&
                        ::symlink("target.txt", f.c_str()) == 0;
             },
             [](const SaveFolder& d, const std::string& f, const struct stat&) {
                 struct stat link {};
                 ::lstat(f.c_str(), &link);
                 return std::string(S_ISLNK(link.st_mode) ? "" : "the link ") +
                        (readAll(d / "target.txt") == newText ? "" : "the target's text");
             },
             FileSaver::Method::Replace}),
    [](const testing::TestParamInfo<Keep>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// A writable file in a folder the user cannot write: saved in place, the backup in the
// user's cache folder; a file whose group the user is not in: in place, the group kept.
TEST(FileSaver, savesInPlaceWhereReplacingWouldLoseSomething)
{
    if (!isRoot())
        GTEST_SKIP() << "running as another user needs root";
    SaveFolder dir;
    const std::string locked = dir / "locked";
    const std::string open = dir / "open";
    const std::string cache = dir / "cache";
    ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
    ASSERT_EQ(::chown(cache.c_str(), nobody, nogroup), 0);
    const std::string inLocked = locked + "/letter.txt";
    const std::string otherGroup = open + "/letter.txt";
    for (const std::string& f : {inLocked, otherGroup}) {
        writeAll(f, oldText);
        ASSERT_EQ(::chmod(f.c_str(), 0664), 0);
    }
    ASSERT_EQ(::chown(inLocked.c_str(), nobody, nogroup), 0);
    ASSERT_EQ(::chown(otherGroup.c_str(), nobody, 0), 0);

    for (const std::string& f : {inLocked, otherGroup}) {
        SCOPED_TRACE(f);
        const int status = asNobody([&] {
            const Saved saved = save(f, newText, {true, cache});
            return saved.ok ? (saved.method == FileSaver::Method::InPlace ? 0 : 1) : 2;
        });
        EXPECT_EQ(status, 0) << "0 in place, 1 replaced, 2 failed, 100 could not become nobody";
        EXPECT_EQ(readAll(f), newText);
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody);
        EXPECT_EQ(st.st_gid, f == otherGroup ? 0u : nogroup);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
    }
    EXPECT_TRUE(fs::is_empty(cache)); // the backup went again
    EXPECT_EQ(SaveFolder{}.names().size(), 0u);
}

// A full disk at each step of each way of saving: the old file stays whole and no temporary
// or backup is left, with named and unnamed temporaries alike.
TEST(FileSaver, fullDiskLeavesTheOldFileAndNoTemporary)
{
    for (const bool unnamed : {true, false}) {
        for (const char* kind : {"new file", "replaced", "in place"}) {
            SCOPED_TRACE(std::string(kind) + (unnamed ? ", unnamed temporary" : ", named"));
            SaveFolder dir;
            if (!dir.mountSmall(64))
                GTEST_SKIP() << "needs root to mount a small tmpfs";
            const std::string file = dir / "letter.txt";
            const bool exists = std::string(kind) != "new file";
            if (exists)
                writeAll(file, std::string(20000, 'o'));
            if (std::string(kind) == "in place") {
                ASSERT_EQ(::link(file.c_str(), (dir / "link.txt").c_str()), 0);
            }
            const std::set<std::string> namesBefore = dir.names();

            const Saved saved = save(file, std::string(200000, 'n'), {unnamed, dir / "cache"});

            EXPECT_FALSE(saved.ok);
            EXPECT_EQ(saved.error, ENOSPC) << std::strerror(saved.error);
            EXPECT_EQ(dir.names(), namesBefore);
            if (exists) {
                EXPECT_EQ(readAll(file), std::string(20000, 'o'));
            }
        }
    }
}

// A save killed before it finished may leave its named temporary (mode 0600); the next save in
// that folder removes it, but not the temporary of a save still running, nor a file of that
// pattern that belongs to another user.
TEST(FileSaver, nextSaveRemovesTheTemporaryOfAKilledSave)
{
    SaveFolder dir;
    const std::string file = dir / "letter.txt";
    writeAll(file, oldText);
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileSaver saver({false, {}});
        if (saver.open(file) && saver.write(std::string(1 << 20, 'k')))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string stale;
    for (const std::string& name : dir.names())
        if (isTemporaryName(name, "", saveTemporary))
            stale = name;
    ASSERT_NE(stale, "") << "the killed save left no temporary to sweep";
    struct stat st {};
    ASSERT_EQ(::stat((dir / stale).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readAll(file), oldText);

    const std::string foreign = dir / ".kelvane-save-Foreig";
    writeAll(foreign, "another user's");
    const bool canChown = isRoot() && ::chown(foreign.c_str(), nobody, nogroup) == 0;
    FileSaver running({false, {}});
    ASSERT_TRUE(running.open(dir / "running.txt"));

    ASSERT_TRUE(save(dir / "other.txt", newText).ok);

    const std::set<std::string> names = dir.names();
    EXPECT_EQ(names.count(stale), 0u);
    EXPECT_EQ(names.count(".kelvane-save-Foreig"), canChown ? 1u : 0u);
    EXPECT_EQ(names.size(), canChown ? 4u : 3u) << "letter, other, the running save's temporary";
    EXPECT_TRUE(running.write(newText) && running.commit());
    EXPECT_EQ(readAll(dir / "running.txt"), newText);
}

// Regression: every save deleted any unlocked file of the user's whose name merely ended in
// the pattern, such as letter.kelvane-save-draft1. Only a stale temporary of exactly the name a
// save makes, mode 0600, goes.
TEST(FileSaver, sweepRemovesOnlyWhatASaveLeft)
{
    SaveFolder dir;
    const struct {
        const char* name;
        mode_t mode;
        bool swept;
    } files[] = {
        {".kelvane-save-Stale1", 0600, true},   {"letter.kelvane-save-draft1", 0600, false},
        {"..kelvane-save-Stale2", 0600, false}, {".kelvane-save-Sta.e3", 0600, false},
        {".kelvane-save-Stale45", 0600, false}, {".kelvane-save-Shared", 0644, false},
        {".kelvane-save-Group1", 0660, false},
    };
    for (const auto& f : files) {
        writeAll(dir / f.name, "the user's own");
        ASSERT_EQ(::chmod((dir / f.name).c_str(), f.mode), 0);
    }

    ASSERT_TRUE(save(dir / "other.txt", newText).ok);

    const std::set<std::string> names = dir.names();
    for (const auto& f : files)
        EXPECT_EQ(names.count(f.name), f.swept ? 0u : 1u) << f.name;
}

// Regression: in an append-only folder (chattr +a) every save failed with "Operation not
// permitted" and left its temporary there with the file's final mode, a new file's as well.
// Now a file there is written in place with its backup in the cache folder, a new file takes
// its name without a rename, and a temporary that must be renamed and cannot be removed stays
// readable by its owner alone and is named.
TEST(FileSaver, appendOnlyFolderKeepsNoCopyForOthers)
{
    SaveFolder dir;
    SaveFolder cache;
    const std::string file = dir / "letter.txt";
    writeAll(file, oldText);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const test::AppendOnlyFolder appendOnly(dir.path);
    if (!appendOnly.ok())
        GTEST_SKIP() << "needs root and a file system with append-only folders";

    const Saved inPlace = save(file, newText, {true, cache.path});
    EXPECT_TRUE(inPlace.ok) << std::strerror(inPlace.error);
    EXPECT_EQ(inPlace.method, FileSaver::Method::InPlace);
    EXPECT_TRUE(readAll(file) == newText);
    EXPECT_TRUE(save(dir / "new.txt", newText, {true, cache.path}).ok);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"letter.txt", "new.txt"}));
    EXPECT_EQ(cache.names(), std::set<std::string>{});

    FileSaver named({false, cache.path});
    ASSERT_TRUE(named.open(dir / "third.txt"));
    ASSERT_TRUE(named.write(newText));
    EXPECT_FALSE(named.commit());
    EXPECT_EQ(named.error(), EPERM);
    ASSERT_EQ(dir.names().size(), 3u);
    EXPECT_EQ(fs::path(named.leftCopy()).parent_path(), fs::path(dir.path));
    struct stat left {};
    ASSERT_EQ(::stat(named.leftCopy().c_str(), &left), 0);
    EXPECT_EQ(left.st_mode & 07777, 0600u);
}

// Regression: a file the user made read-only (0444, in a folder the user may write) was
// replaced without a word, since the atomic replace needs only the folder's permission. It is
// refused as read-only, by its owner and by root alike, and stays as it was.
TEST(FileSaver, readOnlyFileIsNotWritten)
{
    SaveFolder dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
    const std::string file = dir / "letter.txt";
    writeAll(file, oldText);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const auto refused = [&] {
        FileSaver saver;
        const bool opened = saver.open(file);
        return !opened && saver.readOnly() && saver.error() == EACCES;
    };

    EXPECT_TRUE(refused());
    if (isRoot()) {
        ASSERT_EQ(::chown(file.c_str(), nobody, nogroup), 0);
        EXPECT_EQ(asNobody([&] { return refused() ? 0 : 1; }), 0) << "as the file's owner";
    }
    EXPECT_EQ(readAll(file), oldText);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(dir.names(), std::set<std::string>{"letter.txt"});
}

// Regression: a save in place killed after its first piece left the file with new bytes at its
// start and old ones after them, and the backup beside it for ever, which nothing looked at.
// The backup is marked whole before the file is touched; staleBackups() finds it, and
// restoreBackup() puts the old content back in place and removes it.
TEST(FileSaver, killedSaveInPlaceLeavesItsBackupToPutBack)
{
    SaveFolder dir;
    SaveFolder cache;
    const std::string file = dir / "letter.txt";
    const std::string old = std::string(300000, 'o') + "\r\nthe old end\r\n";
    writeAll(file, old);
    ASSERT_EQ(::link(file.c_str(), (dir / "link.txt").c_str()), 0); // written in place
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileSaver saver({true, cache.path});
        // Two pieces of new content: the first reaches the file before the kill.
        if (saver.open(file) && saver.method() == FileSaver::Method::InPlace &&
            saver.write(std::string(std::size_t(12) << 20, 'n')))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_EQ(readAll(file).substr(0, 8), "nnnnnnnn") << "the file was not written over";

    const std::vector<std::string> stale = FileSaver::staleBackups(file, {true, cache.path});

    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(fs::path(stale[0]).parent_path(), fs::path(dir.path));
    struct stat st {};
    ASSERT_EQ(::stat(stale[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0400u);
    EXPECT_EQ(FileSaver::restoreBackup(file, stale[0]), 0);
    EXPECT_TRUE(readAll(file) == old);
    EXPECT_TRUE(readAll(dir / "link.txt") == old);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"letter.txt", "link.txt"}));
    EXPECT_TRUE(FileSaver::staleBackups(file, {true, cache.path}).empty());
}

// Only a whole, unlocked backup of this very file (its name, device and inode) is offered; one
// that is not whole was left before the file was touched and goes; a running save's stays.
TEST(FileSaver, staleBackupsAreThoseOfTheFileAlone)
{
    SaveFolder dir;
    SaveFolder cache;
    const std::string file = dir / "letter.txt";
    writeAll(file, oldText);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    const std::string own = ".letter.txt." + std::to_string(st.st_dev) + "." +
                            std::to_string(st.st_ino) + ".kelvane-backup-";
    const std::string other = ".letter.txt." + std::to_string(st.st_dev) + "." +
                              std::to_string(st.st_ino + 1) + ".kelvane-backup-";
    const struct {
        std::string path;
        mode_t mode;
        bool offered;
        bool kept;
    } backups[] = {
        {dir / (own + "Whole1"), 0400, true, true},
        {cache / (own + "Whole2"), 0400, true, true},
        {dir / (own + "Begun1"), 0600, false, false},
        {dir / (own + "Running"), 0400, false, true},
        {cache / (other + "Whole3"), 0400, false, true},
    };
    for (const auto& b : backups) {
        writeAll(b.path, oldText);
        ASSERT_EQ(::chmod(b.path.c_str(), b.mode), 0);
    }
    const int running = ::open(backups[3].path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    const std::vector<std::string> stale = FileSaver::staleBackups(file, {true, cache.path});

    ::close(running);
    for (const auto& b : backups) {
        SCOPED_TRACE(b.path);
        EXPECT_EQ(std::count(stale.begin(), stale.end(), b.path), b.offered ? 1 : 0);
        EXPECT_EQ(fs::exists(b.path), b.kept);
    }
}

// Regression: the signal handler gave a write under way 50 ms and hoped it had ended before it
// put the old content back. It now waits for the writer to leave its write: here a write held
// for 300 ms past its descriptor (as one inside the kernel would be) lands, and says so on a
// pipe, before the old content goes back over it. (With the 50 ms, the process ended first.)
TEST(FileSaver, signalHandlerWaitsForAWriteUnderWay)
{
    SaveFolder dir;
    const std::string file = dir / "letter.txt";
    writeAll(file, oldText);
    const std::string backupName = ".letter.kelvane-backup-Test01";
    writeAll(dir / backupName, oldText);
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(told[0]);
        handleTemporariesOnSignals();
        const int dirFd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
        const int writer = ::open(file.c_str(), O_WRONLY);
        const int target = ::open(file.c_str(), O_WRONLY);
        const int own = ::open(file.c_str(), O_WRONLY); // the write already past its descriptor
        const int backup = ::open((dir / backupName).c_str(), O_RDONLY);
        const int slot =
            rememberRestore({writer, target, backup, dirFd, backupName, (long long)oldText.size()});
        if (slot < 0)
            ::_exit(1);
        std::atomic<bool> writing{false};
        std::thread([&] {
            if (!beginWriting(slot))
                ::_exit(2);
            writing = true;
            ::usleep(300000);
            if (::pwrite(own, "NEW!", 4, 0) != 4 || ::write(told[1], "w", 1) != 1)
                ::_exit(3);
            endWriting(slot);
            for (;;)
                ::pause();
        }).detach();
        while (!writing)
            ::usleep(1000);
        ::raise(SIGTERM);
        ::_exit(4);
    }
    ::close(told[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    char said = 0;
    const bool wrote = ::read(told[0], &said, 1) == 1;
    ::close(told[0]);

    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(wrote) << "the handler did not wait for the write under way";
    EXPECT_EQ(readAll(file), oldText);
    EXPECT_EQ(dir.names(), std::set<std::string>{"letter.txt"});
}

// Regression: opening a file that another program kept appending to never ended. The other
// program appends while the document is being read (from the progress report, so the test
// does not depend on how threads are scheduled).
TEST(FileReader, readsAGrowingFileToItsSizeAtOpening)
{
    SaveFolder dir;
    const std::string file = dir / "log.txt";
    writeAll(file, std::string(4 << 20, 'a'));
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const std::string more(1 << 16, 'b');
    int appends = 0;
    std::string content;
    const ReadResult r = readDocument(file, content, [&](std::uint64_t, std::uint64_t) {
        if (::write(fd, more.data(), more.size()) == ssize_t(more.size()))
            ++appends;
    });
    ::close(fd);

    ASSERT_GT(appends, 0);
    ASSERT_EQ(r.status, ReadResult::Status::Done);
    EXPECT_TRUE(r.grew);
    EXPECT_EQ(r.size, std::uint64_t(4 << 20));
    EXPECT_EQ(content, std::string(4 << 20, 'a'));
    EXPECT_GT(fs::file_size(file), content.size());
}

TEST(FileReader, readsWhatTheSystemMakesAsItIsRead)
{
    std::string content;
    const ReadResult r = readDocument("/proc/self/status", content); // its size says 0
    ASSERT_EQ(r.status, ReadResult::Status::Done);
    EXPECT_FALSE(r.grew);
    EXPECT_NE(content.find("Name:"), std::string::npos);
}

// A file larger than the memory the process may take is refused before anything is read:
// beyond the machine's memory (a sparse file), and beyond an address space limit.
TEST(FileReader, refusesWhatCannotFitBeforeReading)
{
    SaveFolder dir;
    const std::string huge = dir / "huge.txt";
    const std::uint64_t size =
        std::max<std::uint64_t>(std::uint64_t(40) << 30, memoryForDocument() + (1ull << 30));
    if (::truncate((writeAll(huge, ""), huge.c_str()), off_t(size)) != 0)
        GTEST_SKIP() << "this file system takes no sparse file of " << size << " bytes";
    std::string content = "kept";
    ReadResult r = readDocument(huge, content);
    EXPECT_EQ(r.status, ReadResult::Status::TooLarge);
    EXPECT_EQ(content, "kept");

    const std::string large = dir / "large.txt";
    writeAll(large, std::string(std::size_t(256) << 20, 'l'));
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const rlim_t limit = rlim_t(pages * std::uint64_t(::sysconf(_SC_PAGESIZE)) + (64 << 20));
        const rlimit r{limit, limit};
        std::string into;
        ::_exit(::setrlimit(RLIMIT_AS, &r) != 0                                    ? 2
                : readDocument(large, into).status == ReadResult::Status::TooLarge ? 0
                                                                                   : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
