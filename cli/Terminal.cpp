#include "Terminal.h"

#include "CliError.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

// A signal that ends the program while echo is off must not leave the terminal silent, and one
// that stops it (Ctrl+Z) must not leave echo off in the shell; on resuming, the prompt starts
// again with echo off.
volatile sig_atomic_t echoOffFd = -1;
// The write end of a pipe the reader waits on beside the terminal: a resume writes a byte to it.
// A signal may reach any thread, and at any moment (also just before read() starts), so a flag
// or an interrupted read() could miss it; a byte in a pipe cannot be missed.
volatile sig_atomic_t resumeFd = -1;
termios savedMode;
constexpr int restoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
struct sigaction previousActions[std::size(restoredSignals)];

void noteResume(int)
{
    const int saved = errno;
    if (resumeFd >= 0)
        (void)!::write(resumeFd, "c", 1);
    errno = saved;
}

void restoreAndReraise(int signal)
{
    const int saved = errno;
    if (echoOffFd >= 0)
        tcsetattr(echoOffFd, TCSANOW, &savedMode);
    struct sigaction ours {};
    sigaction(signal, nullptr, &ours);
    // The handler that was there before runs too: the one that removes the temporary files
    // and puts back a file written in place.
    for (std::size_t i = 0; i < std::size(restoredSignals); ++i) {
        const struct sigaction& before = previousActions[i];
        if (restoredSignals[i] == signal && !(before.sa_flags & SA_SIGINFO) &&
            before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)
            before.sa_handler(signal);
    }
    ::signal(signal, SIG_DFL);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    // Only a stop comes back here, once the program is continued (SIGCONT then notes it).
    sigaction(signal, &ours, nullptr);
    errno = saved;
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a prompt that cannot be shown does not stop the reading
        done += n;
    }
}

} // namespace

Terminal::Terminal() : Terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC), true) {}

namespace {

// The terminal at `fd` opened afresh for reading and writing, so that the prompt shows also when
// `fd` was opened read-only (--password-file /dev/tty); else a copy of `fd`.
int reopenForPrompt(int fd)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const int again = ::open(self.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    return again >= 0 ? again : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

} // namespace

Terminal::Terminal(int fd) : Terminal(reopenForPrompt(fd), true) {}

Terminal::Terminal(int ownFd, bool) : fd_(ownFd)
{
    if (fd_ >= 0 && ::pipe2(resumePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        resumePipe_[0] = resumePipe_[1] = -1;
}

Terminal::~Terminal()
{
    for (const int fd : {fd_, resumePipe_[0], resumePipe_[1]})
        if (fd >= 0)
            ::close(fd);
}

Secret Terminal::askHidden(const QString& prompt)
{
    termios mode{};
    const bool hide = tcgetattr(fd_, &mode) == 0;
    const auto echoOff = [&] {
        if (hide)
            tcsetattr(fd_, TCSAFLUSH, &mode);
    };
    if (hide) {
        savedMode = mode;
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(restoredSignals); ++i) {
            action.sa_handler = restoredSignals[i] == SIGCONT ? noteResume : restoreAndReraise;
            sigaction(restoredSignals[i], &action, &previousActions[i]);
        }
        echoOffFd = fd_;
        resumeFd = resumePipe_[1];
        mode.c_lflag &= ~tcflag_t(ECHO);
        mode.c_lflag |= ECHONL;
    }
    // Echo goes off before the prompt shows, so nothing typed at the prompt is ever echoed.
    echoOff();
    const QByteArray shown = prompt.toLocal8Bit();
    writeAll(fd_, shown);

    std::string line;
    // A line of the terminal's (canonical input) holds at most 4095 bytes on Linux: with room for
    // them made once, growing never leaves a stale copy of the password in freed memory.
    line.reserve(4096);
    int readError = 0;
    bool ended = false;
    for (;;) {
        pollfd ready[2] = {{fd_, POLLIN, 0}, {resumePipe_[0], POLLIN, 0}};
        if (::poll(ready, resumePipe_[0] >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            readError = errno;
            break;
        }
        if (ready[1].revents & POLLIN) {
            // Back from Ctrl+Z: what was typed before may have been seen; ask afresh.
            char drained[16];
            while (::read(resumePipe_[0], drained, sizeof drained) > 0) {
            }
            wipe(line);
            echoOff();
            writeAll(fd_, "\n" + shown);
            continue;
        }
        char c;
        const ssize_t n = ::read(fd_, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            readError = errno;
        ended = n == 0 && line.empty();
        if (n <= 0 || c == '\n')
            break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();

    if (hide) {
        tcsetattr(fd_, TCSANOW, &savedMode);
        echoOffFd = -1;
        resumeFd = -1;
        for (std::size_t i = 0; i < std::size(restoredSignals); ++i)
            sigaction(restoredSignals[i], &previousActions[i], nullptr);
    }
    Secret secret(std::move(line));
    if (readError != 0)
        fail(ExitInputOutput,
             u"cannot read the password from the terminal: %1"_s.arg(systemReason(readError)));
    if (ended) {
        writeAll(fd_, "\n");
        fail(ExitUsage, u"no password given: the input ended at the prompt"_s);
    }
    return secret;
}

} // namespace kelvane::cli
