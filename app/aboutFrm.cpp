#include "aboutFrm.h"

#include "Layout.h"

#include <QApplication>
#include <QLabel>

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
    return label;
}

} // namespace

aboutFrm::aboutFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("aboutFrm"));
    setWindowTitle(QStringLiteral("About Kelvane"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    // The window and the logo's box share the colour of a window's frame, which the
    // palette holds as the button colour.
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
    setAutoFillBackground(true);

    const QFont fixed =
        layout::font(QStringLiteral("Lucida Console"), 9.75, false, layout::Fallback::FixedPitch);
    Label1 = addLabel(
        this, "Label1", QStringLiteral("Kelvane v1.04"), layout::twipsRect(this, 0, 0, 3135, 255),
        layout::font(QStringLiteral("Lucida Console"), 12, true, layout::Fallback::FixedPitch));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(red);

    Label2 = addLabel(this, "Label2", QStringLiteral("The Kelvane developers"),
                      layout::twipsRect(this, 120, 360, 2895, 255), fixed);
    Label3 = addLabel(this, "Label3", QStringLiteral("See readme.txt"),
                      layout::twipsRect(this, 120, 600, 2895, 255), fixed);

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(layout::twipsRect(this, 360, 840, 2535, 1320));
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture2->setPixmap(QPixmap(QStringLiteral(":/kelvane/logo.png")));

    Label4 = addLabel(
        this, "Label4",
        QStringLiteral("Copyright 2026 the Kelvane developers; all rights reserved."),
        layout::twipsRect(this, 0, 2280, 3135, 495),
        layout::font(QStringLiteral("Lucida Sans Unicode"), 8.25, false, layout::Fallback::Sans));
    Label4->setWordWrap(true);
    // The notice keeps a label's own background, set off against the window's.
    QPalette opaque = Label4->palette();
    opaque.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    Label4->setPalette(opaque);
    Label4->setAutoFillBackground(true);

    setFixedSize(layout::twipsToPixelsX(this, 3045), layout::twipsToPixelsY(this, 2865));
}

} // namespace kelvane
