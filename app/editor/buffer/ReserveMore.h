#pragma once
// An edit gets the memory it needs before it changes anything, so that running out of memory
// leaves the buffer and its history as they were.

#include <algorithm>
#include <cstddef>

namespace kelvane {

/// Makes room for `more` elements at the end of `v`, growing it geometrically, so that the
/// insertions after it cannot fail for want of memory.
template <typename Vector> void reserveMore(Vector& v, std::size_t more)
{
    if (v.capacity() - v.size() < more)
        v.reserve(std::max(v.size() + more, 2 * v.capacity()));
}

} // namespace kelvane
