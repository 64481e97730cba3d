#pragma once
// Standard output that is a regular file written at its end can take the output as it is made
// and be cut back to where it began when the run fails, so that a failed run leaves nothing of
// its output there and reads its input once. Anything else that must not get part of a failed
// run's output (a pipe, a terminal, a device) is held back until the run has succeeded.

#include <sys/types.h>

namespace kelvane::cli {

/// Whether standard output is a regular file, not opened for appending, at its end.
bool standardOutputIsFileAtItsEnd();

/// Cuts standard output back to where it was at construction, when armed and not kept.
class CutBackOnFailure {
public:
    explicit CutBackOnFailure(bool armed);
    ~CutBackOnFailure();
    CutBackOnFailure(const CutBackOnFailure&) = delete;
    CutBackOnFailure& operator=(const CutBackOnFailure&) = delete;
    void keep() { kept_ = true; }

private:
    off_t start_;
    bool kept_ = false;
};

} // namespace kelvane::cli
