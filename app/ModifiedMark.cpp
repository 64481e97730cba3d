#include "ModifiedMark.h"

namespace kelvane {

ModifiedMark::ModifiedMark(QWidget* parent) : QLabel(tr("Modified"), parent)
{
    setObjectName(QStringLiteral("modifiedMark"));
    setToolTip(tr("The document has changes that were not saved."));
    hide();
}

void ModifiedMark::setChanged(bool changed)
{
    // Every keystroke says so: only the first of them changes the status bar.
    if (changed == changed_)
        return;
    changed_ = changed;
    setVisible(changed);
}

} // namespace kelvane
