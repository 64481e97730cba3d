// holdClosedStandardDescriptors() in a child started with descriptors 0 and 1 closed: both are
// held by /dev/null and remembered as closed, 2 is left as it was, and the next file opened
// gets a number above them.

#include "StandardDescriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool isDevNull(int fd)
{
    struct stat held {
    }, null{};
    return ::fstat(fd, &held) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(held.st_mode) &&
           held.st_rdev == null.st_rdev;
}

} // namespace

TEST(StandardDescriptors, ClosedOnesAreHeldByDevNullAndRemembered)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(0);
        ::close(1);
        int failures = 0;
        failures += !kelvane::holdClosedStandardDescriptors();
        failures += !kelvane::wasClosedAtStart(0) || !kelvane::wasClosedAtStart(1);
        failures += kelvane::wasClosedAtStart(2);
        failures += !isDevNull(0) || !isDevNull(1);
        const int next = ::open("/dev/null", O_RDONLY);
        failures += next <= 2;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
