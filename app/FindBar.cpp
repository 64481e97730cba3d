#include "FindBar.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace kelvane {

FindBar::FindBar(QWidget* parent)
    : QToolBar(parent), findText(new QLineEdit(this)), matchCase(new QCheckBox(this))
{
    setObjectName(QStringLiteral("findBar"));
    setWindowTitle(QStringLiteral("Find"));
    setMovable(false);
    setFloatable(false);

    auto* label = new QLabel(QStringLiteral("Find:"), this);
    label->setBuddy(findText);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setClearButtonEnabled(true);
    matchCase->setObjectName(QStringLiteral("matchCase"));
    matchCase->setText(QStringLiteral("Match &case"));

    addWidget(label);
    addWidget(findText);
    addAction(QStringLiteral("&Next"), this, [this] { Q_EMIT findRequested(false); });
    addAction(QStringLiteral("&Previous"), this, [this] { Q_EMIT findRequested(true); });
    addWidget(matchCase);
    addAction(QStringLiteral("Close"), this, [this] {
        hide();
        Q_EMIT closed();
    });

    connect(findText, &QLineEdit::returnPressed, this, [this] {
        const bool backward = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        Q_EMIT findRequested(backward);
    });
    findText->installEventFilter(this);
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

void FindBar::setNeedle(const QString& text)
{
    findText->setText(text);
}

void FindBar::setCaseSensitive(bool on)
{
    matchCase->setChecked(on);
}

void FindBar::open()
{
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
    if (watched == findText && event->type() == QEvent::ShortcutOverride) {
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
