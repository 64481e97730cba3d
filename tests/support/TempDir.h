#pragma once
// A fresh folder for one test, under the system's temporary folder.

#include <filesystem>
#include <string>
#include <vector>

namespace kelvane::test {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    /// The names in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

/// The append-only attribute (chattr +a) on a folder for as long as this lives: the folder takes
/// new names and lets none be renamed or removed. ok() is false where the system refuses it
/// (not root, or a file system without it).
class AppendOnlyFolder {
public:
    explicit AppendOnlyFolder(const std::filesystem::path& folder);
    ~AppendOnlyFolder();
    AppendOnlyFolder(const AppendOnlyFolder&) = delete;
    AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

} // namespace kelvane::test
