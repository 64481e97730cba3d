#pragma once
// How many processors the tool may use, for deciding whether threads can overlap at all.

namespace kelvane::cli {

/// The processors this process may run on (fewer than the machine's under taskset or a cgroup);
/// at least 1.
unsigned usableProcessors();

} // namespace kelvane::cli
