/*
 * Both wipes end in explicit_bzero; the string one must run before clear() zeroes the size.
 */
#include "Secrets.h"

#include <string.h>

namespace kelvane {

void wipe(void* data, std::size_t size) noexcept
{
    if (size > 0)
        explicit_bzero(data, size);
}

void wipe(std::string& text) noexcept
{
    wipe(text.data(), text.size());
    text.clear();
}

} // namespace kelvane
