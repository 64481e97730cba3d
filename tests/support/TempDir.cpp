/*
 * Manages a temporary folder and an append-only flag on a folder, each undone by its destructor.
 * When both apply to one folder, the AppendOnlyFolder must be destroyed first: while the flag is
 * set, remove_all cannot delete the entries, and its error is discarded.
 */
#include "TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kelvane::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-test-XXXXXX");
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

bool setAppendOnly(int fd, bool on)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    // Only the append bit changes; the folder's other flags are written back as read.
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    return ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
}

} // namespace

AppendOnlyFolder::AppendOnlyFolder(const std::filesystem::path& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    ok_ = fd_ >= 0 && setAppendOnly(fd_, true);
}

AppendOnlyFolder::~AppendOnlyFolder()
{
    if (ok_)
        setAppendOnly(fd_, false);
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace kelvane::test
