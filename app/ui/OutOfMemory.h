#pragma once
// Running out of memory in a command the user started is a message, not the end of the program:
// the command leaves the document as it was, and the window says so.

#include <QString>

#include <functional>

class QWidget;

namespace kelvane {

/// "There is not enough memory for this."
QString notEnoughMemory();
/// Shows notEnoughMemory() in a message box over `parent`, through the toolkit.
void reportOutOfMemory(QWidget* parent);
/// Runs `action`. When memory runs out in it, reports that and returns false.
bool runWithinMemory(QWidget* parent, const std::function<void()>& action);

} // namespace kelvane
