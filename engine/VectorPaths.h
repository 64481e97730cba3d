#pragma once
// Which vector instructions the engine's inner loops use. Every loop with a vector form also has
// a portable one that gives the same results; the best form the processor offers is chosen at
// run time. Tests force each form in turn to compare them, which is why the choice is made here
// rather than by the compiler's target_clones: their resolver picks once, at load time.

#include <vector>

namespace kelvane::detail {

enum class VectorPath {
    Portable, // plain C++, any processor
    Ssse3,    // x86 SSSE3, SSE4.1 and POPCNT
    Avx2,     // x86 AVX2
};

/// The path the inner loops take now: the best one available, or a lower one set by
/// force_vector_path().
VectorPath vector_path();

/// The paths this processor can run, portable first.
std::vector<VectorPath> available_vector_paths();

/// Makes the inner loops take `path` (one of available_vector_paths()) from now on; for tests
/// and benchmarks. Not to be changed while another thread runs the engine.
void force_vector_path(VectorPath path);

} // namespace kelvane::detail
