#include "Password.h"

#include "CliError.h"
#include "CodePage.h"
#include "Settings.h"
#include "Terminal.h"
#include "Vornalenc.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

/// The first line of `fd` without its line ending; reads no further than that line's block.
Secret readFirstLine(int fd, const QString& what)
{
    std::string line;
    line.reserve(4096);
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            wipe(line);
            explicit_bzero(block, sizeof block);
            fail(ExitInputOutput,
                 u"cannot read the password from %1: %2"_s.arg(what, systemReason(error)));
        }
        const char* end = static_cast<const char*>(memchr(block, '\n', size_t(n)));
        line.append(block, end ? size_t(end - block) : size_t(n));
        if (end || n == 0)
            break;
    }
    explicit_bzero(block, sizeof block);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return Secret(std::move(line));
}

Secret readFromFile(const QString& path)
{
    const QString what = u"'%1'"_s.arg(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(ExitInputOutput,
             u"cannot open the password file %1: %2"_s.arg(what, systemReason(errno)));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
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
        wipe(setting.bytes);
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
