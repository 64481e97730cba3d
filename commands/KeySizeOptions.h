#pragma once
// The key-size group `encs` of the password dialogs: seven option buttons, "Vornal 64 bit" at
// the top to "Vornal 2048 bit" at the bottom, each under the dialog's own index number.

#include "KeySizes.h"

#include <array>
#include <map>

class QButtonGroup;
class QRadioButton;

namespace kelvane {

class ActionDialog;

using OptionArray = std::map<int, QRadioButton*>;

struct KeySizeOptions {
    /// The dialog's index of each size, in the order of key_sizes.
    std::array<int, key_sizes.size()> indices;

    /// Makes the buttons (Verdana 8.25, one exclusive group, the first selected) and names them
    /// "encs(<index>)".
    OptionArray build(ActionDialog* dialog, QButtonGroup* group) const;
    /// The selected size, examined from the top; the first when none is selected.
    const KeySize& selected(const OptionArray& encs) const;
    void select(const OptionArray& encs, const KeySize& size) const;
};

} // namespace kelvane
