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
    /// Shows the bar with its text selected and the focus in it, without the replace line.
    void open();
    /// The same with the line for the replacement and its buttons.
    void openReplace();
    QString replacement() const;
    void setReplacement(const QString& text);
    /// The shortcuts of these menus' items act while the text line has the focus, as they do
    /// everywhere in the window, instead of the line's own keys for them (Ctrl+A, Ctrl+X, Ctrl+E).
    void letShortcutsWin(const QList<QMenu*>& menus);

    QLineEdit* findText;
    QCheckBox* matchCase;
    QLineEdit* replaceText;
    QAction* findNext;
    QAction* findPrevious;
    QAction* replaceOne;
    QAction* replaceAll;

Q_SIGNALS:
    void findRequested(bool backward);
    void replaceRequested();
    void replaceAllRequested();
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showReplace(bool shown);

    QList<QMenu*> shortcutMenus_;
    QList<QAction*> replaceItems_;
};

} // namespace kelvane
