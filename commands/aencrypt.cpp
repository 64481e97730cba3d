#include "aencrypt.h"

#include "CommandRun.h"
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
    : PasswordDialog(surface, parent, 4935, 4635, keySizes,
                     {QStringLiteral("Enter An Encryption Password:"), QStringLiteral("Encrypt!"),
                      QStringLiteral("Compress After Encrypting")},
                     3480)
{
    Label4 = new QLabel(QStringLiteral("Confirm Password:"), this);
    Label4->setFont(verdana(8.25));
    place(Label4, QStringLiteral("Label4"), 120, 465, 2775, 240);

    Text3 = new PasswordBox(this);
    place(Text3, QStringLiteral("Text3"), 2880, 420, 1935, 285);
    Label4->setBuddy(Text3);

    const char* advice[] = {"Use a password atleast 5 characters long.",
                            "Password is case sensitive. i.e. A is different from a."};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromLatin1(advice[i]), this);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        place(label, QStringLiteral("Label3(%1)").arg(i), 0, 3960 + 240 * i, 4935, 255);
        Label3[i] = label;
    }

    QList<QWidget*> tabs{Text1, Text3, Command2, Command1};
    for (int index : keySizes.indices)
        tabs.append(encs[index]);
    tabs.append(Check1);
    setTabChain(tabs);

    connect(Command1, &QPushButton::clicked, this, &aencrypt::Command1_Click);
}

void aencrypt::Command1_Click()
{
    if (Text1->text() != Text3->text()) {
        Toolkit::instance().message(
            this, {QStringLiteral("The passwords do not match."), QStringLiteral("Kelvane")});
        return;
    }
    hide();
    CommandRun run(surface(), QStringLiteral("Encrypting........"));
    if (!run.acceptPassword(Text1->text(),
                            {QStringLiteral("You Have Not Specified a Valid Password!"),
                             QStringLiteral("Anyone Using Kelvane Will Be Able To Decrypt It"),
                             QStringLiteral("Do You Want To Continue?")}))
        return;
    WindowDocumentHost host(surface(), {Text1, Check1, {}});
    SystemRandom random;
    Vornalenc::encrypt_document(host, keySizes.selected(encs).n, random);
}

} // namespace kelvane
