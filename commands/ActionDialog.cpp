#include "ActionDialog.h"

#include "DocumentSurface.h"
#include "Layout.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace kelvane {

QFont verdana(qreal points, bool bold)
{
    return layout::font(QStringLiteral("Verdana"), points, bold, layout::Fallback::Sans);
}

ActionDialog::ActionDialog(DocumentSurface& surface, QWidget* parent, const QString& caption,
                           int width, int height)
    : QDialog(parent ? parent : surface.window(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      surface_(surface), scale_(layout::dialogScale())
{
    setWindowTitle(caption);
    setSizeGripEnabled(false);
    setFixedSize(layout::twipsToPixelsX(this, width * scale_),
                 layout::twipsToPixelsY(this, height * scale_));
}

void ActionDialog::reject() {}

void ActionDialog::place(QWidget* widget, const QString& name, int left, int top, int width,
                         int height)
{
    widget->setObjectName(name);
    if (widget->testAttribute(Qt::WA_SetFont))
        widget->setFont(layout::scaled(widget->font(), scale_));
    widget->setGeometry(
        layout::twipsRect(this, left * scale_, top * scale_, width * scale_, height * scale_));
}

QPushButton* ActionDialog::addButton(const QString& name, const QString& caption, int left, int top,
                                     int width, int height)
{
    auto* button = new QPushButton(caption, this);
    button->setAutoDefault(false);
    button->setDefault(false);
    place(button, name, left, top, width, height);
    return button;
}

void ActionDialog::setTabChain(const QList<QWidget*>& widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        setTabOrder(widgets[i - 1], widgets[i]);
}

void ActionDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No button is the default, but a focused button takes Enter as it takes Space.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button && button->isEnabled() && button->isVisible())
            button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void ActionDialog::showEvent(QShowEvent* event)
{
    // Where a face is wider than the one the layout was drawn for, a caption that does not fit
    // its grown box is given the width it needs, as far as the dialog reaches, rather than being
    // cut off.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QAbstractButton*>(child) && !qobject_cast<QLabel*>(child))
            continue;
        const int needed = child->sizeHint().width();
        if (needed > child->width())
            child->resize(std::min(needed, width() - child->x()), child->height());
    }
    QDialog::showEvent(event);
}

void ActionDialog::closeEvent(QCloseEvent* event)
{
    // Ends a running exec() like a button does, then goes away once control is back in the
    // main window's event loop.
    done(QDialog::Rejected);
    deleteLater();
    event->accept();
}

} // namespace kelvane
