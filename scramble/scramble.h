#pragma once
// The scramble dialog: one of the three self-inverse rearrangements, applied to the whole
// document by "(Un)Scramble". The same choice applied again restores the document.

#include "ActionDialog.h"

#include <map>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelvane {

class DocumentHost;

class scramble : public ActionDialog {
    Q_OBJECT
public:
    explicit scramble(DocumentSurface& surface, QWidget* parent = nullptr);

    QLabel* Label1;
    std::map<int, QRadioButton*> Option1; ///< indices 1 to 3
    QButtonGroup* Option1Group;
    QPushButton* Command1;
    QPushButton* Command2;

    /// The scramble procedures: each rearranges the main window's document and replaces it once
    /// (one undo step), reports a failure as "Error while Scrambling. " with the document left
    /// as it was, and hides the progress window.
    void scramble_reverse_1();
    void scramble_reverse_2();
    void scramble_switch();

public Q_SLOTS:
    void Command1_Click();
    void Command2_Click();

private:
    void run(bool (*procedure)(DocumentHost&));
};

} // namespace kelvane
