// Measures the editor on this machine: the first screen after setting a text, scrolling to the
// end, one keystroke in the middle of a huge text and the memory held per byte; and, in the same
// run, QPlainTextEdit on the same long lines for comparison. A QPlainTextEdit run happens in a
// child process, so that one that takes too long can be stopped and reported as such.
//
//   EditorBench              the whole comparison
//   EditorBench --plain N    one QPlainTextEdit run on a line of N digits (used by the above)
//   EditorBench --painted    only what a keystroke and a caret move repaint
//   EditorBench --charsets   UTF-8 documents beside Windows-1252 ones of the same shape

#include "BenchCharsets.h"
#include "BenchDesktop.h"
#include "BenchPaint.h"
#include "BenchSupport.h"
#include "TextEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace kelvane;
using namespace kelvane::bench;

namespace {

constexpr int plainLimitMs = 60'000;

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The memory of a run: what the process grew by from before the text was made, and that over
// the size of the text.
struct Growth {
    std::size_t grownBytes = 0;
    double bytesPerByte = 0;

    void since(std::size_t before, std::size_t size)
    {
        grownBytes = residentBytes() - before;
        bytesPerByte = static_cast<double>(grownBytes) / static_cast<double>(size);
    }
};

// An editor at the window's size, shown and painted once while still empty.
void showEmpty(TextEditor& editor)
{
    editor.resize(800, 600);
    editor.show();
    editor.grab();
}

struct EditorRun : Growth {
    double firstScreenMs = 0;
    double scrollToEndMs = 0;
    double dragToMiddleMs = 0;
};

// The memory is what the process grew by from before the text was made until the editor holds
// it, over the size of the text: the text itself, its index and anything the editor copied.
EditorRun measureEditor(const std::function<std::string()>& make)
{
    EditorRun run;
    TextEditor editor;
    showEmpty(editor);
    const std::size_t before = residentBytes();
    std::string text = make();
    const std::size_t size = text.size();
    run.firstScreenMs = millisecondsOf([&] {
        editor.setText(std::move(text));
        editor.grab();
    });
    run.since(before, size);
    editor.setFocus();
    run.scrollToEndMs = millisecondsOf([&] {
        sendKey(&editor, Qt::Key_End, {}, Qt::ControlModifier);
        editor.grab();
    });
    QScrollBar* bar = editor.verticalScrollBar();
    run.dragToMiddleMs = millisecondsOf([&] {
        bar->setValue(bar->maximum() / 2);
        editor.grab();
    });
    return run;
}

EditorRun median(std::vector<EditorRun> runs)
{
    EditorRun result = runs.back();
    auto middle = [&runs](double EditorRun::*field) {
        std::vector<double> values;
        for (const EditorRun& run : runs)
            values.push_back(run.*field);
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    result.firstScreenMs = middle(&EditorRun::firstScreenMs);
    result.scrollToEndMs = middle(&EditorRun::scrollToEndMs);
    result.dragToMiddleMs = middle(&EditorRun::dragToMiddleMs);
    return result;
}

struct KeystrokeRun : Growth {
    double firstMs = 0;
    double meanMs = 0;
    double worstMs = 0;
    double withPaintMs = 0;
};

// Keystrokes typed in the middle of the text, each at a new place a screen apart.
KeystrokeRun measureKeystrokes(const std::function<std::string()>& make)
{
    KeystrokeRun run;
    TextEditor editor;
    showEmpty(editor);
    const std::size_t before = residentBytes();
    std::string text = make();
    const std::size_t size = text.size();
    editor.setText(std::move(text));
    editor.clearUndoHistory();
    editor.setFocus();
    editor.grab();
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        editor.setCursorPosition(size / 2 + static_cast<std::size_t>(i) * 5000);
        times.push_back(millisecondsOf([&] { sendKey(&editor, Qt::Key_5, QStringLiteral("5")); }));
    }
    run.firstMs = times.front();
    run.worstMs = *std::max_element(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    run.meanMs = sum / static_cast<double>(times.size());
    std::vector<double> painted;
    for (int i = 0; i < 21; ++i)
        painted.push_back(millisecondsOf([&] {
            sendKey(&editor, Qt::Key_6, QStringLiteral("6"));
            editor.grab();
        }));
    std::nth_element(painted.begin(), painted.begin() + 10, painted.end());
    run.withPaintMs = painted[10];
    run.since(before, size);
    return run;
}

// find() from the start for a word at the end of the text, with and without case, and after an
// edit (which first joins the edited text into one piece).
struct FindRun {
    double exactMs = 0;
    double caselessDigitsMs = 0;
    double caselessLettersMs = 0;
    double afterEditMs = 0;
};

FindRun measureFind(std::string text)
{
    text.replace(text.size() - 10, 6, "Needle");
    TextEditor editor;
    editor.resize(800, 600);
    editor.setText(std::move(text));
    FindRun run;
    auto timeFind = [&editor](const char* needle, bool caseSensitive) {
        editor.setCursorPosition(0);
        return millisecondsOf(
            [&] { editor.find(QString::fromLatin1(needle), false, caseSensitive); });
    };
    run.exactMs = timeFind("Needle", true);
    run.caselessDigitsMs = timeFind("12345678", false);
    run.caselessLettersMs = timeFind("NEEDLE", false);
    editor.setCursorPosition(editor.size() / 2);
    sendKey(&editor, Qt::Key_5, QStringLiteral("5"));
    run.afterEditMs = timeFind("Needle", true);
    return run;
}

// Replace All over a whole text: the time, how many, and the longest stretch between two calls
// of the tick that lets the window process its events.
struct ReplaceRun {
    double totalMs = 0;
    std::size_t count = 0;
    double longestGapMs = 0;
    double undoMs = 0;
};

ReplaceRun measureReplaceAll(std::string text)
{
    TextEditor editor;
    editor.resize(800, 600);
    editor.setText(std::move(text));
    ReplaceRun run;
    QElapsedTimer gap;
    gap.start();
    run.totalMs = millisecondsOf([&] {
        run.count = editor.replaceAll(QStringLiteral("Price"), QStringLiteral("Cost"), true, [&] {
            run.longestGapMs = std::max(run.longestGapMs, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
    });
    run.longestGapMs = std::max(run.longestGapMs, gap.nsecsElapsed() / 1e6);
    run.undoMs = millisecondsOf([&] { editor.undo(); });
    return run;
}

// setPlainText and drawing the first screen.
double measurePlain(std::size_t size)
{
    const QString text = QString::fromStdString(digitLine(size));
    QPlainTextEdit plain;
    plain.resize(800, 600);
    plain.show();
    return millisecondsOf([&] {
        plain.setPlainText(text);
        plain.grab();
    });
}

// The same in a child process; nullopt when it ran past the limit and was stopped.
std::optional<double> measurePlainInChild(std::size_t size)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--plain"), QString::number(size)});
    if (!child.waitForFinished(plainLimitMs)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    bool ok = false;
    const double ms = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}

// The memory held beside its limit: the text itself and at most a quarter more.
constexpr double memoryLimit = 1.25;
constexpr double keystrokeLimitMs = 5;

QString memoryFigure(double bytesPerByte, std::size_t grown)
{
    return QStringLiteral("%1 bytes per byte (%2; limit %3, %4 of it)")
        .arg(bytesPerByte, 0, 'f', 3)
        .arg(megabytes(grown))
        .arg(memoryLimit, 0, 'f', 2)
        .arg(QStringLiteral("%1%").arg(100 * bytesPerByte / memoryLimit, 0, 'f', 0));
}

QString ms(double value)
{
    return QStringLiteral("%1 ms").arg(value, 0, 'f', value < 10 ? 3 : 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == u"--plain") {
        std::printf("%f\n", measurePlain(args.at(2).toULongLong()));
        return 0;
    }

    struct Doc {
        QString name;
        std::size_t size;
        std::string (*make)(std::size_t);
    };
    const std::vector<Doc> docs{
        {QStringLiteral("one line"), 100'000, digitLine},
        {QStringLiteral("one line"), 1'000'000, digitLine},
        {QStringLiteral("one line"), 80'000'000, digitLine},
        {QStringLiteral("80-digit lines"), 80'000'000, digitLines},
        {QStringLiteral("one line, a tab every 8 bytes"), 80'000'000, tabbedLine},
        {QStringLiteral("prose lines, 1 MB ones among them"), 80'000'000, proseLines},
        {QStringLiteral("of CR LF only"), 80'000'000, breaksOnly},
        {QStringLiteral("of tabs only"), 80'000'000, tabsOnly}};
    auto painted = [&docs] {
        print(
            QStringLiteral("editor: a keystroke and a caret move in the middle of the screen, "
                           "painted: the pixels asked to be repainted (of the viewport's) and the "
                           "time from the key to the flushed window, medians of 41"));
        for (const QSize window : {QSize(1280, 1024), QSize(3840, 2160)}) {
            // The middle of the lines, the middle of the line, and the short prose lines
            // after the first line of a megabyte.
            for (const auto& [doc, at] :
                 {std::pair{docs[3], docs[3].size / 2}, std::pair{docs[2], docs[2].size / 2},
                  std::pair{docs[5], std::size_t(1'500'000)}}) {
                const PaintedRun run =
                    measurePainted([&made = doc] { return made.make(made.size); }, at, window);
                const double area =
                    static_cast<double>(run.viewport.width()) * run.viewport.height();
                print(
                    QStringLiteral("  %1x%2 window, %3 %4: keystroke %5 px (%6%) in %7, caret move "
                                   "%8 px (%9%) in %10")
                        .arg(window.width())
                        .arg(window.height())
                        .arg(megabytes(doc.size), doc.name)
                        .arg(run.keyPixels, 0, 'f', 0)
                        .arg(100 * run.keyPixels / area, 0, 'f', 1)
                        .arg(ms(run.keyMs))
                        .arg(run.movePixels, 0, 'f', 0)
                        .arg(100 * run.movePixels / area, 0, 'f', 2)
                        .arg(ms(run.moveMs)));
            }
        }
    };
    if (args.size() == 2 && args.at(1) == u"--painted") {
        painted();
        return 0;
    }
    if (args.size() == 2 && args.at(1) == u"--charsets") {
        measureCharsets();
        return 0;
    }
    if (args.size() == 2 && args.at(1) == u"--desktop") {
        measureFindAsYouType();
        measureLineNumbers();
        return 0;
    }
    print(QStringLiteral("editor: setText + first screen, Ctrl+End + screen, scroll bar to the "
                         "middle + screen, memory held (RSS growth / text size)"));
    // A first run warms up what any first screen sets up once (glyph caches, paint buffers).
    static_cast<void>(measureEditor([] { return digitLine(100'000); }));
    std::vector<double> firstScreen;
    for (const Doc& doc : docs) {
        // Small texts take a few milliseconds, where one run is mostly noise: the median of five,
        // and of three for the large ones.
        std::vector<EditorRun> runs;
        for (int i = doc.size < 10'000'000 ? 5 : 3; i > 0; --i)
            runs.push_back(measureEditor([&doc] { return doc.make(doc.size); }));
        const EditorRun run = median(runs);
        firstScreen.push_back(run.firstScreenMs);
        // Below some megabytes the heap's own reuse and growth hide what the text takes.
        const QString memory = doc.size < 10'000'000
                                   ? QStringLiteral("memory too small to measure by RSS")
                                   : memoryFigure(run.bytesPerByte, run.grownBytes);
        print(QStringLiteral("  %1 %2: first screen %3, to the end %4, to the middle %5, %6")
                  .arg(megabytes(doc.size), doc.name, ms(run.firstScreenMs), ms(run.scrollToEndMs),
                       ms(run.dragToMiddleMs), memory));
    }

    print(QStringLiteral("editor: keystrokes in the middle, 200 of them a screen apart (limit "
                         "%1 ms each)")
              .arg(keystrokeLimitMs));
    for (const Doc& doc : {docs[2], docs[3], docs[4], docs[5], docs[6], docs[7]}) {
        const KeystrokeRun run = measureKeystrokes([&doc] { return doc.make(doc.size); });
        print(QStringLiteral("  %1 %2: first %3, mean %4, worst %5 (%6 times under the limit), "
                             "with repaint (median) %7, after typing %8")
                  .arg(megabytes(doc.size), doc.name, ms(run.firstMs), ms(run.meanMs),
                       ms(run.worstMs))
                  .arg(keystrokeLimitMs / run.worstMs, 0, 'f', 0)
                  .arg(ms(run.withPaintMs), memoryFigure(run.bytesPerByte, run.grownBytes)));
    }

    painted();

    print(QStringLiteral("editor: find from the start, the match 10 bytes before the end"));
    {
        const FindRun run = measureFind(digitLine(80'000'000));
        print(QStringLiteral("  80 MB one line: exact %1, ignoring case (digits) %2, ignoring "
                             "case (letters) %3, exact after an edit %4")
                  .arg(ms(run.exactMs), ms(run.caselessDigitsMs), ms(run.caselessLettersMs),
                       ms(run.afterEditMs)));
    }

    print(QStringLiteral("editor: Replace All of \"Price\" by \"Cost\""));
    {
        const ReplaceRun run = measureReplaceAll(proseLines(80'000'000));
        print(QStringLiteral("  80 MB prose lines: %1 replaced in %2, longest stretch without "
                             "events %3, undo %4")
                  .arg(run.count)
                  .arg(ms(run.totalMs), ms(run.longestGapMs), ms(run.undoMs)));
    }

    print(QStringLiteral("QPlainTextEdit: setPlainText + first screen, same lines, same run"));
    for (std::size_t i = 0; i < 2; ++i) {
        const auto plain = measurePlainInChild(docs[i].size);
        if (plain)
            print(QStringLiteral("  %1 one line: %2; editor %3, %4 times faster")
                      .arg(megabytes(docs[i].size), ms(*plain), ms(firstScreen[i]))
                      .arg(*plain / firstScreen[i], 0, 'f', 0));
        else
            print(QStringLiteral("  %1 one line: stopped after %2 s; editor %3, more than %4 "
                                 "times faster")
                      .arg(megabytes(docs[i].size))
                      .arg(plainLimitMs / 1000)
                      .arg(ms(firstScreen[i]))
                      .arg(plainLimitMs / firstScreen[i], 0, 'f', 0));
    }
    return 0;
}
