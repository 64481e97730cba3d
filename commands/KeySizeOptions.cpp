#include "KeySizeOptions.h"

#include "ActionDialog.h"
#include "EngineTranslation.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace kelvane {

OptionArray KeySizeOptions::build(ActionDialog* dialog, QButtonGroup* group) const
{
    group->setExclusive(true);
    OptionArray encs;
    for (std::size_t i = 0; i < key_sizes.size(); ++i) {
        const KeySize& size = key_sizes[i];
        auto* button = new QRadioButton(engineWording(size.caption), dialog);
        button->setFont(verdana(8.25));
        dialog->place(button, QStringLiteral("encs(%1)").arg(indices[i]), 1560, 1080 + 240 * int(i),
                      1815, 255);
        group->addButton(button, indices[i]);
        encs[indices[i]] = button;
    }
    encs[indices.front()]->setChecked(true);
    return encs;
}

const KeySize& KeySizeOptions::selected(const OptionArray& encs) const
{
    // at() throws if the map lacks an index, so encs must come from build() with these same
    // indices.
    for (std::size_t i = 0; i < key_sizes.size(); ++i)
        if (encs.at(indices[i])->isChecked())
            return key_sizes[i];
    return key_sizes.front();
}

void KeySizeOptions::select(const OptionArray& encs, const KeySize& size) const
{
    // A size that matches no entry leaves the selection as it was.
    for (std::size_t i = 0; i < key_sizes.size(); ++i)
        if (key_sizes[i] == size)
            encs.at(indices[i])->setChecked(true);
}

} // namespace kelvane
