#include "StandardDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelvane {
namespace {

bool closedAtStart[3] = {false, false, false};

} // namespace

bool holdClosedStandardDescriptors()
{
    bool held = true;
    for (int fd = 0; fd < 3; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closedAtStart[fd] = true;
        // The lowest free number is this one, since those below it are open by now.
        const int null = ::open("/dev/null", O_RDWR);
        if (null != fd) {
            held = false;
            if (null >= 0)
                ::close(null);
        }
    }
    return held;
}

bool wasClosedAtStart(int fd)
{
    return fd >= 0 && fd < 3 && closedAtStart[fd];
}

} // namespace kelvane
