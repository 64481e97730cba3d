#pragma once
// Overwriting the engine's copies of passwords, raw keys and the tables made from them once they
// are no longer needed. Secrets that live in a variable are held as kelvane::Secret.

#include "Secret.h"

#include <vector>

namespace kelvane::detail {

using kelvane::wipe;

template <typename T> void wipe(std::vector<T>& items) noexcept
{
    wipe(items.data(), items.size() * sizeof(T));
    items.clear();
}

} // namespace kelvane::detail
