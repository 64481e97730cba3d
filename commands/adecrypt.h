#pragma once
// The decrypt dialog: the password, the key size and whether the text was packed. Decrypt!
// runs the engine's decrypt_document on the main window's document.

#include "ActionDialog.h"
#include "KeySizeOptions.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace kelvane {

class PasswordBox;

class adecrypt : public ActionDialog {
    Q_OBJECT
public:
    explicit adecrypt(DocumentSurface& surface, QWidget* parent = nullptr);

    /// The dialog's numbering: 0 for "Vornal 64 bit" to 6 for "Vornal 2048 bit".
    static constexpr KeySizeOptions keySizes{{0, 1, 2, 3, 4, 5, 6}};

    QLabel* Label1;
    PasswordBox* Text1;
    QLabel* Label2;
    OptionArray encs;
    QButtonGroup* encsGroup;
    QPushButton* Command1;
    QPushButton* Command2;
    QCheckBox* Check1;

public Q_SLOTS:
    void Command1_Click();
    void Command2_Click();
};

} // namespace kelvane
