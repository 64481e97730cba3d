/*
 * Reads a file, standard input or a handed-over descriptor in chunks through one reused buffer.
 * read() does the work and keeps the end flag and the starting offset; readAll() loops over it,
 * and rewind() uses that offset for a second pass. A separate function refuses a path beside which
 * an unfinished save left a backup; the output side calls it as well.
 */
#include "InputStream.h"

#include "Arguments.h"
#include "CliError.h"
#include "FileSaver.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::cli {

using namespace Qt::StringLiterals;

InputStream::InputStream(const QString& path)
{
    // fd_ stays 0 and owned_ false, so the destructor leaves standard input open.
    if (path.isEmpty()) {
        name_ = u"standard input"_s;
        return;
    }
    name_ = u"'%1'"_s.arg(path);
    fd_ = ::open(pathBytes(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        fail(ExitInputOutput, u"cannot open %1: %2"_s.arg(name_, systemReason(errno)));
    owned_ = true;
    refuseHalfSavedFile(pathBytes(path), name_, u"read"_s);
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputStream::InputStream(int fd, const QString& name) : fd_(fd), owned_(true), name_(name) {}

InputStream::~InputStream()
{
    if (owned_)
        ::close(fd_);
}

std::string_view InputStream::read(std::size_t chunkSize)
{
    // A buffer of exactly the size asked for: reading small chunks into a larger buffer was
    // measured to be markedly slower. The view handed out last is then no longer needed.
    if (capacity_ != chunkSize) {
        buffer_ = std::make_unique_for_overwrite<char[]>(chunkSize);
        capacity_ = chunkSize;
    }
    // Recorded once only: if the shell hands over a file at offset 100, rewind() returns to 100,
    // not 0. For a pipe start_ stays -1.
    if (!started_) {
        started_ = true;
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
            start_ = ::lseek(fd_, 0, SEEK_CUR);
    }
    std::size_t filled = 0;
    // A pipe may deliver less than was asked. With a chunk of 8 arriving as 5 and 3 bytes, the
    // loop returns all 8 and atEnd_ is still false; the next call returns nothing and sets it.
    while (filled < chunkSize && !atEnd_) {
        const ssize_t n = ::read(fd_, buffer_.get() + filled, chunkSize - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(ExitInputOutput, u"cannot read %1: %2"_s.arg(name_, systemReason(errno)));
        if (n == 0)
            atEnd_ = true;
        filled += std::size_t(n);
    }
    return {buffer_.get(), filled};
}

bool InputStream::rewind()
{
    if (start_ < 0 || ::lseek(fd_, start_, SEEK_SET) != start_)
        return false;
    // Left set, the flag would make the next read() skip its loop and return nothing.
    atEnd_ = false;
    return true;
}

std::string InputStream::readAll()
{
    std::string all;
    constexpr std::size_t chunk = std::size_t(1) << 20;
    while (!atEnd_)
        all.append(read(chunk));
    return all;
}

namespace {

// `path` as a shell takes it word for word.
QString shellQuoted(const std::string& path)
{
    // Each quote inside the path closes the quoting, adds an escaped quote and opens it again:
    // it's becomes 'it'\''s'.
    return u"'"_s + QFile::decodeName(QByteArray::fromStdString(path)).replace(u"'"_s, u"'\\''"_s) +
           u"'"_s;
}

} // namespace

void refuseHalfSavedFile(const std::string& path, const QString& name, const QString& action)
{
    const std::vector<std::string> stale = FileSaver::staleBackups(path);
    if (stale.empty())
        return;
    // When there are several backups, only the first is named.
    const QString backup = shellQuoted(stale.front());
    fail(ExitInputOutput,
         u"cannot %1 %2: a save of it did not finish, so it may hold part of a new content and "
         "part of the old; its content from before that save is kept in %3. Put it back with "
         "cp %3 %4 && rm %3, or keep the file as it is with rm %3"_s.arg(action, name, backup,
                                                                         shellQuoted(path)));
}

} // namespace kelvane::cli
