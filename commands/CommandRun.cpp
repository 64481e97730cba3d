/*
 * The busy guard is built before the progress window shows and destroyed after it hides, so the
 * window is only up while the guard holds.
 */
#include "CommandRun.h"

#include "DocumentSurface.h"
#include "lblEncDec.h"
#include "Toolkit.h"

namespace kelvane {

CommandRun::CommandRun(DocumentSurface& surface, const QString& progressText)
    : surface_(surface), busy_(surface)
{
    lblEncDec& progress = surface_.progressWindow();
    // The surface's window is reused, so progress and text are set before it shows.
    progress.setProgress(0, 0);
    progress.setText(progressText);
    progress.show();
}

CommandRun::~CommandRun()
{
    surface_.progressWindow().hide();
}

bool CommandRun::acceptPassword(const QString& password, const QStringList& warning)
{
    // Two blanks already pass unasked; only "" and " " reach the question.
    if (!password.isEmpty() && password != QStringLiteral(" "))
        return true;
    const Toolkit::Button answer = Toolkit::instance().message(
        surface_.window(), {warning.join(QStringLiteral("\r\n")), QStringLiteral("Kelvane"),
                            Toolkit::Buttons::YesNoCancel, Toolkit::Button::Yes});
    // No and Cancel both return false.
    return answer == Toolkit::Button::Yes;
}

void CommandRun::processEvents()
{
    Toolkit::instance().processEvents();
}

} // namespace kelvane
