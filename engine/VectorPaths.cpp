/*
 * Keeps one process-wide vector path, set by probing the processor on first use, read by
 * vector_path() and overwritten by force_vector_path().
 */
#include "VectorPaths.h"

namespace kelvane::detail {
namespace {

VectorPath best_path()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return VectorPath::Avx2;
    if (__builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
        __builtin_cpu_supports("popcnt"))
        return VectorPath::Ssse3;
#endif
    return VectorPath::Portable;
}

VectorPath& current()
{
    static VectorPath path = best_path();
    return path;
}

} // namespace

VectorPath vector_path()
{
    return current();
}

std::vector<VectorPath> available_vector_paths()
{
    std::vector<VectorPath> paths{VectorPath::Portable};
    const VectorPath best = best_path();
    // Relies on the enumerators' ascending order: best Avx2 passes both tests, giving three paths.
    if (best >= VectorPath::Ssse3)
        paths.push_back(VectorPath::Ssse3);
    if (best >= VectorPath::Avx2)
        paths.push_back(VectorPath::Avx2);
    return paths;
}

void force_vector_path(VectorPath path)
{
    // Capped by a fresh probe, not the current path, so a lowered path can be raised again; Avx2
    // where the best is Ssse3 stores Ssse3.
    current() = path <= best_path() ? path : best_path();
}

} // namespace kelvane::detail
