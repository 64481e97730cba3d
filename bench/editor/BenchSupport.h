#pragma once
// What the editor benchmark needs around the widgets: documents, and through bench/support
// memory and time.

#include "ProcessMemory.h"
#include "Timing.h"

#include <QString>
#include <Qt>

#include <cstddef>
#include <functional>
#include <string>

class QWidget;

namespace kelvane::bench {

/// `size` digits on one line, like an encrypted document.
std::string digitLine(std::size_t size);
/// About `size` bytes of 80-digit lines ending in CR LF.
std::string digitLines(std::size_t size);
/// `size` bytes on one line, every eighth a tab at a varying column.
std::string tabbedLine(std::size_t size);
/// `size` bytes of nothing but CR LF: the most line breaks a text can hold.
std::string breaksOnly(std::size_t size);
/// `size` tabs: the most tabs a text can hold.
std::string tabsOnly(std::size_t size);

/// About `size` bytes of words and blanks: lines of about 70 bytes, and every other megabyte, the
/// first and the middle ones among them, one line of a megabyte.
std::string proseLines(std::size_t size);

QString megabytes(std::size_t bytes);

/// A press and a release of `key` sent straight to `widget`, as a keyboard would give them.
void sendKey(QWidget* widget, int key, const QString& text = {},
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace kelvane::bench
