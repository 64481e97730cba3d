/*
 * Reads the process's resident sizes from the Linux /proc files and resets the peak there.
 */
#include "ProcessMemory.h"

#include <fstream>
#include <string>

namespace kelvane::bench {
namespace {

// A "Name:   N kB" line of /proc/self/status, in bytes.
std::size_t statusBytes(const char* name)
{
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(name) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stoul(line.substr(key.size())) * 1024;
    return 0;
}

} // namespace

std::size_t residentBytes()
{
    return statusBytes("VmRSS");
}

std::size_t peakResidentBytes()
{
    return statusBytes("VmHWM");
}

void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace kelvane::bench
