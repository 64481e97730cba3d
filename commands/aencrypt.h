#pragma once
// The encrypt dialog: a password typed twice, a key size and the packing tick. Encrypt! runs
// the engine's encrypt_document on the main window's document.

#include "PasswordDialog.h"

#include <map>

namespace kelvane {

class aencrypt : public PasswordDialog {
    Q_OBJECT
public:
    explicit aencrypt(DocumentSurface& surface, QWidget* parent = nullptr);

    /// The dialog's numbering: 2 to 7 for "Vornal 64 bit" to "Vornal 1600 bit", 1 for
    /// "Vornal 2048 bit".
    static constexpr KeySizeOptions keySizes{{2, 3, 4, 5, 6, 7, 1}};

    QLabel* Label4;
    PasswordBox* Text3; ///< the password again, so that a typing mistake cannot lock a text away
    std::map<int, QLabel*> Label3;

public Q_SLOTS:
    void Command1_Click();
};

} // namespace kelvane
