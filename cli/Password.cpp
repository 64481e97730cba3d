#include "Password.h"

#include "Arguments.h"
#include "CliError.h"
#include "CodePage.h"
#include "Settings.h"
#include "Terminal.h"
#include "Vornalenc.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

// A password has no reason to be longer; a source without a line ending within this many bytes
// (a device such as /dev/zero, a binary file) is not a password.
constexpr std::size_t longestPassword = std::size_t(64) << 10;

[[noreturn]] void readFailed(const QString& what, int error)
{
    fail(ExitInputOutput, u"cannot read the password from %1: %2"_s.arg(what, systemReason(error)));
}

[[noreturn]] void tooLong(const QString& what)
{
    fail(ExitUsage,
         u"%1 holds no line ending within its first %2 KiB: that is not a password"_s.arg(what).arg(
             longestPassword >> 10));
}

/// Drops a CR that ends the line and makes the line a Secret.
Secret finishLine(std::string& line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return Secret(std::move(line));
}

/// The first line of a regular file open at `fd`, read in blocks from the current offset; the
/// offset is then put back just after the line, so whatever follows it (the text, when the
/// file is also the input) is still there to be read.
Secret readLineOfFile(int fd, const QString& what)
{
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    char block[4096];
    // Room for the longest line read, made once: growing would leave copies in freed memory.
    std::string line;
    line.reserve(longestPassword + sizeof block);
    bool ended = false;
    while (!ended && line.size() <= longestPassword) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            wipe(line);
            wipe(block, sizeof block);
            readFailed(what, error);
        }
        const char* end = static_cast<const char*>(memchr(block, '\n', std::size_t(n)));
        line.append(block, end ? std::size_t(end - block) : std::size_t(n));
        ended = end || n == 0;
        if (end && start >= 0)
            ::lseek(fd, start + off_t(line.size()) + 1, SEEK_SET);
    }
    wipe(block, sizeof block);
    if (line.size() > longestPassword) {
        wipe(line);
        tooLong(what);
    }
    return finishLine(line);
}

/// The first line of a pipe, terminal, socket or device, read one byte at a time so that not a
/// byte after the line ending is taken from the source: the text may follow it.
Secret readLineOfStream(int fd, const QString& what)
{
    std::string line;
    line.reserve(longestPassword); // made once, as above
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            wipe(line);
            readFailed(what, error);
        }
        if (n == 0 || c == '\n')
            break;
        if (line.size() == longestPassword) {
            wipe(line);
            tooLong(what);
        }
        line.push_back(c);
    }
    return finishLine(line);
}

Secret readFirstLine(int fd, const QString& what)
{
    // A terminal shows what is typed into it: the line is asked for as the prompt asks, echo off.
    if (::isatty(fd))
        return Terminal(fd).askHidden(u"Password: "_s);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        readFailed(what, errno);
    return S_ISREG(st.st_mode) ? readLineOfFile(fd, what) : readLineOfStream(fd, what);
}

bool sameFile(int a, int b)
{
    struct stat sa {
    }, sb{};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

Secret readFromFile(const QString& path)
{
    const QString what = u"'%1'"_s.arg(path);
    const int fd = ::open(pathBytes(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(ExitInputOutput,
             u"cannot open the password file %1: %2"_s.arg(what, systemReason(errno)));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // /dev/stdin on a regular file opens the file afresh, at offset 0: reading the line there
    // would leave standard input's own offset before it, and the text would start with it.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && sameFile(fd, STDIN_FILENO))
        return readFirstLine(STDIN_FILENO, what);
    return readFirstLine(fd, what);
}

Secret toCodePage(const Secret& utf8, const QString& from)
{
    std::optional<std::string> bytes = codepage::from_utf8(utf8.view());
    if (!bytes)
        fail(ExitUsage, u"the password from %1 is not UTF-8 text or holds a character that "
                        "Kelvane's code page cannot hold"_s.arg(from));
    return Secret(std::move(*bytes));
}

Secret askOnTerminal(PasswordUse use)
{
    Terminal terminal;
    if (!terminal.isOpen())
        fail(ExitUsage, u"no password given and no terminal to ask for one: use "
                        "--password-file FILE, --password-fd N or --fallback"_s);
    const QString from = u"the terminal"_s;
    Secret first = toCodePage(terminal.askHidden(u"Password: "_s), from);
    if (use == PasswordUse::Encrypt) {
        const Secret again = toCodePage(terminal.askHidden(u"Repeat the password: "_s), from);
        if (again.view() != first.view())
            fail(ExitUsage, u"the two passwords differ; nothing was done"_s);
    }
    return first;
}

bool isInvalid(std::string_view password)
{
    return password.empty() || password == " ";
}

} // namespace

Password obtainPassword(const PasswordChoice& choice, PasswordUse use)
{
    Password result;
    switch (choice.kind) {
    case PasswordSourceKind::Fallback: {
        FallbackPassword setting = readFallbackPassword();
        if (!setting.problem.isEmpty())
            warn(setting.problem);
        result.fallback = Secret(std::move(setting.bytes));
        return result;
    }
    case PasswordSourceKind::File:
        result.password = toCodePage(readFromFile(choice.file), u"'%1'"_s.arg(choice.file));
        break;
    case PasswordSourceKind::Descriptor: {
        const QString what = u"descriptor %1"_s.arg(choice.fd);
        result.password = toCodePage(readFirstLine(choice.fd, what), what);
        break;
    }
    case PasswordSourceKind::None:
        result.password = askOnTerminal(use);
        break;
    }
    result.fallback = Secret(std::string(default_fallback_password));
    if (isInvalid(result.password.view())) {
        if (use == PasswordUse::Encrypt)
            fail(ExitUsage, u"the password is empty or one blank: anyone using Kelvane will be "
                            "able to decrypt it. Give --fallback to encrypt with the fallback "
                            "password on purpose."_s);
        fail(ExitUsage, u"the password is empty or one blank, which stands for the fallback "
                        "password. Give --fallback to decrypt with it on purpose."_s);
    }
    return result;
}

} // namespace kelvane::cli
