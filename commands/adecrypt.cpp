/*
 * Turns a click on Command1 into a decryption run: the dialog hides, the password must be
 * accepted, then the engine gets a host built on the surface and the chosen size's n. The surface
 * hears of it only when decrypt_document returns true.
 */
#include "adecrypt.h"

#include "CommandRun.h"
#include "DocumentSurface.h"
#include "PasswordBox.h"
#include "Vornaldec.h"
#include "WindowDocumentHost.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace kelvane {

adecrypt::adecrypt(DocumentSurface& surface, QWidget* parent)
    : PasswordDialog(
          surface, parent, 4920, 4035, keySizes,
          {tr("Enter Password for Decrypting:"), tr("Decrypt!"), tr("Compressed After Encrypting")},
          3600)
{
    QList<QWidget*> tabs{Text1};
    for (int index : keySizes.indices)
        tabs.append(encs[index]);
    tabs.append({Command1, Command2, Check1});
    setTabChain(tabs);

    connect(Command1, &QPushButton::clicked, this, &adecrypt::Command1_Click);
}

void adecrypt::Command1_Click()
{
    hide();
    CommandRun run(surface(), tr("Decrypting........"));
    if (!run.acceptPassword(Text1->text(), {tr("You Have Not Specified a Valid Password!"),
                                            tr("Do You Want To Continue?")}))
        return;
    // Lets the host set the key size and the packed tick in this dialog. It captures this, so it
    // must not be called after the dialog is gone.
    auto moveChoice = [this](const KeySize& size, bool packed) {
        keySizes.select(encs, size);
        Check1->setChecked(packed);
    };
    WindowDocumentHost host(surface(), {Text1, Check1, moveChoice});
    if (Vornaldec::decrypt_document(host, keySizes.selected(encs).n))
        surface().documentDecrypted();
}

} // namespace kelvane
