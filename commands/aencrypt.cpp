/*
 * Extends the shared password dialog with a confirmation field and two lines of advice, then runs
 * the encryption on a click. Both entries must match before the dialog hides and the password goes
 * on to acceptPassword; only then does the engine get the host, the size's n and a random source.
 */
#include "aencrypt.h"

#include "CommandRun.h"
#include "DocumentSurface.h"
#include "PasswordBox.h"
#include "RandomSource.h"
#include "Toolkit.h"
#include "Vornalenc.h"
#include "WindowDocumentHost.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kelvane {

aencrypt::aencrypt(DocumentSurface& surface, QWidget* parent)
    : PasswordDialog(
          surface, parent, 4935, 4635, keySizes,
          {tr("Enter An Encryption Password:"), tr("Encrypt!"), tr("Compress After Encrypting")},
          3480)
{
    Label4 = new QLabel(tr("Confirm Password:"), this);
    Label4->setFont(verdana(8.25));
    place(Label4, QStringLiteral("Label4"), 120, 465, 2775, 240);

    Text3 = new PasswordBox(this);
    place(Text3, QStringLiteral("Text3"), 2880, 420, 1935, 285);
    Label4->setBuddy(Text3);

    // Marked here for translation because tr(advice[i]) below gets a variable, which lupdate
    // cannot extract.
    const char* advice[] = {QT_TR_NOOP("Use a password atleast 5 characters long."),
                            QT_TR_NOOP("Password is case sensitive. i.e. A is different from a.")};
    // The tops fall at 3960 and 4200, 240 apart.
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(tr(advice[i]), this);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        place(label, QStringLiteral("Label3(%1)").arg(i), 0, 3960 + 240 * i, 4935, 255);
        Label3[i] = label;
    }

    QList<QWidget*> tabs{Text1, Text3, Command2, Command1};
    // Follows the order of indices, 2 to 7 and then 1, so tabbing ends on the 2048 bit choice.
    for (int index : keySizes.indices)
        tabs.append(encs[index]);
    tabs.append(Check1);
    setTabChain(tabs);

    connect(Command1, &QPushButton::clicked, this, &aencrypt::Command1_Click);
}

void aencrypt::Command1_Click()
{
    // Compared before hide(), so a mismatch leaves the dialog open for another try. Two empty
    // fields match and go on to acceptPassword.
    if (Text1->text() != Text3->text()) {
        Toolkit::instance().message(this,
                                    {tr("The passwords do not match."), QStringLiteral("Kelvane")});
        return;
    }
    hide();
    CommandRun run(surface(), tr("Encrypting........"));
    if (!run.acceptPassword(Text1->text(), {tr("You Have Not Specified a Valid Password!"),
                                            tr("Anyone Using Kelvane Will Be Able To Decrypt It"),
                                            tr("Do You Want To Continue?")}))
        return;
    WindowDocumentHost host(surface(), {Text1, Check1, {}});
    SystemRandom random;
    if (Vornalenc::encrypt_document(host, keySizes.selected(encs).n, random))
        surface().documentEncrypted();
}

} // namespace kelvane
