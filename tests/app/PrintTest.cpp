// Printing: the document's rows wrapped at the page's width, in order and whole, over as many
// pages as they fill; File > Print through the print dialog into a PDF file (the pages asked
// for), Print Preview, a failure said, and a long document printed with the window's events let
// through, busy meanwhile, and stopped by Cancel.

#include "DocumentPrinter.h"
#include "Form1.h"
#include "PrintCommands.h"
#include "ScriptedToolkit.h"
#include "TextBuffer.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QAction>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

using namespace kelvane;
using namespace kelvane::test;

// Checks printing at two levels. DocumentPrinter is run alone on a tiny grid, where the text of
// each page can be compared row by row. The other tests print from a Form1 window through a
// ScriptedToolkit that sends the pages into a PDF file in a temporary folder, and then count that
// file's pages. The long document's test adds a timer that fires whenever events are let through,
// to look at the window in the middle of printing and to cancel it.
class PrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsFillThePagesInOrder_data();
    void rowsFillThePagesInOrder();
    void printsThroughTheDialog_data();
    void printsThroughTheDialog();
    void previewPaintsThePages();
    void failureIsSaid();
    void longDocumentLetsEventsThroughAndStops();
};

namespace {

// The pages of a PDF file Qt wrote: its page tree's count.
int pdfPages(const QString& path)
{
    const QByteArray pdf = readAll(path);
    if (!pdf.startsWith("%PDF"))
        return -1;
    // Takes the first count in the file: "/Count " is seven characters long, and the number ends
    // at the line's end, so "/Count 12" gives 12. A file without one gives -1, like a file that is
    // no PDF.
    const qsizetype at = pdf.indexOf("/Count ");
    return at < 0 ? -1 : pdf.mid(at + 7, 12).split('\n').first().trimmed().toInt();
}

// `lines` lines of prose, each a little longer than the one before, with a tab now and then.
std::string prose(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            text += "\r\n";
        text += "line " + std::to_string(i) + (i % 5 == 0 ? "\tand a tab" : "");
        for (int w = 0; w < i % 23; ++w)
            text += " word";
    }
    return text;
}

struct Window {
    Window(const std::string& text)
    {
        form.Text1->setText(text);
        // Comes after setText, so the text counts as the document's own; a test later expects
        // docChanged to be false.
        form.setDocument(QStringLiteral("/letters/letter.txt"), form.windowTitle());
        form.show();
        form.activateWindow();
        // Shortcuts such as Ctrl+P reach only an active window. qFail records the failure but does
        // not leave the constructor.
        if (!QTest::qWaitForWindowActive(&form))
            QTest::qFail("the window did not become active", __FILE__, __LINE__);
        form.Text1->setFocus();
    }
    QString pdf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Declared first so that it is destroyed last, after the window that prints into it.
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    Form1 form;
};

} // namespace

void PrintTest::rowsFillThePagesInOrder_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("utf8");          // else Windows-1252
    QTest::addColumn<QByteArray>("printed"); // the rows of every page, joined by "|"
    QTest::newRow("empty: one empty page") << QByteArray() << false << QByteArray("");
    // "aaaa bbbb " fills the ten cells with its last blank, so the row breaks there. Both line
    // ends count as one break, and an empty line still takes a row.
    QTest::newRow("lines wrap after their last blank that fits")
        << QByteArray("aaaa bbbb cccc dddd\r\nshort\n\r\nx") << false
        << QByteArray("aaaa bbbb |cccc dddd|short||x");
    QTest::newRow("a run without blanks is cut at the edge")
        << QByteArray("0123456789012345678901") << false << QByteArray("0123456789|0123456789|01");
    // The tab after "a" fills cells 1 to 7. The four characters after it would make twelve cells,
    // so they go to the next row. A carriage return alone is shown, not taken as a line end.
    QTest::newRow("tabs run to the next eighth cell, control codes show their pictures")
        << QByteArray("a\tb\x01\rc") << false
        << QByteArray("a       |b\xe2\x90\x81\xe2\x90\x8d"
                      "c");
    // The literals are split because a hex escape would otherwise swallow the "e" that follows it.
    QTest::newRow("Windows-1252: a byte is a character") << QByteArray("Gr\xfc\xdf"
                                                                       "e \x80")
                                                         << false
                                                         << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                                       "e \xe2\x82\xac");
    // Five wide characters fill the ten cells and the sixth starts a new row.
    QTest::newRow("UTF-8: characters, wide ones in two cells, a stray byte as its own")
        << QByteArray("Gr\xc3\xbc\xc3\x9f"
                      "e \xff\n"
                      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e")
        << true
        << QByteArray("Gr\xc3\xbc\xc3\x9f"
                      "e \xc3\xbf|"
                      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac|\xe8\xaa\x9e");
}

void PrintTest::rowsFillThePagesInOrder()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, utf8);
    QFETCH(QByteArray, printed);
    const TextBuffer buffer(text.toStdString(), utf8 ? Charset::Utf8 : Charset::Windows1252);
    const DocumentPrinter printer(buffer, QStringLiteral("t.txt"), QFont());
    // A grid of ten cells and three rows to a page.
    DocumentPrinter::Grid grid;
    grid.cells = 10;
    grid.rows = 3;
    // One entry for each page, telling pageText where to start; it must be given the same grid.
    const std::vector<Row> pages = printer.paginate(grid);
    QStringList rows;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const QStringList onPage = printer.pageText(grid, pages, page);
        QVERIFY(!onPage.isEmpty());
        // Only the last page may be short.
        if (page + 1 < pages.size())
            QCOMPARE(std::size_t(onPage.size()), grid.rows);
        rows += onPage;
    }
    QCOMPARE(rows.join(u'|'), QString::fromUtf8(printed));
    // Rounds up to whole pages of three rows: 5 rows give (5 + 2) / 3 = 2 pages, and the single
    // empty row of an empty text gives 1.
    QCOMPARE(pages.size(), std::size_t(std::max<qsizetype>(1, (rows.size() + 2) / 3)));
}

