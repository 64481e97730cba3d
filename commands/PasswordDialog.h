#pragma once
// What the encrypt and decrypt dialogs share: the password box under its label, the key-size
// group, the action and Cancel buttons, and the packing tick, at the places both layouts give
// them. Cancel hides the dialog; the action button is the dialog's own.

#include "ActionDialog.h"
#include "KeySizeOptions.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace kelvane {

class PasswordBox;

class PasswordDialog : public ActionDialog {
    Q_OBJECT
public:
    QLabel* Label1;
    PasswordBox* Text1;
    QLabel* Label2;
    OptionArray encs;
    QButtonGroup* encsGroup;
    QPushButton* Command1;
    QPushButton* Command2;
    QCheckBox* Check1;

    /// Empties the password boxes (and their undo steps) for a document the password did not
    /// serve; the key size and the tick stay.
    void forgetPassword();

public Q_SLOTS:
    void Command2_Click();

protected:
    struct Texts {
        QString prompt; ///< Label1
        QString action; ///< Command1
        QString tick;   ///< Check1
    };
    /// A client area of `width` x `height` twips with the tick at `tickTop` twips.
    PasswordDialog(DocumentSurface& surface, QWidget* parent, int width, int height,
                   const KeySizeOptions& keySizes, const Texts& texts, int tickTop);
};

} // namespace kelvane
