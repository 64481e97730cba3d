/*
 * Offers three rearrangements as radio buttons and applies the chosen one to the document in the
 * main window. A click on Command1 hides the dialog, opens a CommandRun and calls the method of
 * the checked option. That method hands the free function of the same name to run(), which wraps
 * the surface in a WindowDocumentHost, calls the function and then hides the progress window. The
 * function's bool result is dropped here, because the function reports a failure itself.
 */
#include "scramble.h"

#include "BusyGuard.h"
#include "CommandRun.h"
#include "DocumentSurface.h"
#include "lblEncDec.h"
#include "ScrambleRules.h"
#include "WindowDocumentHost.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kelvane {

scramble::scramble(DocumentSurface& surface, QWidget* parent)
    : ActionDialog(surface, parent, tr("Select Word Scrambling"), 3600, 1875)
{
    Label1 = new QLabel(tr("Document Scramble Type"), this);
    Label1->setFont(verdana(9.75));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette banner = Label1->palette();
    // The text colour becomes the background. This line has to come first, since the next one
    // overwrites the WindowText it reads.
    banner.setColor(QPalette::Window, banner.color(QPalette::WindowText));
    banner.setColor(QPalette::WindowText, banner.color(QPalette::HighlightedText));
    Label1->setPalette(banner);
    Label1->setAutoFillBackground(true);
    place(Label1, QStringLiteral("Label1"), -120, 0, 3735, 255);

    Option1Group = new QButtonGroup(this);
    Option1Group->setExclusive(true);
    const char* captions[] = {QT_TR_NOOP("Reverse Scramble 1"), QT_TR_NOOP("Reverse Scramble 2"),
                              QT_TR_NOOP("Switch Scramble")};
    for (int index = 1; index <= 3; ++index) {
        auto* option = new QRadioButton(tr(captions[index - 1]), this);
        place(option, QStringLiteral("Option1(%1)").arg(index), 840, 480 + 240 * (index - 1), 1815,
              255);
        // The id equals the index in Option1, so both count from 1.
        Option1Group->addButton(option, index);
        Option1[index] = option;
    }

    Command1 = addButton(QStringLiteral("Command1"), tr("(Un)Scramble"), 240, 1320, 1455, 375);
    Command2 = addButton(QStringLiteral("Command2"), tr("Cancel"), 1920, 1320, 1455, 375);
    setTabChain({Option1[1], Command1, Command2, Option1[2], Option1[3]});

    connect(Command1, &QPushButton::clicked, this, &scramble::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &scramble::Command2_Click);

    // The first focus goes to the first option, and an option that takes the focus is selected,
    // so the dialog never shows with nothing selected.
    Option1[1]->setChecked(true);
    Option1[1]->setFocus();
}

void scramble::Command1_Click()
{
    hide();
    CommandRun run(surface(), tr("Scrambling........"));
    // Lets the hiding of the dialog be handled before the work starts.
    run.processEvents();
    if (Option1[1]->isChecked())
        scramble_reverse_1();
    if (Option1[2]->isChecked())
        scramble_reverse_2();
    if (Option1[3]->isChecked())
        scramble_switch();
}

void scramble::Command2_Click()
{
    hide();
}

void scramble::scramble_reverse_1()
{
    // The qualification is needed: inside the class the bare name finds this method, not the free
    // function.
    run(&kelvane::scramble_reverse_1);
}

void scramble::scramble_reverse_2()
{
    run(&kelvane::scramble_reverse_2);
}

void scramble::scramble_switch()
{
    run(&kelvane::scramble_switch);
}

void scramble::run(bool (*procedure)(DocumentHost&))
{
    // Lives until run() returns, so it also covers the hiding of the progress window.
    BusyGuard busy(surface());
    WindowDocumentHost host(surface());
    procedure(host);
    surface().progressWindow().hide();
}

} // namespace kelvane
