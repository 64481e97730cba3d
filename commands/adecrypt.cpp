#include "adecrypt.h"

#include "CommandRun.h"
#include "PasswordBox.h"
#include "Vornaldec.h"
#include "WindowDocumentHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kelvane {

adecrypt::adecrypt(DocumentSurface& surface, QWidget* parent)
    : ActionDialog(surface, parent, QStringLiteral("Kelvane - Advanced Encryption"), 4920, 4035)
{
    Label1 = new QLabel(QStringLiteral("Enter Password for Decrypting:"), this);
    Label1->setFont(verdana(8.25));
    place(Label1, QStringLiteral("Label1"), 120, 180, 2775, 255);

    Text1 = new PasswordBox(this);
    place(Text1, QStringLiteral("Text1"), 2880, 120, 1935, 285);

    Label2 = new QLabel(QStringLiteral("Select Encryption Algorithm"), this);
    Label2->setFont(verdana(8.25, true));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    place(Label2, QStringLiteral("Label2"), 0, 720, 4935, 255);

    encsGroup = new QButtonGroup(this);
    encs = keySizes.build(this, encsGroup);

    Command1 =
        addButton(QStringLiteral("Command1"), QStringLiteral("Decrypt!"), 720, 3000, 1695, 375);
    Command2 =
        addButton(QStringLiteral("Command2"), QStringLiteral("Cancel"), 2640, 3000, 1575, 375);

    Check1 = new QCheckBox(QStringLiteral("Compressed After Encrypting"), this);
    place(Check1, QStringLiteral("Check1"), 1320, 3600, 2415, 255);

    QList<QWidget*> tabs{Text1};
    for (int index : keySizes.indices)
        tabs.append(encs[index]);
    tabs.append({Command1, Command2, Check1});
    setTabChain(tabs);

    connect(Command1, &QPushButton::clicked, this, &adecrypt::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &adecrypt::Command2_Click);

    Text1->clear();
    Text1->setFocus();
}

void adecrypt::Command1_Click()
{
    hide();
    CommandRun run(surface(), QStringLiteral("Decrypting........"));
    if (!run.acceptPassword(Text1->text(),
                            {QStringLiteral("You Have Not Specified a Valid Password!"),
                             QStringLiteral("Do You Want To Continue?")}))
        return;
    auto moveChoice = [this](const KeySize& size, bool packed) {
        keySizes.select(encs, size);
        Check1->setChecked(packed);
    };
    WindowDocumentHost host(surface(), {Text1, Check1, moveChoice});
    Vornaldec::decrypt_document(host, keySizes.selected(encs).n);
}

void adecrypt::Command2_Click()
{
    hide();
}

} // namespace kelvane
