// kelvane-cli's output file against what a file can be and what can go wrong around it: a
// small file system that fills up, --force onto a file whose group, mode, attributes and
// links must stay, and a run ended by a signal while its named temporary output is open.

#include "CliFixture.h"
#include "TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace kelvane::test;
namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

bool isTemporary(const std::string& name)
{
    return name.find(".kelvane-save-") != std::string::npos ||
           name.find(".kelvane-backup-") != std::string::npos;
}

class CliSaves : public CliFixture {};

TEST_F(CliSaves, FullFileSystemGivesTheSystemsReasonAndLeavesNothing)
{
    const fs::path small = dir / "small";
    fs::create_directory(small);
    if (::geteuid() != 0 || ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    writeAll(dir / "plain", lettersOf(100000));
    writeAll(small / "old.kel", "the old output");
    for (const char* name : {"new.kel", "old.kel"}) {
        SCOPED_TRACE(name);
        const ProcessResult r = cli({"encrypt", "--key-size", "64", "--password-file", passwordFile,
                                     "--force", "-o", small / name, dir / "plain"});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        EXPECT_EQ(readAll(small / "old.kel"), "the old output");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(small))
            names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"old.kel"});
    }
    ::umount2(small.c_str(), MNT_DETACH);
}

// Regression: --force replaced the file with a new one, which lost its group, extended
// attributes and set-id bits, and left its other hard link with the old text.
TEST_F(CliSaves, ForceKeepsWhatTheFileWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing groups needs root";
    const fs::path out = dir / "out.txt";
    const fs::path link = dir / "link.txt";
    writeAll(out, "the old output");
    ASSERT_EQ(::chown(out.c_str(), 0, nogroup), 0);
    ASSERT_EQ(::chmod(out.c_str(), 02640), 0);
    const bool attributes = ::setxattr(out.c_str(), "user.origin", "scanner", 7, 0) == 0;
    struct stat before {};
    ASSERT_EQ(::stat(out.c_str(), &before), 0);
    writeAll(dir / "digits", "0123456789");

    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "with a second hard link" : "one link");
        if (linked) {
            ASSERT_EQ(::link(out.c_str(), link.c_str()), 0);
        }
        const ProcessResult r = cli({"pack", "--force", "-o", out, dir / "digits"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        struct stat after {};
        ASSERT_EQ(::stat(out.c_str(), &after), 0);
        EXPECT_EQ(after.st_gid, nogroup);
        EXPECT_EQ(after.st_mode & 07777, 02640u);
        EXPECT_NE(readAll(out), "the old output");
        if (attributes) {
            char value[16] = {};
            EXPECT_EQ(::getxattr(out.c_str(), "user.origin", value, sizeof value), 7);
            EXPECT_STREQ(value, "scanner");
        }
        if (linked) {
            EXPECT_EQ(readAll(link), readAll(out));
        }
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(isTemporary(entry.path().filename())) << entry.path();
}

// Regression: with the input named as the output too, and a file that is overwritten in place
// (here: it has a second hard link), encrypt and unpack read back what they had just written, so
// the input never ended and the file grew until the file system was full.
TEST_F(CliSaves, InputOverwrittenInPlaceIsRefused)
{
    const fs::path file = dir / "letter.txt";
    const fs::path link = dir / "link.txt";
    const std::string plain = lettersOf(1 << 20);
    // Should the tool read its own output again, the file stops growing at this size.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const struct rlimit bounded {
        std::min<rlim_t>(before.rlim_cur, 32 << 20), before.rlim_max
    };
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const struct {
        const char* name;
        std::vector<std::string> command;
        std::string content;
    } runs[] = {
        {"encrypt", {"encrypt", "--key-size", "64", "--password-file", passwordFile}, plain},
        {"unpack", {"unpack"}, cli({"pack"}, std::string(2 << 20, '7')).out},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        writeAll(file, run.content);
        fs::remove(link);
        ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
        std::vector<std::string> arguments = run.command;
        arguments.insert(arguments.end(), {"--force", "-o", file, file});
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &bounded), 0);
        const ProcessResult r = cli(arguments);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("it is also the input"), std::string::npos) << r.err;
        EXPECT_TRUE(readAll(file) == run.content);
        EXPECT_TRUE(readAll(link) == run.content);
    }
    std::signal(SIGXFSZ, previous);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(isTemporary(entry.path().filename())) << entry.path();
}

