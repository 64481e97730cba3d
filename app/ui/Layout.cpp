/*
 * Converts layout measures from twips to pixels and back, chooses and scales fonts, and fits or
 * centres windows. Both axes are converted separately, since a screen's logical resolution may
 * differ between them. The screen helpers do nothing when no screen is found.
 */
#include "Layout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kelvane::layout {

namespace {
constexpr double twipsPerInch = 1440.0;
constexpr double layoutFontPoints = 9.0;
} // namespace

int twipsToPixelsX(const QWidget* widget, double twips)
{
    // At 96 dpi, 120 twips give 120 * 96 / 1440 = 8 pixels; fractions are rounded to the nearest
    // pixel.
    return int(std::lround(twips * widget->logicalDpiX() / twipsPerInch));
}

int twipsToPixelsY(const QWidget* widget, double twips)
{
    return int(std::lround(twips * widget->logicalDpiY() / twipsPerInch));
}

double pixelsToTwipsX(const QWidget* widget, int pixels)
{
    return pixels * twipsPerInch / widget->logicalDpiX();
}

double pixelsToTwipsY(const QWidget* widget, int pixels)
{
    return pixels * twipsPerInch / widget->logicalDpiY();
}

QRect twipsRect(const QWidget* widget, double left, double top, double width, double height)
{
    return QRect(twipsToPixelsX(widget, left), twipsToPixelsY(widget, top),
                 twipsToPixelsX(widget, width), twipsToPixelsY(widget, height));
}

QFont font(const QString& family, qreal points, bool bold, Fallback fallback)
{
    QFont result;
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        result = QFont(family);
    } else if (fallback == Fallback::FixedPitch) {
        result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    } else {
        result = QApplication::font();
        result.setStyleHint(QFont::SansSerif);
    }
    result.setPointSizeF(points);
    result.setBold(bold);
    return result;
}

double dialogScale()
{
    const QFont desktop = QApplication::font();
    // pointSizeF() is -1 for a font sized in pixels; QFontInfo then supplies the size in points.
    const double points =
        desktop.pointSizeF() > 0 ? desktop.pointSizeF() : QFontInfo(desktop).pointSizeF();
    // An 11-point desktop font gives 11 / 9 = 1.22, while an 8-point one stays at 1.
    return std::max(1.0, points / layoutFontPoints);
}

QFont scaled(QFont font, double scale)
{
    // A QFont carries either a point size or a pixel size and reports -1 for the other, so the one
    // in use is scaled.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(int(std::lround(font.pixelSize() * scale)));
    return font;
}

void fitOnScreen(QWidget* widget)
{
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is known once the platform window exists.
    widget->winId();
    // What the title bar and borders add; resize() sets the size without them, so they come off
    // the available area.
    const QSize frame = widget->frameGeometry().size() - widget->size();
    widget->resize(widget->size().boundedTo(screen->availableGeometry().size() - frame));
}

void centreOnScreen(QWidget* widget)
{
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = widget->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    widget->move(frame.topLeft());
}

} // namespace kelvane::layout
