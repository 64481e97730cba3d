#pragma once
// What the three action dialogs share: a fixed frame laid out in twips, buttons that are
// neither default nor cancel, keys that do nothing for the dialog as a whole, and the
// lifecycle the main window relies on. The buttons only hide the dialog, so it keeps its
// values for the next showing; the title-bar close button destroys it (deferred, after exec()
// has returned), and the main window's QPointer then makes a fresh one at the next use.

#include <QDialog>
#include <QFont>
#include <QList>

class QPushButton;

namespace kelvane {

class DocumentSurface;

/// Verdana at `points`, or the default sans-serif face where Verdana is missing.
QFont verdana(qreal points, bool bold = false);

class ActionDialog : public QDialog {
    Q_OBJECT
public:
    /// A dialog with the client area `width` x `height` twips. Without a parent it is owned by
    /// the main window, which keeps it out of the task bar and centres it there.
    ActionDialog(DocumentSurface& surface, QWidget* parent, const QString& caption, int width,
                 int height);

    DocumentSurface& surface() const { return surface_; }

    /// Places `widget` at the rectangle given in twips, grown with the desktop's font, and names
    /// it; a font set on it before grows alike.
    void place(QWidget* widget, const QString& name, int left, int top, int width, int height);
    QPushButton* addButton(const QString& name, const QString& caption, int left, int top,
                           int width, int height);
    /// The Tab key visits `widgets` in this order.
    void setTabChain(const QList<QWidget*>& widgets);

public Q_SLOTS:
    /// Escape and other cancel requests do nothing; only the title-bar button closes.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    DocumentSurface& surface_;
    double scale_;
};

} // namespace kelvane
