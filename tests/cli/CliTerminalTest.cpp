// kelvane-cli asking for the password on a terminal: a pseudo-terminal stands in for the user's,
// so the test can type, press Ctrl+D, stop the program as Ctrl+Z does and resume it, and read
// back what the terminal showed and whether it echoes.
#include "CliFixture.h"

#include "Vornaldec.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace kelvane::test;
namespace fs = std::filesystem;

namespace {

// How long the test waits for the program before it gives up: a guard against a hang, not a
// measure of speed.
constexpr int patienceMs = 30000;

// The program under a pseudo-terminal as a shell with job control starts it: the child of
// forkpty stands for the shell (the session leader) and starts the program in a process group
// of its own in the foreground, so Ctrl+Z can stop it (a group without such a parent in its
// session would be orphaned, and the system would ignore the stop). The stand-in shell reports
// on a pipe: the program's pid, 'S' whenever it stops, and 'E' with the exit code at its end.
class PtyChild {
public:
    PtyChild(const std::vector<std::string>& arguments, const fs::path& configHome)
    {
        std::vector<std::string> args{cliPath()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        int report[2];
        if (::pipe(report) != 0)
            return;
        const pid_t shell = forkpty(&master_, nullptr, nullptr, nullptr);
        if (shell == 0) {
            ::close(report[0]);
            const pid_t program = ::fork();
            if (program == 0) {
                ::close(report[1]);
                ::setpgid(0, 0);
                ::signal(SIGTTOU, SIG_IGN);
                ::tcsetpgrp(STDIN_FILENO, ::getpid());
                ::signal(SIGTTOU, SIG_DFL);
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            ::setpgid(program, program);
            (void)!::write(report[1], &program, sizeof program);
            for (;;) {
                int status = 0;
                if (::waitpid(program, &status, WUNTRACED) != program)
                    ::_exit(1);
                if (WIFSTOPPED(status)) {
                    (void)!::write(report[1], "S", 1);
                    continue;
                }
                const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                (void)!::write(report[1], "E", 1);
                (void)!::write(report[1], &code, sizeof code);
                ::_exit(0);
            }
        }
        ::close(report[1]);
        report_ = report[0];
        shell_ = shell;
        if (shell > 0 && !readReport(&pid_, sizeof pid_))
            pid_ = -1;
    }
    ~PtyChild()
    {
        if (pid_ > 0 && !ended_)
            ::kill(pid_, SIGKILL);
        if (shell_ > 0)
            ::waitpid(shell_, nullptr, 0);
        if (master_ >= 0)
            ::close(master_);
        if (report_ >= 0)
            ::close(report_);
    }

    bool started() const { return pid_ > 0 && master_ >= 0; }
    pid_t pid() const { return pid_; }

    /// Reads what the terminal shows until it holds `text` `count` times in all.
    bool waitFor(const std::string& text, int count = 1)
    {
        while (occurrences(text) < count)
            if (!readSome())
                return false;
        return true;
    }
    void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }
    bool echoes() const
    {
        termios mode{};
        return tcgetattr(master_, &mode) == 0 && (mode.c_lflag & ECHO);
    }
    /// Waits until the program stops (true) or ends.
    bool waitStopped()
    {
        char event = 0;
        return readReport(&event, 1) && event == 'S';
    }
    /// The exit code, or -1 when it ended otherwise; collects what it left on the terminal.
    int exitCode()
    {
        char event = 0;
        int code = -1;
        if (!readReport(&event, 1) || event != 'E' || !readReport(&code, sizeof code))
            return -1;
        ended_ = true;
        while (readSome()) {
        }
        return code;
    }
    const std::string& shown() const { return shown_; }

private:
    int occurrences(const std::string& text) const
    {
        int n = 0;
        for (std::size_t at = shown_.find(text); at != std::string::npos;
             at = shown_.find(text, at + text.size()))
            ++n;
        return n;
    }
    bool readReport(void* data, std::size_t size)
    {
        pollfd p{report_, POLLIN, 0};
        return ::poll(&p, 1, patienceMs) > 0 &&
               ::read(report_, data, size) == static_cast<ssize_t>(size);
    }
    bool readSome()
    {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, patienceMs) <= 0)
            return false;
        char block[512];
        const ssize_t n = ::read(master_, block, sizeof block);
        if (n <= 0) // EIO once the child has closed the terminal
            return false;
        shown_.append(block, std::size_t(n));
        return true;
    }

    int master_ = -1;
    int report_ = -1;
    pid_t shell_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string shown_;
};

class CliTerminal : public CliFixture {
protected:
    CliTerminal()
    {
        writeAll(passwordFile, "Zebra 42\n");
        writeAll(dir / "plain", "Meet me at noon.\r\n");
    }
};

bool shows(const PtyChild& child, const std::string& text)
{
    return child.shown().find(text) != std::string::npos;
}

TEST_F(CliTerminal, CtrlDAtFirstPromptEndsTheRun)
{
    for (const std::string command : {"encrypt", "decrypt"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> arguments{command};
        if (command == "encrypt")
            arguments.insert(arguments.end(), {"--key-size", "64"});
        arguments.insert(arguments.end(), {"-o", dir / (command + ".out"), dir / "plain"});
        PtyChild child(arguments, config);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitFor("Password: ")) << child.shown();
        child.type("\x04");
        EXPECT_EQ(child.exitCode(), 2);
        EXPECT_FALSE(shows(child, "Repeat")) << child.shown();
        EXPECT_TRUE(shows(child, "no password given")) << child.shown();
        EXPECT_FALSE(fs::exists(dir / (command + ".out")));
    }
}

