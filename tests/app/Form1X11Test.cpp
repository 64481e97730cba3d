// The main window where only a real X server shows it: the status bar's mark as it is painted,
// and the print preview's pages. Each check saves what it looked at as an image under
// tests/app/shots in the build tree, for a person to look at too.

#include "DocumentPrinter.h"
#include "EditCommands.h"
#include "FindBar.h"
#include "Form1.h"
#include "ModifiedMark.h"
#include "PrintCommands.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStatusBar>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;

class Form1X11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void markIsPainted();
    void matchesAreMarkedAsTheyAreTyped();
    void gutterNumbersTheLines();
    void printPreviewShowsThePages();
};

namespace {

// Saves `image` as tests/app/shots/NAME.png in the build tree and says where.
void keep(const QImage& image, const char* name)
{
    const QString folder = QStringLiteral(KELVANE_BINARY_DIR "/tests/app/shots");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + QLatin1String(name) + QStringLiteral(".png");
    QVERIFY2(image.save(path), qPrintable(path));
    qInfo("looked at: %s", qPrintable(path));
}

// How many of `image`'s pixels in `area` are darker than `grey`: the ink of text.
int ink(const QImage& image, const QRect& area, int grey = 128)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < grey;
    return dark;
}

// A letter in UTF-8: accented letters, a wide character and a control code among its lines.
std::string letter()
{
    std::string text = "Gr\xc3\xbc\xc3\x9f"
                       "e aus K\xc3\xb6ln, \xe6\x97\xa5\xe6\x9c\xac, a bell: \x07\n";
    for (int i = 1; i <= 150; ++i)
        text += "Line " + std::to_string(i) + " of the letter, with a tab\there.\n";
    return text;
}

} // namespace

void Form1X11Test::markIsPainted()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* mark = form.statusBar()->findChild<ModifiedMark*>();
    QVERIFY(mark);
    QVERIFY(!mark->isVisible());
    form.Text1->setFocus();
    QTest::keyClicks(form.Text1, QStringLiteral("Dear Bob,"));
    QVERIFY(mark->isVisible());
    QTest::qWait(50); // painted
    const QImage bar = form.statusBar()->grab().toImage();
    keep(form.grab().toImage(), "modified-mark");
    const QRect at = mark->geometry();
    QVERIFY(at.right() < bar.width() && at.width() > 0);
    QVERIFY2(ink(bar, at) > 20, "the mark is not painted");
}

namespace {

// Whether most of `cell` in `image` is the marker's yellow (much more red and green than blue);
// the glyph's own pixels are a few.
bool marked(const QImage& image, const QRect& cell)
{
    int yellow = 0;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            yellow += c.red() > 180 && c.green() > 140 && c.blue() < 160;
        }
    return yellow * 2 > (cell.width() - 2) * (cell.height() - 2);
}

} // namespace

void Form1X11Test::matchesAreMarkedAsTheyAreTyped()
{
    Form1 form;
    form.Text1->setText("the cat sat\r\non the mat, a cat\r\ncatalog concat");
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Text1->setFocus();
    QTest::keyClick(form.Text1, Qt::Key_F, Qt::ControlModifier);
    FindBar& bar = form.editCommands().findBar();
    QTest::keyClicks(bar.findText, QStringLiteral("cat"));
    QTest::qWait(50);
    const QImage shown = form.Text1->viewport()->grab().toImage();
    keep(form.grab().toImage(), "find-as-you-type");
    // The first match is the selection; every other one is marked, inside words too; the text
    // between them is not.
    QCOMPARE(form.Text1->selectedText(), std::string("cat"));
    for (std::size_t at : {27, 32, 43})
        QVERIFY2(marked(shown, form.Text1->characterRect(at)), qPrintable(QString::number(at)));
    for (std::size_t at : {0, 9, 16, 36})
        QVERIFY2(!marked(shown, form.Text1->characterRect(at)), qPrintable(QString::number(at)));
    QVERIFY(!marked(shown, form.Text1->characterRect(4))); // the selection's own colour

    // Whole words leave the cat inside "catalog" and "concat" alone; closing the bar, all.
    bar.wholeWordsBox->click();
    QTest::qWait(50);
    QImage whole = form.Text1->viewport()->grab().toImage();
    QVERIFY(marked(whole, form.Text1->characterRect(27)));
    QVERIFY(!marked(whole, form.Text1->characterRect(32)));
    QVERIFY(!marked(whole, form.Text1->characterRect(43)));
    QTest::keyClick(bar.findText, Qt::Key_Escape);
    QTest::qWait(50);
    QVERIFY(!marked(form.Text1->viewport()->grab().toImage(), form.Text1->characterRect(27)));
}

