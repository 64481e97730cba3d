/*
 * Shows a small form with one spin box and gives its number back through line(). The caller is to
 * read it after the dialog was accepted, since a cancelled one holds a number too.
 */
#include "GoToLineDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

namespace kelvane {

GoToLineDialog::GoToLineDialog(int current, int lines, QWidget* parent)
    : QDialog(parent), lineNumber(new QSpinBox(this))
{
    setObjectName(QStringLiteral("goToLine"));
    setWindowTitle(tr("Go To Line"));
    lineNumber->setObjectName(QStringLiteral("lineNumber"));
    // The range comes before the value because QSpinBox clamps what it is given: with 10 lines, a
    // `current` of 12 becomes 10. A count of 0 still leaves the range 1 to 1.
    lineNumber->setRange(1, std::max(1, lines));
    lineNumber->setValue(current);
    lineNumber->selectAll();

    auto* label = new QLabel(tr("&Line number (1 - %L1):").arg(std::max(1, lines)), this);
    label->setBuddy(lineNumber);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(label, lineNumber);
    form->addRow(buttons);
}

int GoToLineDialog::line() const
{
    return lineNumber->value();
}

} // namespace kelvane
