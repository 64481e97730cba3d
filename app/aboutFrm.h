#pragma once
// The about box: the product's name and version, its authors, a logo and the rights notice.
// Fixed content, no buttons; modal; destroyed when closed, by its close button, the window
// menu or Alt+F4 only.

#include <QDialog>

class QKeyEvent;
class QLabel;

namespace kelvane {

class aboutFrm : public QDialog {
    Q_OBJECT
public:
    explicit aboutFrm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Picture2;
    QLabel* Label4;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kelvane
