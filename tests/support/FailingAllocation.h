#pragma once
// Running out of memory on demand: a program linked with kelvane_failing_allocation has its
// global operator new replaced by one that takes its memory from malloc and throws
// std::bad_alloc, as the ordinary one does when memory runs out, for each allocation refused by
// the limits below. With neither limit set it refuses only what malloc refuses.

#include <cstddef>

namespace kelvane::test {

/// Allocations of this many bytes or more fail; 0: no limit by size.
extern std::size_t failAllocationsFrom;
/// The number of allocations still allowed, counted down by each one; after it every
/// allocation fails. Negative: no limit by count.
extern long allocationsLeft;

} // namespace kelvane::test
