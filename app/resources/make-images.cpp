// Draws the program's icon at every size a desktop asks for. The about box draws its logo from
// icons/kelvane.svg at the screen's pixel ratio.
// Run by hand when the design changes (target kelvane_make_images); its output is committed:
//     kelvane_make_images app/resources
// icons/kelvane.svg is the same design, drawn on a 256 grid.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor ground(0x1f, 0x4e, 0x5f);
const QColor lock(0xf4, 0xf1, 0xe8);
const QColor digits(0xe0, 0x6c, 0x2b);

// The design on a 256 x 256 grid: a padlock whose body carries a row of digit bars.
void drawIcon(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    QPen shackle(lock, 26, Qt::SolidLine, Qt::FlatCap);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(84, 124);
    arc.lineTo(84, 92);
    arc.arcTo(QRectF(84, 44, 88, 96), 180, -180);
    arc.lineTo(172, 124);
    p.drawPath(arc);

    p.setPen(Qt::NoPen);
    p.setBrush(lock);
    p.drawRoundedRect(QRectF(56, 116, 144, 104), 16, 16);
    p.setBrush(digits);
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(76 + i * 28, 144 + (i % 2) * 12, 20, 48 - (i % 2) * 12), 5, 5);
}

bool save(const QImage& image, const QString& path)
{
    if (image.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 256.0, size / 256.0);
        drawIcon(p);
        p.end();
        ok &= save(image, out.filePath(QStringLiteral("icons/kelvane-%1.png").arg(size)));
    }

    return ok ? 0 : 1;
}
