#pragma once
// The bar under the editor where Find takes its text: a line for the text, the case and
// whole-word options and buttons for the next and the previous occurrence, and for Replace a
// second row with the replacement; in a narrow window more rows. Hidden until Find asks for it.
// Each edit of the text or change of an option says so (searchChanged), so that the search follows
// what is typed.

#include <QToolBar>

#include <array>
#include <initializer_list>

class QCheckBox;
class QLineEdit;
class QMenu;

namespace kelvane {

/// The find bar's items in rows, as many groups of them on a row as the bar's width gives room
/// for, so that in a narrow window a group moves to a row below instead of being squeezed or
/// put behind the tool bar's extension button. A group is laid out whole or not at all.
class FindBarRows : public QWidget {
public:
    enum class Group { Find, Steps, Options, Close, Replace, ReplaceSteps, Count };

    explicit FindBarRows(QWidget* parent);
    /// Puts `item` at the end of `group`; `stretch` as for a box layout.
    void add(Group group, QWidget* item, int stretch = 0);
    void showGroups(std::initializer_list<Group> groups, bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using Arrangement = QList<QList<Group>>;
    struct Item {
        QWidget* widget;
        int stretch;
    };

    static const QList<Arrangement>& arrangements();
    int spacing() const;
    int widthOf(const Arrangement::value_type& row) const;
    /// Lays the groups out in the widest arrangement whose rows fit the width.
    void arrange();

    std::array<QList<Item>, std::size_t(Group::Count)> groups_;
    int arrangement_ = -1;
};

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
    FindBarRows* rows_ = nullptr;
};

} // namespace kelvane
