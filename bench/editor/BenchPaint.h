#pragma once
// What one keystroke or caret move costs on screen: the pixels the editor asks to repaint and
// the time from the key event until the repainted window is flushed.

#include <QSize>

#include <cstddef>
#include <functional>
#include <string>

namespace kelvane::bench {

struct PaintedRun {
    QSize viewport;
    double keyPixels = 0; // medians over the keystrokes
    double keyMs = 0;
    double movePixels = 0; // medians over the caret moves
    double moveMs = 0;
};

/// Types 41 digits and makes 41 caret moves one by one in the middle of the screen of an editor
/// window of `window` holding make()'s text, scrolled to show `at`, each followed by the events
/// that paint it.
PaintedRun measurePainted(const std::function<std::string()>& make, std::size_t at, QSize window);

} // namespace kelvane::bench
