/*
 * Lays out a small borderless window with a label and a bar that starts out hidden. The window has
 * two fixed heights, and setProgress() switches between them only when the bar appears or
 * disappears, so frequent progress calls merely move the bar.
 */
#include "lblEncDec.h"

#include "Layout.h"

#include <QLabel>
#include <QProgressBar>

namespace kelvane {

namespace {
constexpr double windowWidth = 3180;
constexpr double windowHeight = 690;
// The bar sits under the label and makes the window taller while it shows.
constexpr double barTop = 660;
constexpr double barHeight = 240;
// 660 + 240 + 120 = 1020 twips, which at 96 dpi is 68 pixels, against 46 without the bar.
constexpr double windowHeightWithBar = barTop + barHeight + 120;
} // namespace

lblEncDec::lblEncDec(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      Label1(new QLabel(this)), bar_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("lblEncDec"));
    setWindowTitle(QStringLiteral("Form2"));
    setAttribute(Qt::WA_ShowWithoutActivating);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(tr("Encrypting........"));
    Label1->setFont(layout::font(QStringLiteral("Verdana"), 14.25, true, layout::Fallback::Sans));
    Label1->setGeometry(layout::twipsRect(this, 120, 120, 3015, 495));

    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setGeometry(layout::twipsRect(this, 120, barTop, 3015, barHeight));
    bar_->setTextVisible(false);
    bar_->hide();

    setFixedSize(layout::twipsToPixelsX(this, windowWidth),
                 layout::twipsToPixelsY(this, windowHeight));
    layout::centreOnScreen(this);
}

void lblEncDec::setText(const QString& text)
{
    Label1->setText(text);
}

QString lblEncDec::text() const
{
    return Label1->text();
}

void lblEncDec::setProgress(qint64 done, qint64 total)
{
    const bool showBar = total > 0;
    if (showBar) {
        // QProgressBar counts in int; scale large totals down to a per-mille figure.
        bar_->setRange(0, 1000);
        // Bounded first, so a count beyond the total stays at 1000; 3 of 4 billion gives 750. The
        // division needs the total above zero, which showBar ensures.
        bar_->setValue(int(qBound<qint64>(0, done, total) * 1000 / total));
    }
    // isHidden() tells whether the bar itself was hidden; isVisible() would also be false while
    // the whole window is hidden.
    if (showBar == !bar_->isHidden())
        return;
    bar_->setVisible(showBar);
    setFixedSize(layout::twipsToPixelsX(this, windowWidth),
                 layout::twipsToPixelsY(this, showBar ? windowHeightWithBar : windowHeight));
    layout::centreOnScreen(this);
}

} // namespace kelvane
