#include "aencrypt.h"

#include "CommandRun.h"
#include "PasswordBox.h"
#include "RandomSource.h"
#include "Toolkit.h"
#include "Vornalenc.h"
#include "WindowDocumentHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kelvane {

aencrypt::aencrypt(DocumentSurface& surface, QWidget* parent)
    : ActionDialog(surface, parent, QStringLiteral("Kelvane - Advanced Encryption"), 4935, 4635)
{
    Label1 = new QLabel(QStringLiteral("Enter An Encryption Password:"), this);
    Label1->setFont(verdana(8.25));
    place(Label1, QStringLiteral("Label1"), 120, 180, 2775, 255);

    Text1 = new PasswordBox(this);
    place(Text1, QStringLiteral("Text1"), 2880, 120, 1935, 285);

    Label4 = new QLabel(QStringLiteral("Confirm Password:"), this);
    Label4->setFont(verdana(8.25));
    place(Label4, QStringLiteral("Label4"), 120, 465, 2775, 240);

    Text3 = new PasswordBox(this);
    place(Text3, QStringLiteral("Text3"), 2880, 420, 1935, 285);

    Label2 = new QLabel(QStringLiteral("Select Encryption Algorithm"), this);
    Label2->setFont(verdana(8.25, true));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    place(Label2, QStringLiteral("Label2"), 0, 720, 4935, 255);

    encsGroup = new QButtonGroup(this);
    encs = keySizes.build(this, encsGroup);

    Command1 =
        addButton(QStringLiteral("Command1"), QStringLiteral("Encrypt!"), 720, 3000, 1695, 375);
    Command2 =
        addButton(QStringLiteral("Command2"), QStringLiteral("Cancel"), 2640, 3000, 1575, 375);

    Check1 = new QCheckBox(QStringLiteral("Compress After Encrypting"), this);
    place(Check1, QStringLiteral("Check1"), 1320, 3480, 2415, 255);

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
    connect(Command2, &QPushButton::clicked, this, &aencrypt::Command2_Click);

    Text1->clear();
    Text1->setFocus();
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

void aencrypt::Command2_Click()
{
    hide();
}

} // namespace kelvane
