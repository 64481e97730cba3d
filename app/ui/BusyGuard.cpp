#include "BusyGuard.h"

#include "DocumentSurface.h"

namespace kelvane {

BusyGuard::BusyGuard(DocumentSurface& surface) : surface_(surface)
{
    if (surface_.busyDepth_++ == 0)
        surface_.setBusy(true);
}

BusyGuard::~BusyGuard()
{
    if (--surface_.busyDepth_ == 0)
        surface_.setBusy(false);
}

} // namespace kelvane
