// Every dialog at the desktop's font and scale: its twips layout grows with a larger desktop
// font (and stays put at the default), so that every caption is whole; the main window opens
// inside the screen; the about box's logo is drawn for the screen's pixel ratio and reads on a
// dark palette. The suite runs this program at the scale factors 1 and 2.

#include "aboutFrm.h"
#include "adecrypt.h"
#include "aencrypt.h"
#include "Form1.h"
#include "scramble.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include <memory>

using namespace kelvane;
using namespace kelvane::test;

class DialogScaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void captionsAreWhole_data();
    void captionsAreWhole();
    void mainWindowOpensInsideTheScreen();
    void logoIsSharpAndReadable_data();
    void logoIsSharpAndReadable();
};

void DialogScaleTest::cleanup()
{
    QApplication::setFont(QFont());
    QApplication::setPalette(QPalette());
}

void DialogScaleTest::captionsAreWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QSize>("twips"); // the client area of the layout
    const struct {
        const char* kind;
        QSize twips;
    } dialogs[] = {{"aencrypt", {4935, 4635}},
                   {"adecrypt", {4920, 4035}},
                   {"scramble", {3600, 1875}},
                   {"aboutFrm", {3045, 2865}}};
    for (const auto& dialog : dialogs)
        for (qreal points : {8.0, 9.0, 12.0, 16.0})
            QTest::addRow("%s at %g pt", dialog.kind, points)
                << QString::fromLatin1(dialog.kind) << points << dialog.twips;
}

void DialogScaleTest::captionsAreWhole()
{
    QFETCH(QString, kind);
    QFETCH(qreal, points);
    QFETCH(QSize, twips);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), int(points)));
    Form1 form;
    const std::unique_ptr<QDialog> dialog = makeDialog(kind, form);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    int checked = 0;
    QCOMPARE(cutCaptions(*dialog, &checked), QStringList());
    // At the default font and below nothing moves; above it the layout grows with the font.
    const double grown = std::max(1.0, points / 9.0);
    QCOMPARE(dialog->size(), QSize(qRound(twips.width() * grown * 96 / 1440),
                                   qRound(twips.height() * grown * 96 / 1440)));
    QVERIFY(checked >= 4);
}

void DialogScaleTest::mainWindowOpensInsideTheScreen()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->availableGeometry();
    QVERIFY2(screen.contains(form.frameGeometry()),
             qPrintable(QStringLiteral("%1 x %2 at %3, %4 on a screen of %5 x %6")
                            .arg(form.width())
                            .arg(form.height())
                            .arg(form.x())
                            .arg(form.y())
                            .arg(screen.width())
                            .arg(screen.height())));
}

void DialogScaleTest::logoIsSharpAndReadable_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light palette") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
    QTest::newRow("dark palette") << QColor(0x2a, 0x2a, 0x2a) << QColor(0xf0, 0xf0, 0xf0);
}

void DialogScaleTest::logoIsSharpAndReadable()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QPalette palette;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        palette.setColor(role, window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, text);
    QApplication::setPalette(palette);
    aboutFrm box;
    const QPixmap logo = box.Picture2->pixmap();
    QCOMPARE(logo.devicePixelRatio(), box.devicePixelRatioF());
    QCOMPARE(logo.deviceIndependentSize(), QSizeF(164, 84));
    QCOMPARE(logo.size(), (QSizeF(164, 84) * box.devicePixelRatioF()).toSize());

    // The name's strokes stand out from the background they are drawn on.
    const QImage image = logo.toImage();
    const qreal ratio = logo.devicePixelRatio();
    int best = 0;
    for (int y = int(14 * ratio); y < int(40 * ratio); ++y)
        for (int x = int(82 * ratio); x < int(164 * ratio); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200)
                best = std::max(best, std::abs(pixel.lightness() - window.lightness()));
        }
    QVERIFY2(best > 150, qPrintable(QString::number(best)));
}

QTEST_MAIN(DialogScaleTest)
#include "DialogScaleTest.moc"
