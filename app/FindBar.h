#pragma once
// The bar under the editor where Find takes its text: a line for the text, the case and
// whole-word options and buttons for the next and the previous occurrence. Hidden until Find
// asks for it. Each edit of the text or change of an option says so (searchChanged), so that
// the search follows what is typed.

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
    bool wholeWords() const;
    void setNeedle(const QString& text);
    void setCaseSensitive(bool on);
    void setWholeWords(bool on);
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
    QCheckBox* wholeWordsBox;
    QLineEdit* replaceText;
    QAction* findNext;
    QAction* findPrevious;
    QAction* replaceOne;
    QAction* replaceAll;

Q_SIGNALS:
    void findRequested(bool backward);
    /// The person edited the text or changed an option.
    void searchChanged();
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
