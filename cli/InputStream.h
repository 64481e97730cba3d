#pragma once
// The input of a command: a file or standard input, read as raw bytes in large chunks.

#include <QString>

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace kelvane::cli {

class InputStream {
public:
    /// Opens `path`, or standard input when it is empty. Throws CliError(ExitInputOutput).
    explicit InputStream(const QString& path);
    /// Reads the open descriptor `fd`, which it closes at the end; `name` is how messages name it.
    InputStream(int fd, const QString& name);
    ~InputStream();
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    /// The next `chunkSize` bytes (fewer only at the end of the input), valid until the next
    /// call; empty at the end. Throws CliError(ExitInputOutput) on a read error.
    std::string_view read(std::size_t chunkSize);
    /// Whether the last read() met the end of the input.
    bool atEnd() const { return atEnd_; }
    /// The whole rest of the input.
    std::string readAll();
    /// Goes back to where the first read() started, for a second reading of a regular file;
    /// false (and nothing changes) when the input cannot be read again, as a pipe cannot.
    bool rewind();
    /// Whether rewind() can work: the input is a regular file and has been read from.
    bool canReadAgain() const { return start_ >= 0; }

    /// How messages name the input: "'file'" or "standard input".
    const QString& name() const { return name_; }
    /// The descriptor read from, for telling which file the input is.
    int descriptor() const { return fd_; }

private:
    int fd_ = 0;
    bool owned_ = false;
    bool atEnd_ = false;
    bool started_ = false;
    off_t start_ = -1; // where the first read() started, for a regular file
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    QString name_;
};

/// Throws CliError(ExitInputOutput) when a save in place of the file at `path` did not finish
/// (see FileSaver::staleBackups): the file may be half old, half new. The message says that the
/// file `name` cannot be read or written (`action`), names the copy of its old content and how
/// to put it back or to keep the file as it is.
void refuseHalfSavedFile(const std::string& path, const QString& name, const QString& action);

} // namespace kelvane::cli
