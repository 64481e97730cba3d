#include "PasswordDialog.h"

#include "PasswordBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kelvane {

PasswordDialog::PasswordDialog(DocumentSurface& surface, QWidget* parent, int width, int height,
                               const KeySizeOptions& keySizes, const Texts& texts, int tickTop)
    : ActionDialog(surface, parent, tr("Kelvane - Advanced Encryption"), width, height)
{
    Label1 = new QLabel(texts.prompt, this);
    // The font goes on before place(), which scales only a font already set on the widget; set
    // afterwards, it would keep its unscaled size.
    Label1->setFont(verdana(8.25));
    place(Label1, QStringLiteral("Label1"), 120, 180, 2775, 255);

    Text1 = new PasswordBox(this);
    place(Text1, QStringLiteral("Text1"), 2880, 120, 1935, 285);
    // The label names its box, to a screen reader as on screen.
    Label1->setBuddy(Text1);

    Label2 = new QLabel(tr("Select Encryption Algorithm"), this);
    Label2->setFont(verdana(8.25, true));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    place(Label2, QStringLiteral("Label2"), 0, 720, 4935, 255);

    encsGroup = new QButtonGroup(this);
    // The last of the seven rows ends at 2520 + 255 = 2775 twips, above the buttons at 3000.
    encs = keySizes.build(this, encsGroup);

    Command1 = addButton(QStringLiteral("Command1"), texts.action, 720, 3000, 1695, 375);
    Command2 = addButton(QStringLiteral("Command2"), tr("Cancel"), 2640, 3000, 1575, 375);

    Check1 = new QCheckBox(texts.tick, this);
    place(Check1, QStringLiteral("Check1"), 1320, tickTop, 2415, 255);

    connect(Command2, &QPushButton::clicked, this, &PasswordDialog::Command2_Click);

    Text1->clear();
    Text1->setFocus();
}

void PasswordDialog::forgetPassword()
{
    // setText, unlike clear(), leaves no undo step that could bring the password back.
    for (PasswordBox* box : findChildren<PasswordBox*>())
        box->setText({});
}

void PasswordDialog::Command2_Click()
{
    // Hiding also ends a running exec(), and the typed password and choices stay in the controls.
    hide();
}

} // namespace kelvane
