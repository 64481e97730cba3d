/*
 * Hands out one shared toolkit: the installed one, or a QtToolkit built at first need.
 */
#include "Toolkit.h"

#include "QtToolkit.h"

namespace kelvane {

namespace {
Toolkit* installed = nullptr;
}

Toolkit& Toolkit::instance()
{
    if (installed)
        return *installed;
    static QtToolkit qtToolkit;
    return qtToolkit;
}

void Toolkit::install(Toolkit* toolkit)
{
    installed = toolkit;
}

} // namespace kelvane
