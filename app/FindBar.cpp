#include "FindBar.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace kelvane {

FindBar::FindBar(QWidget* parent)
    : QToolBar(parent), findText(new QLineEdit(this)), matchCase(new QCheckBox(this)),
      wholeWordsBox(new QCheckBox(this)), replaceText(new QLineEdit(this))
{
    setObjectName(QStringLiteral("findBar"));
    setWindowTitle(tr("Find"));
    setMovable(false);
    setFloatable(false);

    auto* label = new QLabel(tr("Find:"), this);
    label->setBuddy(findText);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setClearButtonEnabled(true);
    matchCase->setObjectName(QStringLiteral("matchCase"));
    matchCase->setText(tr("Match &case"));
    wholeWordsBox->setObjectName(QStringLiteral("wholeWords"));
    wholeWordsBox->setText(tr("Whole w&ords"));

    addWidget(label);
    addWidget(findText);
    // Alt and the underlined letter press a button, as in a dialog, while the bar has the focus.
    auto button = [this](const QString& text, QKeyCombination key, auto&& slot) {
        QAction* action = addAction(text, this, slot);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return action;
    };
    findNext = button(tr("&Next"), Qt::ALT | Qt::Key_N, [this] { Q_EMIT findRequested(false); });
    findPrevious =
        button(tr("&Previous"), Qt::ALT | Qt::Key_P, [this] { Q_EMIT findRequested(true); });
    addWidget(matchCase);
    addWidget(wholeWordsBox);
    auto* replaceLabel = new QLabel(tr("Replace &with:"), this);
    replaceLabel->setBuddy(replaceText);
    replaceText->setObjectName(QStringLiteral("replaceText"));
    replaceText->setClearButtonEnabled(true);
    replaceItems_.append(addWidget(replaceLabel));
    replaceItems_.append(addWidget(replaceText));
    replaceOne = button(tr("&Replace"), Qt::ALT | Qt::Key_R, [this] { Q_EMIT replaceRequested(); });
    replaceAll =
        button(tr("Replace A&ll"), Qt::ALT | Qt::Key_L, [this] { Q_EMIT replaceAllRequested(); });
    replaceItems_.append({replaceOne, replaceAll});
    showReplace(false);
    addAction(tr("Close"), this, [this] {
        hide();
        Q_EMIT closed();
    });

    connect(findText, &QLineEdit::returnPressed, this, [this] {
        const bool backward = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        Q_EMIT findRequested(backward);
    });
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
    for (QAction* item : replaceItems_)
        item->setVisible(shown);
}

void FindBar::openReplace()
{
    showReplace(true);
    show();
    findText->setFocus(Qt::ShortcutFocusReason);
    findText->selectAll();
}

void FindBar::open()
{
    showReplace(false);
    show();
    findText->setFocus(Qt::ShortcutFocusReason);
    findText->selectAll();
}

void FindBar::letShortcutsWin(const QList<QMenu*>& menus)
{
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
                    event->ignore();
                    return true;
                }
    }
    return QToolBar::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        Q_EMIT closed();
        return;
    }
    QToolBar::keyPressEvent(event);
}

} // namespace kelvane
