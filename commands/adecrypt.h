#pragma once
// The decrypt dialog: the password, the key size and whether the text was packed. Decrypt!
// runs the engine's decrypt_document on the main window's document.

#include "PasswordDialog.h"

namespace kelvane {

class adecrypt : public PasswordDialog {
    Q_OBJECT
public:
    explicit adecrypt(DocumentSurface& surface, QWidget* parent = nullptr);

    /// The dialog's numbering: 0 for "Vornal 64 bit" to 6 for "Vornal 2048 bit".
    static constexpr KeySizeOptions keySizes{{0, 1, 2, 3, 4, 5, 6}};

public Q_SLOTS:
    void Command1_Click();
};

} // namespace kelvane
