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

bool Toolkit::printDialog(QWidget*, QPrinter&)
{
    return false;
}

void Toolkit::printPreview(QWidget*, QPrinter&, const std::function<void(QPrinter&)>&) {}

void Toolkit::install(Toolkit* toolkit)
{
    installed = toolkit;
}

} // namespace kelvane