// Regression: a file that must be written in place, where neither its folder nor the cache
// folder takes the copy of its old content, was reported as "Permission denied" although the
// user may write the file itself.
TEST_F(CliSaves, BackupThatCannotBeMadeIsNamedAsTheReason)
{
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run the tool as another user";
    // Another user with a cache folder it cannot make either.
    const fs::path folder = dir / "shared";
    const auto asNobody = [&](std::vector<std::string> arguments, const std::string& input) {
        ProcessCall call;
        call.program = "/usr/bin/setpriv";
        call.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", cliPath()};
        call.arguments.insert(call.arguments.end(), arguments.begin(), arguments.end());
        call.input = input;
        call.environment = {{"XDG_CACHE_HOME", (folder / "cache").string()}};
        return runProcess(call);
    };
    if (asNobody({"--version"}, {}).exitCode != 0)
        GTEST_SKIP() << "another user cannot run this build's kelvane-cli";
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0); // root's: nobody can write no backup here
    const fs::path file = folder / "letter.txt";
    writeAll(file, "old text");
    ASSERT_EQ(::chown(file.c_str(), nobody, nogroup), 0);

    const ProcessResult r =
        asNobody({"scramble", "--rule", "switch", "--force", "-o", file}, "new text");

    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("its old content could not be copied aside"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(file), "old text");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Regression: killed between naming its temporary and the rename (here by strace, at the
// rename), a save left the temporary with the file's final mode, 0644 for decrypt -o: the plain
// text readable by others. It stays 0600 until it has replaced the file, and the next save in
// the folder removes it.
TEST_F(CliSaves, TemporaryStaysPrivateUntilItReplacesTheFile)
{
    if (!fs::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    const fs::path out = dir / "letter.txt";
    writeAll(out, "the old output");
    ASSERT_EQ(::chmod(out.c_str(), 0644), 0);
    writeAll(dir / "letter.kel", encrypt("a private letter", 64, false));
    const std::vector<std::string> decrypt{
        "decrypt", "--password-file", passwordFile, "--force", "-o", out, dir / "letter.kel"};
    ProcessCall call{"/usr/bin/strace",
                     {"-f", "-qq", "-o", "/dev/null", "-e", "trace=/^rename", "-e",
                      "inject=/^rename:signal=KILL", cliPath()},
                     {},
                     {{"XDG_CONFIG_HOME", config}, {"TMPDIR", tmp}},
                     {},
                     -1,
                     {}};
    call.arguments.insert(call.arguments.end(), decrypt.begin(), decrypt.end());

    const ProcessResult killed = runProcess(call);

    if (killed.signal != SIGKILL && killed.exitCode != 128 + SIGKILL)
        GTEST_SKIP() << "strace cannot stop the run here: " << killed.err;
    EXPECT_EQ(readAll(out), "the old output");
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (isTemporary(entry.path().filename()))
            left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u) << "the killed run left no temporary, or more than one";
    struct stat st {};
    ASSERT_EQ(::stat(left.front().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const ProcessResult again = cli(decrypt);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(readAll(out), "a private letter");
    EXPECT_FALSE(fs::exists(left.front()));
}

// Regression: in an append-only folder (chattr +a), decrypt -o left the plain text there in its
// temporary, mode 0644, and said only "Operation not permitted". A new file now takes its name
// without a rename, an existing one is written in place (its backup in the cache folder), and
// where the temporary must be renamed and cannot be removed it stays 0600 and is named.
TEST_F(CliSaves, AppendOnlyFolderGetsNoCopyForOthers)
{
    const fs::path folder = dir / "append-only";
    fs::create_directory(folder);
    writeAll(folder / "old.txt", "the old output");
    writeAll(dir / "letter.kel", encrypt("a private letter", 64, false));
    const AppendOnlyFolder appendOnly(folder);
    if (!appendOnly.ok())
        GTEST_SKIP() << "needs root and a file system with append-only folders";
    const auto decrypt = [&](const char* wrapper, const fs::path& out) {
        ProcessCall call{
            wrapper ? wrapper : cliPath(),
            {"decrypt", "--password-file", passwordFile, "--force", "-o", out, dir / "letter.kel"},
            {},
            {{"XDG_CONFIG_HOME", config}, {"TMPDIR", tmp}, {"XDG_CACHE_HOME", dir / "cache"}},
            {},
            -1,
            {}};
        if (wrapper)
            call.arguments.insert(call.arguments.begin(), cliPath());
        return runProcess(call);
    };

    for (const char* name : {"old.txt", "new.txt"}) {
        SCOPED_TRACE(name);
        const ProcessResult r = decrypt(nullptr, folder / name);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readAll(folder / name), "a private letter");
    }
    const ProcessResult named = decrypt(KELVANE_NO_UNNAMED, folder / "named.txt");

    EXPECT_EQ(named.exitCode, 3);
    EXPECT_NE(named.err.find("Operation not permitted"), std::string::npos) << named.err;
    const std::string says = "a copy of the new content was left in '";
    const std::size_t from = named.err.find(says);
    ASSERT_NE(from, std::string::npos) << named.err;
    const std::size_t start = from + says.size();
    const fs::path left = named.err.substr(start, named.err.find('\'', start) - start);
    EXPECT_EQ(left.parent_path(), folder);
    struct stat st {};
    ASSERT_EQ(::stat(left.c_str(), &st), 0) << left;
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

// Regression: --force replaced a file the user had made read-only (0444).
TEST_F(CliSaves, ReadOnlyOutputIsNotWrittenEvenWithForce)
{
    const fs::path out = dir / "letter.txt";
    writeAll(out, "the old output");
    ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
    writeAll(dir / "digits", "0123456789");

    const ProcessResult r = cli({"pack", "--force", "-o", out, dir / "digits"});

    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("it is read-only"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--force does not change that"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(out), "the old output");
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

class CliSignals : public CliFixture, public ::testing::WithParamInterface<int> {
protected:
    // Starts kelvane-cli's encrypt with `args` after its password options, behind the program
    // `wrapper` unless it is null, with its standard input on a pipe whose write end is `input`.
    void startEncrypt(const char* wrapper, const std::vector<std::string>& args)
    {
        std::vector<std::string> argv;
        if (wrapper)
            argv.push_back(wrapper);
        argv.insert(argv.end(),
                    {cliPath(), "encrypt", "--key-size", "64", "--password-file", passwordFile});
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv)
            pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(ends[0], 0);
            ::close(ends[0]);
            ::close(ends[1]);
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            ::setenv("TMPDIR", tmp.c_str(), 1);
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
        ::close(ends[0]);
        input = ends[1];
    }

    // Ends the run with the test's signal, which must be what ended it.
    void endRun()
    {
        const int signal = GetParam();
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(input);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }

    // Starts encrypt --force onto `out`, which holds `old` and gets a second hard link so that
    // it is written in place, gives it 2 MB of text (16 MB of digits: more than one piece) and
    // ends it with the test's signal once it has begun to write over the file.
    void endInPlaceRunWhileItWrites(const fs::path& out, const std::string& old)
    {
        writeAll(out, old);
        ASSERT_EQ(::link(out.c_str(), (out.parent_path() / "link.kel").c_str()), 0);
        startEncrypt(nullptr, {"--force", "-o", out});
        ASSERT_GT(pid, 0);
        const std::string text = lettersOf(2 << 20);
        ASSERT_EQ(::write(input, text.data(), text.size()), ssize_t(text.size()));
        bool overwritten = false;
        for (int tries = 0; !overwritten && tries < 6000; ++tries) {
            overwritten = readAll(out).substr(0, 16) != old.substr(0, 16);
            if (!overwritten)
                ::usleep(10000);
        }
        ASSERT_TRUE(overwritten) << "the run never began to write over the file";
        endRun();
    }

    pid_t pid = -1;
    int input = -1;
};

// Where the file system has no unnamed temporary files, the output's temporary has a name: it
// is mode 0600 and removed when the run is ended by SIGINT, SIGTERM or SIGHUP.
TEST_P(CliSignals, NamedTemporaryIsRemovedWhenTheRunIsEnded)
{
    const fs::path out = dir / "out.kel";
    startEncrypt(KELVANE_NO_UNNAMED, {"-o", out});
    ASSERT_GT(pid, 0);
    const std::string text = lettersOf(1 << 16);
    ASSERT_EQ(::write(input, text.data(), text.size()), ssize_t(text.size()));

    // The run waits for more input with its output open: find its temporary.
    fs::path temporary;
    for (int tries = 0; temporary.empty() && tries < 6000; ++tries) {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (isTemporary(entry.path().filename()))
                temporary = entry.path();
        if (temporary.empty())
            ::usleep(10000);
    }
    ASSERT_FALSE(temporary.empty()) << "the run made no named temporary";
    struct stat st {};
    ASSERT_EQ(::stat(temporary.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    endRun();
    EXPECT_FALSE(fs::exists(temporary)) << temporary;
    EXPECT_FALSE(fs::exists(out));
}

// A --force onto a file with a second hard link writes it in place; ended by a signal in the
// middle, the file gets its old content back and the backup goes.
TEST_P(CliSignals, FileWrittenInPlaceGetsItsOldContentBack)
{
    const fs::path out = dir / "out.kel";
    const std::string old(1 << 20, 'o');
    ASSERT_NO_FATAL_FAILURE(endInPlaceRunWhileItWrites(out, old));

    EXPECT_TRUE(readAll(out) == old) << "the file was left half written";
    EXPECT_TRUE(readAll(dir / "link.kel") == old);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(isTemporary(entry.path().filename())) << entry.path();
}

class CliKilled : public CliSignals {};

// Regression: a --force run written in place and killed (SIGKILL, as the OOM killer or a power
// cut would) after its first piece left the file half new, half old, its backup beside it for
// ever, and the next runs read and wrote the file without a word. They refuse it now (exit 3),
// naming the copy and the commands that put it back or keep the file; the first works.
TEST_P(CliKilled, HalfWrittenFileIsRefusedUntilTheUserChooses)
{
    const fs::path out = dir / "out.kel";
    const std::string old(1 << 20, 'o');
    ASSERT_NO_FATAL_FAILURE(endInPlaceRunWhileItWrites(out, old));
    ASSERT_FALSE(readAll(out) == old);
    writeAll(dir / "digits", "0123456789");

    std::string putBack;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"scramble", "--rule", "switch", out},
          std::vector<std::string>{"pack", "--force", "-o", out, dir / "digits"}}) {
        SCOPED_TRACE(args[0]);
        const ProcessResult r = cli(args);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("a save of it did not finish"), std::string::npos) << r.err;
        const std::size_t from = r.err.find("Put it back with ");
        const std::size_t to = r.err.find(", or keep the file as it is with rm ");
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << r.err;
        putBack = r.err.substr(from + 17, to - from - 17);
    }
    EXPECT_EQ(readAll(dir / "digits"), "0123456789");

    const ProcessResult restored = shell(putBack);
    EXPECT_EQ(restored.exitCode, 0) << putBack << "\n" << restored.err;
    EXPECT_TRUE(readAll(out) == old);
    EXPECT_TRUE(readAll(dir / "link.kel") == old);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(isTemporary(entry.path().filename())) << entry.path();
    EXPECT_EQ(cli({"scramble", "--rule", "switch", out}).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Kill, CliKilled, ::testing::Values(SIGKILL),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

INSTANTIATE_TEST_SUITE_P(Signals, CliSignals, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

} // namespace
