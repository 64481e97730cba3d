#pragma once
// Running the engine's inner loops on one vector path at a time, to compare the paths.

#include "VectorPaths.h"

namespace kelvane::test {

/// Makes the engine take `path` (one of detail::available_vector_paths()) while it lives, and
/// the path it took before once it is dropped.
class ForcedVectorPath {
public:
    explicit ForcedVectorPath(detail::VectorPath path) : saved_(detail::vector_path())
    {
        detail::force_vector_path(path);
    }
    ~ForcedVectorPath() { detail::force_vector_path(saved_); }
    ForcedVectorPath(const ForcedVectorPath&) = delete;
    ForcedVectorPath& operator=(const ForcedVectorPath&) = delete;

private:
    detail::VectorPath saved_;
};

} // namespace kelvane::test
