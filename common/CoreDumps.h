#pragma once
// Both programs hold documents and passwords in memory, so neither may leave a core file.

namespace kelvane {

/// Makes the process non-dumpable (no core file, no attaching by other processes of the same
/// user) and sets its core file limit to zero, soft and hard. Called first thing in main.
/// False when the system refused either; the program goes on all the same.
bool disableCoreDumps();

} // namespace kelvane
