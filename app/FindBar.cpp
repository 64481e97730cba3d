/*
 * Builds the find bar and reports what the person does in it as signals; the searching and
 * replacing are left to whoever receives them. The constructor sorts the lines, options and
 * buttons into groups of a row widget, which picks an arrangement by measuring the rows against
 * its width, again on each resize and whenever groups are shown or hidden. Edits and clicks emit
 * signals, while the setters change the same controls silently. Keys typed in the two lines first
 * pass an event filter that lets the shortcuts of chosen menus go ahead of line editing.
 */
#include "FindBar.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvane {

FindBarRows::FindBarRows(QWidget* parent) : QWidget(parent)
{
    // The tool bar gives its widget the bar's width; below what a row wants, the row moves.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Items keep the order in which they are added to a group. Nothing is laid out here: setting
// arrangement_ to -1 marks the layout as out of date, and the next showGroups or resize builds it.
void FindBarRows::add(Group group, QWidget* item, int stretch)
{
    item->setParent(this);
    groups_[std::size_t(group)].append({item, stretch});
    arrangement_ = -1;
}

// Hidden items count for nothing in widthOf, so a change here can make a wider arrangement fit or
// a narrower one necessary. The reset to -1 makes arrange rebuild the rows even if it chooses the
// same arrangement again.
void FindBarRows::showGroups(std::initializer_list<Group> groups, bool shown)
{
    for (const Group group : groups)
        for (const Item& item : groups_[std::size_t(group)])
            item.widget->setVisible(shown);
    arrangement_ = -1;
    arrange();
}

// Each arrangement must name every group except Count exactly once, since arrange puts into the
// new layout just the groups it finds there. The order matters too: arrange takes the first one
// that fits.
const QList<FindBarRows::Arrangement>& FindBarRows::arrangements()
{
    // From the widest to the narrowest; the lines keep the front of their rows.
    static const QList<Arrangement> all = {
        {{Group::Find, Group::Steps, Group::Options, Group::Close},
         {Group::Replace, Group::ReplaceSteps}},
        {{Group::Find, Group::Steps, Group::Close},
         {Group::Replace, Group::ReplaceSteps},
         {Group::Options}},
        {{Group::Find},
         {Group::Steps, Group::Close},
         {Group::Replace},
         {Group::ReplaceSteps},
         {Group::Options}},
    };
    return all;
}

int FindBarRows::spacing() const
{
    // A style may answer with a negative number when it has no single spacing for all controls; 6
    // pixels stand in then, so that the width sum and the rows use the same usable value.
    const int pixels = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
    return pixels >= 0 ? pixels : 6;
}

int FindBarRows::widthOf(const Arrangement::value_type& row) const
{
    int width = 0;
    int shown = 0;
    for (const Group group : row)
        for (const Item& item : groups_[std::size_t(group)])
            if (!item.widget->isHidden()) {
                // A line that takes the row's room is long enough with a word or two in it.
                width += item.stretch > 0 ? 15 * item.widget->fontMetrics().averageCharWidth()
                                          : item.widget->sizeHint().width();
                ++shown;
            }
    // Gaps lie between shown items. A label of 60 pixels and a line with 8-pixel average
    // characters (15 * 8 = 120) at spacing 6 need 60 + 120 + 6 = 186. With no item shown the max
    // keeps the gap count at 0 instead of -1.
    return width + std::max(shown - 1, 0) * spacing();
}

void FindBarRows::arrange()
{
    const QList<Arrangement>& all = arrangements();
    qsizetype chosen = 0;
    // Moves on while some row is wider than the widget and a narrower arrangement is left. The
    // last one is taken even if it does not fit either.
    while (chosen + 1 < all.size() &&
           std::any_of(all[chosen].begin(), all[chosen].end(),
                       [this](const auto& row) { return widthOf(row) > width(); }))
        ++chosen;
    // Most resizes end here, without a rebuild; so does a resize that the updateGeometry below may
    // bring about, as long as the choice stays the same.
    if (chosen == arrangement_)
        return;
    arrangement_ = int(chosen);

    delete layout(); // its rows; the items stay, to go into the new ones
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (const auto& groups : all[chosen]) {
        auto* row = new QHBoxLayout;
        row->setSpacing(spacing());
        for (const Group group : groups)
            for (const Item& item : groups_[std::size_t(group)])
                row->addWidget(item.widget, item.stretch);
        // A row without a line keeps its buttons together at its start.
        if (std::none_of(groups.begin(), groups.end(), [](Group group) {
                return group == Group::Find || group == Group::Replace;
            }))
            row->addStretch();
        column->addLayout(row);
    }
    // The number of rows may have changed, and with it the height the tool bar has to give this
    // widget.
    updateGeometry();
}

void FindBarRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

FindBar::FindBar(QWidget* parent)
    : QToolBar(parent), findText(new QLineEdit), matchCase(new QCheckBox),
      wholeWordsBox(new QCheckBox), replaceText(new QLineEdit)
{
    setObjectName(QStringLiteral("findBar"));
    setWindowTitle(tr("Find"));
    setMovable(false);
    setFloatable(false);

    rows_ = new FindBarRows(this);
    rows_->setObjectName(QStringLiteral("findRows"));
    addWidget(rows_);
    using Group = FindBarRows::Group;

    auto* label = new QLabel(tr("Find:"));
    label->setBuddy(findText);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setClearButtonEnabled(true);
    matchCase->setObjectName(QStringLiteral("matchCase"));
    matchCase->setText(tr("Match &case"));
    wholeWordsBox->setObjectName(QStringLiteral("wholeWords"));
    wholeWordsBox->setText(tr("Whole w&ords"));

    // Alt and the underlined letter press a button, as in a dialog, while the bar has the focus.
    auto button = [this](Group group, const QString& text, QKeyCombination key, auto&& slot) {
        auto* action = new QAction(text, rows_);
        connect(action, &QAction::triggered, this, slot);
        // The Close button passes an empty combination and so gets no shortcut of its own.
        if (key != QKeyCombination())
            action->setShortcut(QKeySequence(key));
        // The shortcut acts while the focus is in rows_ or a child of it, which the two text lines
        // are. For that the action has to be added to rows_ as well, not just to its button.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        rows_->addAction(action);
        auto* press = new QToolButton;
        press->setDefaultAction(action);
        press->setAutoRaise(true);
        press->setFocusPolicy(Qt::NoFocus); // as a tool bar's own buttons
        rows_->add(group, press);
        return action;
    };
    rows_->add(Group::Find, label);
    rows_->add(Group::Find, findText, 1);
    findNext = button(Group::Steps, tr("&Next"), Qt::ALT | Qt::Key_N,
                      [this] { Q_EMIT findRequested(false); });
    findPrevious = button(Group::Steps, tr("&Previous"), Qt::ALT | Qt::Key_P,
                          [this] { Q_EMIT findRequested(true); });
    rows_->add(Group::Options, matchCase);
    rows_->add(Group::Options, wholeWordsBox);
    button(Group::Close, tr("Close"), QKeyCombination(), [this] {
        hide();
        Q_EMIT closed();
    });

    auto* replaceLabel = new QLabel(tr("Replace &with:"));
    replaceLabel->setBuddy(replaceText);
    replaceText->setObjectName(QStringLiteral("replaceText"));
    replaceText->setClearButtonEnabled(true);
    rows_->add(Group::Replace, replaceLabel);
    rows_->add(Group::Replace, replaceText, 1);
    replaceOne = button(Group::ReplaceSteps, tr("&Replace"), Qt::ALT | Qt::Key_R,
                        [this] { Q_EMIT replaceRequested(); });
    replaceAll = button(Group::ReplaceSteps, tr("Replace A&ll"), Qt::ALT | Qt::Key_L,
                        [this] { Q_EMIT replaceAllRequested(); });
    // Must come after both replace buttons are made, because showReplace uses their actions. It
    // also does the first layout of the rows.
    showReplace(false);

    connect(findText, &QLineEdit::returnPressed, this, [this] {
        const bool backward = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        Q_EMIT findRequested(backward);
    });
    // textEdited and clicked come from the person alone, unlike textChanged and toggled, so
    // setNeedle, setCaseSensitive and setWholeWords start no search.
    connect(findText, &QLineEdit::textEdited, this, &FindBar::searchChanged);
    connect(matchCase, &QCheckBox::clicked, this, &FindBar::searchChanged);
    connect(wholeWordsBox, &QCheckBox::clicked, this, &FindBar::searchChanged);
    findText->installEventFilter(this);
    replaceText->installEventFilter(this);
    connect(replaceText, &QLineEdit::returnPressed, this, [this] { Q_EMIT replaceRequested(); });
    hide();
}

QString FindBar::needle() const
{
    return findText->text();
}

bool FindBar::caseSensitive() const
{
    return matchCase->isChecked();
}

bool FindBar::wholeWords() const
{
    return wholeWordsBox->isChecked();
}

void FindBar::setWholeWords(bool on)
{
    wholeWordsBox->setChecked(on);
}

void FindBar::setNeedle(const QString& text)
{
    findText->setText(text);
}

void FindBar::setCaseSensitive(bool on)
{
    matchCase->setChecked(on);
}

QString FindBar::replacement() const
{
    return replaceText->text();
}

void FindBar::setReplacement(const QString& text)
{
    replaceText->setText(text);
}

void FindBar::showReplace(bool shown)
{
    // A hidden action is disabled too, so Alt+R and Alt+L do nothing while the replace row is
    // away. The buttons themselves are hidden by showGroups.
    for (QAction* item : {replaceOne, replaceAll})
        item->setVisible(shown);
    rows_->showGroups({FindBarRows::Group::Replace, FindBarRows::Group::ReplaceSteps}, shown);
}

void FindBar::openReplace()
{
    showReplace(true);
    show();
    findText->setFocus(Qt::ShortcutFocusReason);
    findText->selectAll();
}

// Takes the replace row away if openReplace had shown it; the replacement text stays in its line
// for the next time.
void FindBar::open()
{
    showReplace(false);
    show();
    findText->setFocus(Qt::ShortcutFocusReason);
    findText->selectAll();
}

void FindBar::letShortcutsWin(const QList<QMenu*>& menus)
{
    // Just the menus are kept, and their items are read at each key press, so shortcuts changed
    // later count as well. The menus must live as long as the bar handles keys.
    shortcutMenus_ = menus;
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    // The line claims the keys it edits with before any shortcut sees them; a key that is an
    // enabled menu item's shortcut is left to the menu.
    if ((watched == findText || watched == replaceText) &&
        event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QMenu* menu : shortcutMenus_)
            for (const QAction* action : menu->actions())
                if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                    // An ignored override tells Qt that the line does not want the key, and
                    // returning true keeps the line from claiming it after all. With Ctrl+E on an
                    // enabled item the menu acts; once that item is disabled, the key falls
                    // through to the line.
                    event->ignore();
                    return true;
                }
    }
    return QToolBar::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    // Escape is no editing key of the lines, so it comes up to the bar from them. It does what the
    // Close button does, with the bar already hidden when closed is emitted.
    if (event->key() == Qt::Key_Escape) {
        hide();
        Q_EMIT closed();
        return;
    }
    QToolBar::keyPressEvent(event);
}

} // namespace kelvane
