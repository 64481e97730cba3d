#include "CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace kelvane {

bool disableCoreDumps()
{
    // Non-dumpable covers the cases a zero limit does not: a core_pattern that pipes the core
    // to a program ignores the limit.
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    const rlimit none{0, 0};
    const bool noCore = ::setrlimit(RLIMIT_CORE, &none) == 0;
    return undumpable && noCore;
}

} // namespace kelvane
