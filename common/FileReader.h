#pragma once
// Reading a whole document from a file. Only a regular file is read (a pipe may never end or
// block, a device may never end); it is read up to the size it had when it was opened, so a
// file that another program keeps appending to is read to that point and no further, straight
// into the string the caller keeps. A size that cannot fit in memory is refused before
// anything is read. Qt-free. Not QFile::readAll: it reads to wherever the end is by then, into
// a QByteArray that the std::string the engine and editor keep would copy (twice the memory).

#include <cstdint>
#include <functional>
#include <string>

namespace kelvane {

struct ReadResult {
    enum class Status {
        Done,       ///< `content` holds the file's bytes up to its size at opening
        NotRegular, ///< a folder, device, pipe or socket: nothing read
        TooLarge,   ///< more than the memory the process can take: nothing read
        Failed,     ///< open() or read() failed with `error`; `content` is unspecified
    };
    Status status = Status::Failed;
    int error = 0;          ///< the errno of a failure (EISDIR for a folder)
    bool grew = false;      ///< Done, and the file was longer when reading ended than at opening
    std::uint64_t size = 0; ///< the file's size at opening
};

/// Reads the file at `path` (bytes, links followed) into `content`, replacing what it held.
/// `progress`, when given, is called after each piece of a few megabytes with the bytes read
/// and the size at opening; a front end uses it to stay responsive.
ReadResult readDocument(const std::string& path, std::string& content,
                        const std::function<void(std::uint64_t, std::uint64_t)>& progress = {});

/// Reads a small file the program keeps for itself (its settings, its session) as readDocument
/// does, a regular file alone and opened without blocking, but never beyond `largest` bytes: a
/// larger one is TooLarge, refused before anything is read.
ReadResult readOwnFile(const std::string& path, std::string& content, std::uint64_t largest);

/// The bytes of memory the process can still take: the system's available memory and swap,
/// bounded by the address space limit (RLIMIT_AS) less what is mapped already.
std::uint64_t memoryForDocument();

} // namespace kelvane
