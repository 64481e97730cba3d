#pragma once
// The windows' layouts are given in twips (1440 to the inch) and in named fonts that a system
// may lack. These helpers turn twips into pixels at the screen's logical resolution and pick a
// font of the same kind where the named one is missing.

#include <QFont>
#include <QRect>

class QWidget;

namespace kelvane::layout {

/// Pixels for a horizontal or vertical length in twips, at `widget`'s logical resolution.
int twipsToPixelsX(const QWidget* widget, double twips);
int twipsToPixelsY(const QWidget* widget, double twips);
/// Twips for a length in pixels, as floating-point numbers.
double pixelsToTwipsX(const QWidget* widget, int pixels);
double pixelsToTwipsY(const QWidget* widget, int pixels);
/// A rectangle given in twips, in pixels.
QRect twipsRect(const QWidget* widget, double left, double top, double width, double height);

enum class Fallback { FixedPitch, Sans };

/// `family` at `points` when the system has it; otherwise the system's fixed-pitch font or
/// the default sans-serif font at the same size and weight.
QFont font(const QString& family, qreal points, bool bold, Fallback fallback);

/// How much the dialogs' twips layouts grow with the desktop's font: its size over the 9 points
/// the layouts were drawn for (8.25-point captions in them fit that), never less than 1, so at
/// the default font nothing moves.
double dialogScale();
/// `font` with its size multiplied by `scale`.
QFont scaled(QFont font, double scale);

/// Moves a top-level widget so that it sits in the middle of the screen it is on.
void centreOnScreen(QWidget* widget);
/// Shrinks a top-level widget to the screen it is on where it is larger.
void fitOnScreen(QWidget* widget);

} // namespace kelvane::layout
