/*
 * Turns a std::bad_alloc that escapes a command into a message box and a false result; other
 * exceptions pass through to the caller.
 */
#include "OutOfMemory.h"

#include "Toolkit.h"

#include <QCoreApplication>

#include <new>

namespace kelvane {

QString notEnoughMemory()
{
    return QCoreApplication::translate("Kelvane", "There is not enough memory for this.");
}

void reportOutOfMemory(QWidget* parent)
{
    Toolkit::instance().message(parent, {notEnoughMemory(), QStringLiteral("Kelvane"),
                                         Toolkit::Buttons::Ok, Toolkit::Button::Ok});
}

bool runWithinMemory(QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::bad_alloc&) {
        // The action's stack is already unwound here, so memory its locals owned is free again.
        reportOutOfMemory(parent);
        return false;
    }
}

} // namespace kelvane
