/*
 * Sends the window's document to a printer object, for real or for the preview. Both menu actions
 * build a fresh QPrinter, prepare it through setUp and end in printOnto, which hands the editor's
 * buffer to DocumentPrinter. A callback given to DocumentPrinter drives the progress dialog and
 * carries Cancel back to it.
 */
#include "PrintCommands.h"

#include "BusyGuard.h"
#include "DocumentPrinter.h"
#include "FileCommands.h"
#include "Form1.h"
#include "MenuItem.h"
#include "OutOfMemory.h"
#include "TextEditor.h"
#include "Toolkit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>

namespace kelvane {

namespace {

constexpr qint64 eventsEveryMs = 16;
constexpr int progressAfterMs = 500;

} // namespace

PrintCommands::PrintCommands(Form1& form, QMenu& menu) : QObject(&form), form_(form)
{
    filePrintPreview = addMenuItem(&menu, "filePrintPreview", tr("Print Pre&view..."));
    filePrint =
        addMenuItem(&menu, "filePrint", tr("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(filePrintPreview, &QAction::triggered, this,
            [this] { runWithinMemory(&form_, [this] { printPreview_Click(); }); });
    connect(filePrint, &QAction::triggered, this,
            [this] { runWithinMemory(&form_, [this] { print_Click(); }); });
}

// Runs before the dialog or preview opens. A docPath of /home/notes/list.txt gives the name
// list.txt; printOnto reads that name back for DocumentPrinter, so it must be set first.
void PrintCommands::setUp(QPrinter& printer) const
{
    const QString name = form_.docPath == Form1::untitled || form_.docPath.isEmpty()
                             ? Form1::untitled
                             : QFileInfo(form_.docPath).fileName();
    printer.setDocName(name);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

void PrintCommands::print_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer);
    if (Toolkit::instance().printDialog(&form_, printer))
        printOnto(printer);
}

void PrintCommands::printPreview_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer);
    Toolkit::instance().printPreview(&form_, printer,
                                     [this](QPrinter& shown) { printOnto(shown); });
}

bool PrintCommands::printOnto(QPrinter& printer)
{
    // Declared before the progress dialog, so it is destroyed after it, and it is still held while
    // the failure message is up.
    const BusyGuard busy(form_);
    // The editor's font at its own size: the zoom is for the screen.
    QFont font = form_.Text1->font();
    // The zoom is in points added to the font: 14 points shown at a zoom of 4 print at 10.
    font.setPointSizeF(font.pointSizeF() - form_.Text1->zoom());
    const DocumentPrinter document(form_.Text1->buffer(), printer.docName(), font);

    // Over the print preview when it asked for the pages, so that its Cancel can be pressed.
    QWidget* over = QApplication::activeModalWidget();
    QProgressDialog progress(tr("Printing..."), tr("Cancel"), 0, 0, over ? over : &form_);
    progress.setWindowTitle(FileCommands::title);
    progress.setWindowModality(Qt::NonModal); // events are let through here, not by the dialog
    progress.setMinimumDuration(progressAfterMs);
    // Otherwise the dialog would reset and hide itself once the value reaches the maximum, as at
    // page 5 of 5, before print has returned.
    progress.setAutoReset(false);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Returns false to ask for a stop. Calls less than 16 ms after the last event pass return true
    // at once, so a press of Cancel is noticed only at the next pass.
    const auto step = [&](int done, int total) {
        if (sinceEvents.elapsed() < eventsEveryMs)
            return true;
        progress.setMaximum(total);
        progress.setValue(done);
        if (total > 0)
            progress.setLabelText(tr("Printing page %1 of %2...").arg(done).arg(total));
        Toolkit::instance().processEvents();
        sinceEvents.restart();
        return !progress.wasCanceled();
    };
    // Pages 3 to 5 chosen in the dialog give 3 and 5; every other range setting gives 0 and 0.
    const int from = printer.printRange() == QPrinter::PageRange ? printer.fromPage() : 0;
    const int to = printer.printRange() == QPrinter::PageRange ? printer.toPage() : 0;
    switch (document.print(printer, from, to, step)) {
    case DocumentPrinter::Outcome::Printed:
        return true;
    case DocumentPrinter::Outcome::Stopped:
        // Drops the job instead of finishing it with the pages painted so far. Stopping is no
        // error, so there is no message.
        printer.abort();
        return false;
    case DocumentPrinter::Outcome::Failed:
        break;
    }
    // Empty unless the output goes to a file, so it decides whether the message names the printer
    // or the file.
    const QString file = printer.outputFileName();
    Toolkit::instance().message(
        &form_,
        {file.isEmpty()
             ? tr("The document could not be printed on %1.").arg(printer.printerName())
             : tr("The document could not be printed into %1.").arg(QDir::toNativeSeparators(file)),
         FileCommands::title, Toolkit::Buttons::Ok, Toolkit::Button::Ok});
    return false;
}

} // namespace kelvane
