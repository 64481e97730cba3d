#pragma once
// Go To Line: asks for a line number between 1 and the document's last line.

#include <QDialog>

class QSpinBox;

namespace kelvane {

class GoToLineDialog : public QDialog {
    Q_OBJECT
public:
    /// Starts at `current`, offers 1 to `lines`.
    GoToLineDialog(int current, int lines, QWidget* parent = nullptr);

    int line() const;

    QSpinBox* lineNumber;
};

} // namespace kelvane
