// How a row is drawn on a raster image: the runs of one-cell characters, which go to the screen
// as the font's glyphs placed cell by cell, give the pixels that the text drawn run by run gives,
// in every font and size the view may use; what the font lacks, marks and wide characters are
// drawn as text.

#include "RowPainter.h"
#include "TextBuffer.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <string>

using kelvane::Charset;
using kelvane::RowPainter;
using kelvane::TextBuffer;

Q_DECLARE_METATYPE(Charset)

class RowPainterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsDrawAsTheirText_data();
    void runsDrawAsTheirText();
};

namespace {

QImage drawn(const RowPainter& rows, const QFont& font, const RowPainter::Glyphs& glyphs)
{
    QImage image(int(glyphs.cells * rows.cellWidth()) + 16, rows.lineHeight() + 4,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    rows.draw(painter, glyphs, QPointF(3, 2), Qt::black, Qt::darkGray);
    return image;
}

QFont fixedFont(const QString& family, qreal points)
{
    QFont font =
        family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(family);
    font.setPointSizeF(points);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

} // namespace

void RowPainterTest::runsDrawAsTheirText_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<Charset>("charset");

    const QByteArray digits = "0123456789 31415926535897932384626433832795028841971693993751";
    const QByteArray prose = "The quick brown fox, \"jumps\" over {the} lazy dog; 42% & ~/x.";
    QTest::newRow("digits, the editor's size") << QString() << 9.75 << digits << Charset::Utf8;
    QTest::newRow("digits, zoomed in") << QString() << 24.0 << digits << Charset::Utf8;
    QTest::newRow("digits, zoomed out") << QString() << 5.75 << digits << Charset::Utf8;
    QTest::newRow("prose, another font") << "Liberation Mono" << 11.0 << prose << Charset::Utf8;
    QTest::newRow("prose, a third font") << "Noto Sans Mono" << 9.75 << prose << Charset::Utf8;
    QTest::newRow("Windows-1252 letters")
        << QString() << 9.75 << QByteArray("caf\xe9 \x80 \xabna\xefve\xbb \xfc\xdf\xe6")
        << Charset::Windows1252;
    QTest::newRow("combining marks among letters")
        << QString() << 12.0 << QByteArray("e\xcc\x81te\xcc\x81 a\xcc\x8a\xcc\x81 x\xcc\xa3y")
        << Charset::Utf8;
    QTest::newRow("wide characters among letters")
        << QString() << 12.0 << QByteArray("ab\xe6\xbc\xa2\xe5\xad\x97 cd \xef\xbc\xa1 ef")
        << Charset::Utf8;
    QTest::newRow("a character only a fallback font has")
        << QString() << 12.0 << QByteArray("ab \xe2\xb4\xb0\xe1\x8e\xa0 cd \xea\xaf\x80 ef")
        << Charset::Utf8;
    QTest::newRow("controls, tabs and invalid bytes") << QString() << 9.75
                                                      << QByteArray("a\tb\x01"
                                                                    "c\x7f d\xff\xfe e")
                                                      << Charset::Utf8;
}

void RowPainterTest::runsDrawAsTheirText()
{
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(QByteArray, row);
    QFETCH(Charset, charset);

    const QFont font = fixedFont(family, points);
    const TextBuffer buffer(row.toStdString(), charset);
    const RowPainter rows(font);
    const RowPainter::Glyphs glyphs = rows.layout(buffer, {0, 0, buffer.size()}, 1000);
    QVERIFY(!glyphs.runs.empty());

    // The same cells with every run drawn as text, the way a character alone is.
    RowPainter::Glyphs asText = glyphs;
    asText.alone.insert(asText.alone.end(), asText.runs.begin(), asText.runs.end());
    asText.runs.clear();

    const QImage shown = drawn(rows, font, glyphs);
    const QImage expected = drawn(rows, font, asText);
    QCOMPARE(shown, expected);
    // Not a blank row: the comparison saw the glyphs.
    QImage blank = expected;
    blank.fill(Qt::white);
    QVERIFY(expected != blank);
}

QTEST_MAIN(RowPainterTest)
#include "RowPainterTest.moc"
