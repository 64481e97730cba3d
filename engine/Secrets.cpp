#include "Secrets.h"

namespace kelvane::detail {

void wipe(void* data, std::size_t size) noexcept
{
    auto* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
    // Keeps the stores from being treated as dead even under link-time optimisation.
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

} // namespace kelvane::detail
