#pragma once
// The memory of the benchmark's own process as the system counts it, for the figures of memory
// per byte of document. Linux only (/proc/self).

#include <cstddef>

namespace kelvane::bench {

/// The resident memory now, in bytes (VmRSS); 0 where it cannot be read.
std::size_t residentBytes();
/// The peak resident memory in bytes since the process started or resetPeakResident() (VmHWM).
std::size_t peakResidentBytes();
/// From here on the peak counts from the present resident size.
void resetPeakResident();

} // namespace kelvane::bench
