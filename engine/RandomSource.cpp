/*
 * Fills a 32-bit value from getrandom, looping until all its bytes have arrived.
 */
#include "RandomSource.h"

#include "EngineError.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/random.h>

namespace kelvane {

std::uint32_t SystemRandom::next()
{
    std::uint32_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = getrandom(bytes + got, sizeof value - got, 0);
        if (n < 0) {
            // A signal interrupted the call before it delivered anything, so the same request is
            // repeated.
            if (errno == EINTR)
                continue;
            throw EngineError(Operation::Encrypting, Failure::Resource,
                              std::string("The system's random source failed: ") +
                                  std::strerror(errno));
        }
        // After a short read of 3 bytes, the next call asks for 1 at offset 3.
        got += static_cast<std::size_t>(n);
    }
    return value;
}

} // namespace kelvane