void Form1X11Test::gutterNumbersTheLines()
{
    Form1 form;
    // Line 2 wraps into three rows; line 4 is empty.
    form.Text1->setText("one\r\n" + std::string(180, 'x') + "\r\nthree\r\n\r\nfive");
    form.resize(600, 400);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* viewport = form.Text1->viewport();
    const int before = viewport->width();
    QVERIFY(!form.Text1->findChild<QWidget*>(QStringLiteral("lineNumbers")));
    form.viewLineNumbers->trigger();
    auto* gutter = form.Text1->findChild<QWidget*>(QStringLiteral("lineNumbers"));
    QVERIFY(gutter && gutter->isVisible());
    QCOMPARE(viewport->width(), before - gutter->width());
    QCOMPARE(gutter->geometry().right() + 1, viewport->geometry().left());
    QTest::qWait(50);
    const QImage numbers = gutter->grab().toImage();
    keep(form.grab().toImage(), "line-numbers");
    // A number beside each line's first row, none beside a wrapped line's further rows.
    const int rowHeight = form.Text1->characterRect(0).height();
    const int top = form.Text1->characterRect(0).top();
    QList<bool> numbered;
    for (int row = 0; row < 7; ++row)
        numbered.append(
            // The numbers are grey on the window's colour.
            ink(numbers, QRect(0, top + row * rowHeight, numbers.width(), rowHeight), 200) > 5);
    QCOMPARE(numbered, (QList<bool>{true, true, false, false, true, true, true}));

    // More lines than two digits hold: the gutter grows; off again, the text has its room.
    const int narrow = gutter->width();
    std::string many;
    for (int i = 0; i < 150; ++i)
        many += "line\r\n";
    form.Text1->setText(many);
    QTRY_VERIFY(gutter->width() > narrow);
    form.viewLineNumbers->trigger();
    QTRY_COMPARE(viewport->width(), before);
}

void Form1X11Test::printPreviewShowsThePages()
{
    Form1 form;
    form.Text1->setCharset(Charset::Utf8);
    form.Text1->setText(letter());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The pages the preview's printer holds: A4 or Letter, as the locale has it, 15 mm margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const DocumentPrinter document(form.Text1->buffer(), {}, form.Text1->font());
    const int expected = int(document.paginate(document.gridFor(printer)).size());
    QVERIFY(expected >= 3);

    int shownPages = -1;
    QImage shot;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &form, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!preview || !dialog->isVisible() || form.isBusy() || preview->pageCount() == 0)
            return;
        poll.stop();
        dialog->resize(900, 700);
        preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
        preview->fitInView();
        QTest::qWait(100);
        shownPages = preview->pageCount();
        shot = dialog->grab().toImage();
        dialog->reject();
    });
    poll.start(50);
    form.printCommands().filePrintPreview->trigger();
    QCOMPARE(shownPages, expected);
    keep(shot, "print-preview");
    // The pages are white with text on them, on the preview's grey.
    const QRect middle(shot.width() / 4, shot.height() / 4, shot.width() / 2, shot.height() / 2);
    QVERIFY2(ink(shot, middle) > 200, "no text on the pages");
}

QTEST_MAIN(Form1X11Test)
#include "Form1X11Test.moc"
