#include "Terminal.h"

#include "CliError.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

// A signal that ends the program while echo is off must not leave the terminal silent.
volatile sig_atomic_t echoOffFd = -1;
termios savedMode;
constexpr int restoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction previousActions[std::size(restoredSignals)];

void restoreAndReraise(int signal)
{
    if (echoOffFd >= 0)
        tcsetattr(echoOffFd, TCSANOW, &savedMode);
    ::signal(signal, SIG_DFL);
    raise(signal);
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

Terminal::Terminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

Terminal::~Terminal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Secret Terminal::askHidden(const QString& prompt)
{
    writeAll(fd_, prompt.toLocal8Bit());

    termios mode{};
    const bool hide = tcgetattr(fd_, &mode) == 0;
    if (hide) {
        savedMode = mode;
        struct sigaction action {};
        action.sa_handler = restoreAndReraise;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(restoredSignals); ++i)
            sigaction(restoredSignals[i], &action, &previousActions[i]);
        echoOffFd = fd_;
        mode.c_lflag &= ~tcflag_t(ECHO);
        mode.c_lflag |= ECHONL;
        tcsetattr(fd_, TCSAFLUSH, &mode);
    }

    std::string line;
    line.reserve(1024); // fewer reallocations, fewer stale copies of the password in memory
    int readError = 0;
    for (;;) {
        char c;
        const ssize_t n = ::read(fd_, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        if (n <= 0 || c == '\n')
            break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();

    if (hide) {
        tcsetattr(fd_, TCSANOW, &savedMode);
        echoOffFd = -1;
        for (std::size_t i = 0; i < std::size(restoredSignals); ++i)
            sigaction(restoredSignals[i], &previousActions[i], nullptr);
    }
    Secret secret(std::move(line));
    if (readError != 0)
        fail(ExitInputOutput,
             u"cannot read the password from the terminal: %1"_s.arg(systemReason(readError)));
    return secret;
}

} // namespace kelvane::cli
