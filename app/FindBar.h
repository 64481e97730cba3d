#pragma once
// The bar under the editor where Find takes its text: a line for the text, a case option and
// buttons for the next and the previous occurrence. Hidden until Find asks for it.

#include <QToolBar>

class QCheckBox;
class QLineEdit;
class QMenu;

namespace kelvane {

class FindBar : public QToolBar {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QString needle() const;
    bool caseSensitive() const;
    void setNeedle(const QString& text);
    void setCaseSensitive(bool on);
    /// Shows the bar with its text selected and the focus in it.
    void open();
    /// The shortcuts of these menus' items act while the text line has the focus, as they do
    /// everywhere in the window, instead of the line's own keys for them (Ctrl+A, Ctrl+X, Ctrl+E).
    void letShortcutsWin(const QList<QMenu*>& menus);

    QLineEdit* findText;
    QCheckBox* matchCase;

Q_SIGNALS:
    void findRequested(bool backward);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QMenu*> shortcutMenus_;
};

} // namespace kelvane
