/*
 * Global operator new tests two shared limits before it asks malloc; both deletes return the
 * memory with free.
 */
#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace kelvane::test {

std::size_t failAllocationsFrom = 0;
long allocationsLeft = -1;

} // namespace kelvane::test

void* operator new(std::size_t size)
{
    using namespace kelvane::test;
    // Tested first, so an allocation refused for its size does not use up the count.
    if (failAllocationsFrom != 0 && size >= failAllocationsFrom)
        throw std::bad_alloc();
    if (allocationsLeft >= 0 && allocationsLeft-- == 0)
        throw std::bad_alloc();
    // malloc(0) may return null, which would be taken here for memory running out.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The pair of the operator new above, which takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