void PrintTest::printsThroughTheDialog_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages"); // in the file; -1 for no file
    // From 0 to 0 asks for the whole document; 0 pages stands for the full count, which the test
    // works out itself.
    QTest::newRow("every page") << false << 0 << 0 << 0;
    QTest::newRow("pages 2 to 3") << false << 2 << 3 << 2;
    QTest::newRow("past the last page: the last") << false << 99 << 120 << 1;
    QTest::newRow("cancelled: nothing printed") << true << 0 << 0 << -1;
}

void PrintTest::printsThroughTheDialog()
{
    QFETCH(bool, cancelled);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pages);
    const std::string text = prose(400);
    Window w(text);
    if (cancelled)
        w.toolkit.cancelPrint();
    else
        w.toolkit.printTo(w.pdf("out.pdf"), from, to);
    // Goes through the keyboard, so the shortcut is tested along with the command.
    QTest::keyClick(w.form.Text1, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(w.toolkit.pendingAnswers(), 0);
    QCOMPARE(w.toolkit.messageTexts(), QStringList());
    if (pages < 0) {
        QVERIFY(!QFileInfo::exists(w.pdf("out.pdf")));
    } else {
        // The whole document covers several pages of A4.
        QPdfWriter a4(w.pdf("count.pdf"));
        // The same paper and margins as the printing has to use, or the counted pages would not
        // match.
        a4.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        const DocumentPrinter printer(w.form.Text1->buffer(), {}, w.form.Text1->font());
        const int all = int(printer.paginate(printer.gridFor(a4)).size());
        // Keeps the row for pages 2 to 3 meaningful: with three pages or fewer it could not tell a
        // range from the rest.
        QVERIFY(all > 3);
        QCOMPARE(pdfPages(w.pdf("out.pdf")), pages == 0 ? all : pages);
    }
    // Printing changes nothing of the document.
    QCOMPARE(w.form.Text1->text(), text);
    QCOMPARE(w.form.docChanged, false);
    QVERIFY(!w.form.Text1->isReadOnly());
}

void PrintTest::previewPaintsThePages()
{
    Window w(prose(120));
    w.toolkit.previewInto(w.pdf("preview.pdf"));
    w.form.printCommands().filePrintPreview->trigger();
    QCOMPARE(w.toolkit.pendingAnswers(), 0);
    QVERIFY(pdfPages(w.pdf("preview.pdf")) >= 2);
    QCOMPARE(w.toolkit.messageTexts(), QStringList());
}

void PrintTest::failureIsSaid()
{
    Window w("text");
    // The folder is never made, so the file can't be created.
    const QString file = w.pdf("missing folder/out.pdf");
    w.toolkit.printTo(file).answer(Toolkit::Button::Ok);
    w.form.printCommands().filePrint->trigger();
    QCOMPARE(w.toolkit.messageTexts(),
             QStringList{QStringLiteral("The document could not be printed into %1.").arg(file)});
    QCOMPARE(w.form.Text1->text(), std::string("text"));
}

void PrintTest::longDocumentLetsEventsThroughAndStops()
{
    Window w(prose(20000)); // hundreds of pages
    // Whenever events are let through the document is locked; once `cancelAt` is reached, the
    // progress dialog's Cancel is pressed.
    int seen = 0;
    // The timer raises seen before comparing, so it is never 0 there, and the first printing runs
    // to its end.
    int cancelAt = 0;
    bool lockedEachTime = true;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &w.form, [&] {
        ++seen;
        // One unlocked moment is enough to turn this false for good.
        lockedEachTime = lockedEachTime && w.form.Text1->isReadOnly() && w.form.isBusy();
        if (seen == cancelAt)
            if (auto* progress = w.form.findChild<QProgressDialog*>())
                progress->cancel();
    });
    // An interval of 0 fires on each pass of the event loop, so also while the printing lets
    // events through.
    watch.start(0);

    w.toolkit.printTo(w.pdf("long.pdf"));
    w.form.printCommands().filePrint->trigger();
    QVERIFY2(w.toolkit.processEventsCalls() >= 2, "the window froze while it printed");
    QVERIFY(lockedEachTime);
    QVERIFY(pdfPages(w.pdf("long.pdf")) > 100);

    // Cancel stops the printing at once.
    w.toolkit.clear();
    // Counting starts again, so the very first tick presses Cancel.
    seen = 0;
    cancelAt = 1;
    w.toolkit.printTo(w.pdf("stopped.pdf"));
    w.form.printCommands().filePrint->trigger();
    // Events were let through once and no more: the printing ended at that point instead of
    // running on.
    QCOMPARE(w.toolkit.processEventsCalls(), 1);
    QVERIFY(lockedEachTime);
    // The lock has to be lifted after a cancelled printing too, and the commands enabled again.
    QVERIFY(!w.form.Text1->isReadOnly());
    QVERIFY(w.form.newFile->isEnabled());
    QCOMPARE(w.toolkit.messageTexts(), QStringList());
}

QTEST_MAIN(PrintTest)
#include "PrintTest.moc"
