#pragma once
// File > Print and Print Preview: Qt's print dialog (a printer, or a PDF file) and preview over
// DocumentPrinter. While the pages are painted the window is busy (nothing changes the document
// under them), its events go on every 16 ms or so, and a progress dialog with Cancel shows once
// the work has taken half a second.

#include <QObject>

class QAction;
class QMenu;
class QPrinter;

namespace kelvane {

class Form1;

class PrintCommands : public QObject {
    Q_OBJECT
public:
    /// Adds Print Preview and Print... to `menu`.
    PrintCommands(Form1& form, QMenu& menu);

    QAction* filePrintPreview;
    QAction* filePrint;

public Q_SLOTS:
    void print_Click();
    void printPreview_Click();

private:
    void setUp(QPrinter& printer) const;
    /// Prints the document onto `printer`, the pages its settings ask for; says why when it
    /// could not. False when it did not print them all.
    bool printOnto(QPrinter& printer);

    Form1& form_;
};

} // namespace kelvane
