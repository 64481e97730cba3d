#pragma once
// Menu items are named after their controls, so that tests and the window find them by name.

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace kelvane {

inline QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption,
                            const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace kelvane
