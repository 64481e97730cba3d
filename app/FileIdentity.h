#pragma once
// What tells whether a file is still the one the window read or wrote: another program that
// rewrote it changes its size or modification time, one that replaced it changes its inode.

#include <QString>

#include <cstdint>
#include <optional>

namespace kelvane {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    /// The identity of the regular file at `path`, following links; nullopt when there is none.
    static std::optional<FileIdentity> of(const QString& path);
    bool sameFile(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const FileIdentity&) const = default;
};

} // namespace kelvane
