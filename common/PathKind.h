#pragma once
// What a path names, decided one way for the window and for kelvane-cli, and writing into the
// nodes that are written into rather than replaced (devices, and for the tool pipes). Each
// front end keeps its own policy over these kinds: the tool writes into a pipe named as its
// output, the window refuses one. Paths are the bytes given to the system, never decoded.
// Qt-free.

#include <cstddef>
#include <string>

namespace kelvane {

enum class PathKind { Missing, Regular, Folder, Device, Pipe, Socket, Other };

/// What is at `path` now, links followed. Missing when stat() fails; `error`, when given,
/// receives its errno (ENOENT for a name that does not exist), else 0.
PathKind pathKind(const std::string& path, int* error = nullptr);

/// Opens an existing device or pipe for writing, never creating or truncating anything (a pipe
/// without a reader waits for one, as a shell's redirection does). Returns the descriptor, or
/// -1 with errno set.
int openForWritingInto(const std::string& path);

/// Writes all of `size` bytes at `data` to `fd`, going on after EINTR and short writes.
/// Returns 0, or the errno of the failed write() (ENOSPC for a full disk, EPIPE, ...).
int writeAll(int fd, const char* data, std::size_t size);

/// Writes `size` bytes into the device or pipe at `path` and closes it: 0 or the errno of the
/// step that failed.
int writeIntoDevice(const std::string& path, const char* data, std::size_t size);

} // namespace kelvane