// Ctrl+Z at the prompt gives the shell its echo back; after fg the prompt is shown again with
// echo off, and what is typed then is never shown (it was echoed in clear).
TEST_F(CliTerminal, EchoStaysOffAfterStopAndResume)
{
    PtyChild child({"encrypt", "--key-size", "64", "-o", dir / "cipher", dir / "plain"}, config);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("Password: "));
    EXPECT_FALSE(child.echoes());
    ::kill(child.pid(), SIGTSTP);
    ASSERT_TRUE(child.waitStopped());
    EXPECT_TRUE(child.echoes());
    ::kill(child.pid(), SIGCONT);
    ASSERT_TRUE(child.waitFor("Password: ", 2)) << child.shown();
    EXPECT_FALSE(child.echoes());
    child.type("Zebra 42\n");
    ASSERT_TRUE(child.waitFor("Repeat the password: "));
    EXPECT_FALSE(child.echoes());
    child.type("Zebra 42\n");
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE(shows(child, "Zebra")) << child.shown();
    const std::string plain = kelvane::Vornaldec::decrypt_text(
        readAll(dir / "cipher"), *kelvane::key_size_by_bits(64), "Zebra 42", "glumpVKR", false);
    EXPECT_EQ(plain, "Meet me at noon.\r\n");
}

// The digits end with a line break on a terminal, so the shell's prompt does not stick to them;
// a file gets the cipher text alone.
TEST_F(CliTerminal, EncryptToTheTerminalEndsWithALineBreak)
{
    for (const bool toTerminal : {true, false}) {
        SCOPED_TRACE(toTerminal ? "standard output a terminal: a line break"
                                : "standard output a file: the digits alone");
        std::vector<std::string> arguments{"encrypt", "--key-size", "64", "--password-file",
                                           passwordFile};
        if (!toTerminal)
            arguments.insert(arguments.end(), {"-o", dir / "to-file", "--force"});
        arguments.push_back(dir / "plain");
        PtyChild child(arguments, config);
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.exitCode(), 0);
        const std::string digits = toTerminal ? child.shown() : readAll(dir / "to-file");
        const std::size_t length = 64 + 8 * 18;
        // The terminal shows LF as CR LF.
        EXPECT_EQ(digits.size(), toTerminal ? length + 2 : length);
        if (toTerminal) {
            EXPECT_EQ(digits.substr(std::min(digits.size(), length)), "\r\n");
        }
        const std::string plain = kelvane::Vornaldec::decrypt_text(digits.substr(0, length),
                                                                   *kelvane::key_size_by_bits(64),
                                                                   "Zebra 42", "glumpVKR", false);
        EXPECT_EQ(plain, "Meet me at noon.\r\n");
    }
}

class CliPasswordFromATerminal : public CliTerminal,
                                 public ::testing::WithParamInterface<std::string> {};

// Regression: with --password-fd 0 and standard input a terminal (or --password-file /dev/tty)
// the password was read with echo on, and stood on the screen as it was typed.
TEST_P(CliPasswordFromATerminal, IsNotEchoed)
{
    writeAll(dir / "cipher", encrypt("Meet me at noon.\r\n", 64, false));
    std::vector<std::string> arguments{"decrypt", "--key-size", "64", "--unpacked"};
    if (GetParam() == "fd")
        arguments.insert(arguments.end(), {"--password-fd", "0"});
    else
        arguments.insert(arguments.end(), {"--password-file", "/dev/tty"});
    arguments.insert(arguments.end(), {"-o", dir / "plain.out", dir / "cipher"});
    PtyChild child(arguments, config);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("Password: ")) << child.shown();
    EXPECT_FALSE(child.echoes());

    child.type("Zebra 42\n");

    EXPECT_EQ(child.exitCode(), 0) << child.shown();
    EXPECT_FALSE(shows(child, "Zebra")) << child.shown();
    EXPECT_TRUE(child.echoes());
    EXPECT_EQ(readAll(dir / "plain.out"), "Meet me at noon.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Sources, CliPasswordFromATerminal, ::testing::Values("fd", "tty"),
                         [](const auto& info) { return info.param; });

class CliSignalAtThePrompt : public CliTerminal, public ::testing::WithParamInterface<int> {};

// Regression: a signal at the prompt ended the program without the handler that removes its
// temporary files, so the copy of the old content put aside for a file written in place (one
// with a second link) stayed beside it. The terminal gets its echo back as well.
TEST_P(CliSignalAtThePrompt, LeavesNoBackup)
{
    const TempDir outDir;
    const fs::path out = outDir / "out";
    writeAll(out, "the old content");
    ASSERT_EQ(::link(out.c_str(), (outDir / "link").c_str()), 0);
    PtyChild child({"encrypt", "--key-size", "64", "-o", out, "--force", dir / "plain"}, config);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("Password: ")) << child.shown();
    ::kill(child.pid(), GetParam());
    EXPECT_EQ(child.exitCode(), -1);
    EXPECT_TRUE(child.echoes());
    EXPECT_EQ(outDir.entries(), (std::vector<std::string>{"link", "out"}));
    EXPECT_EQ(readAll(out), "the old content");
}

// SIGINT is Ctrl+C, SIGHUP the terminal closed.
INSTANTIATE_TEST_SUITE_P(Signals, CliSignalAtThePrompt, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

} // namespace
