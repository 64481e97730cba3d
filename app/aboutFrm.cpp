#include "aboutFrm.h"

#include "Layout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace kelvane {

namespace {

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                 const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The faces that stand in for the layout's are taller than it allowed for.
    label->resize(label->width(), std::max(label->height(), label->fontMetrics().height()));
    return label;
}

// The logo at 164 x 84 pixels, drawn for the screen's pixel ratio from the icon's SVG, with
// the name in the palette's text colour so that it reads on a light and on a dark palette.
QPixmap logo(qreal pixelRatio, const QPalette& palette)
{
    const QSize size(164, 84);
    QPixmap pixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer icon(QStringLiteral(":/kelvane/icons/scalable/kelvane.svg"));
    icon.render(&p, QRectF(2, 4, 76, 76));
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(16);
    name.setBold(true);
    p.setFont(name);
    p.setPen(palette.color(QPalette::WindowText));
    p.drawText(QRectF(82, 14, 82, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kelvane"));
    QFont code(QStringLiteral("DejaVu Sans Mono"));
    code.setPixelSize(12);
    p.setFont(code);
    p.setPen(QColor(0xe0, 0x6c, 0x2b));
    p.drawText(QRectF(82, 42, 82, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("07215508"));
    p.drawText(QRectF(82, 58, 82, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("31640297"));
    return pixmap;
}

} // namespace

aboutFrm::aboutFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("aboutFrm"));
    setWindowTitle(tr("About Kelvane"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    // The window and the logo's box share the colour of a window's frame, which the
    // palette holds as the button colour.
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
    setAutoFillBackground(true);

    // The layout grows with the desktop's font, as the action dialogs' does.
    const double k = layout::dialogScale();
    const auto place = [&](double left, double top, double width, double height) {
        return layout::twipsRect(this, left * k, top * k, width * k, height * k);
    };
    const QFont fixed = layout::font(QStringLiteral("Lucida Console"), 9.75 * k, false,
                                     layout::Fallback::FixedPitch);
    Label1 = addLabel(
        this, "Label1", QStringLiteral("Kelvane v1.04"), place(0, 0, 3135, 255),
        layout::font(QStringLiteral("Lucida Console"), 12 * k, true, layout::Fallback::FixedPitch));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(red);

    Label2 =
        addLabel(this, "Label2", tr("The Kelvane developers"), place(120, 360, 2895, 255), fixed);
    // The readme names the authors but no address to write to, so the line points to the help.
    Label3 =
        addLabel(this, "Label3", tr("Help: View Readme (F1)"), place(120, 600, 2895, 255), fixed);

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(place(360, 840, 2535, 1320));
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture2->setPixmap(logo(Picture2->devicePixelRatioF(), palette()));

    Label4 =
        addLabel(this, "Label4", tr("Copyright 2026 the Kelvane developers; all rights reserved."),
                 place(0, 2280, 3135, 495),
                 layout::font(QStringLiteral("Lucida Sans Unicode"), 8.25 * k, false,
                              layout::Fallback::Sans));
    Label4->setWordWrap(true);
    // The notice keeps a label's own background, set off against the window's.
    QPalette opaque = Label4->palette();
    opaque.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    Label4->setPalette(opaque);
    Label4->setAutoFillBackground(true);

    setFixedSize(layout::twipsToPixelsX(this, 3045 * k), layout::twipsToPixelsY(this, 2865 * k));
}

// QDialog closes on Escape; the about box is a window with no buttons, closed as a window is.
void aboutFrm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kelvane
