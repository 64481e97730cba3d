/*
 * Times two things a person feels in an 80 MB document and prints the figures: searching while
 * typing beside a plain Find, and scrolling with and without line numbers. Each measure function
 * builds its documents in turn, shows one in a TextEditor and hands that editor to a helper that
 * acts under a clock. Event filters tell the helpers when something was handled or painted, and
 * pass the events on. Both sides of a comparison use the same editor and text, so their ratio can
 * be read on its own.
 */
#include "BenchDesktop.h"

#include "BenchSupport.h"
#include "FindAsYouType.h"
#include "TextEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace kelvane::bench {

namespace {

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    // Flushed line by line, so a result shows once it is measured, even when the output goes to a
    // pipe.
    std::fflush(stdout);
}

QString ms(double value)
{
    // Three decimals below one millisecond, else one: 0.25 gives "0.250 ms" and 12.34 gives "12.3
    // ms".
    return QStringLiteral("%1 ms").arg(value, 0, 'f', value < 1 ? 3 : 1);
}

// Neither the digits nor the words of wordLines() contain it, so the planted one is the only match
// and a search from the start crosses nearly the whole text.
const char* const needle = "Zebrafinch";

// Puts `needle` into `text` 10 bytes before its end, a word of its own.
std::string withNeedle(std::string text)
{
    const std::string word = std::string(" ") + needle + " ";
    // Overwrites instead of inserting, so the size stays the same. With its blanks the word is 12
    // bytes: in 80,000,000 bytes it starts at 79,999,978. Under 22 bytes of text the unsigned
    // subtraction would wrap.
    text.replace(text.size() - 10 - word.size(), word.size(), word);
    return text;
}

// `size` bytes of lines of words of `lineBytes` bytes each (LF): 80 MB of 40-byte lines are
// two million lines.
std::string wordLines(std::size_t size, std::size_t lineBytes)
{
    static const char* const words[] = {"the",   "Price", "of",     "a",       "letter",
                                        "is",    "eight", "digits", "per",     "character,",
                                        "which", "makes", "every",  "message", "long."};
    std::string text;
    text.reserve(size + 64);
    std::string line;
    for (std::size_t word = 0; text.size() < size; ++word) {
        // 7 and 15 share no factor, so 15 words in a row use each entry once; word / 15 then
        // shifts the next round by one entry.
        const std::string next = words[(word * 7 + word / 15) % std::size(words)];
        // Leaves room for the word, its blank and the line feed. With 40 the collected words stay
        // within 39 bytes, so the resize only pads and each finished line is exactly 40 bytes.
        // `lineBytes` has to exceed 11, the longest word and its blank.
        if (line.size() + next.size() + 1 >= lineBytes) {
            line.resize(lineBytes - 1, ' ');
            text += line + '\n';
            line.clear();
        }
        line += next + ' ';
    }
    text.resize(size);
    return text;
}

// The longest the window's events waited while `until` was false, `work` run first: the
// longest gap between two events handled.
struct Waited {
    double totalMs = 0;
    double startMs = 0; // `work` itself, as the key's handler
    double longestGapMs = 0;
};

// Installed on the application, it sees events before their receivers do and keeps the longest
// time between two of them. The clock has to be started before events arrive.
class GapWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent*) override
    {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        return false;
    }
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

struct FindFigures {
    double findMs = 0;
    Waited typed;
};

FindFigures measureFind(TextEditor& editor, TextEditor::FindOptions options)
{
    FindFigures figures;
    // Each from a window with nothing left to do until the match is painted, as the person
    // sees it.
    const auto settle = [&] {
        editor.setCursorPosition(0);
        QCoreApplication::processEvents();
    };
    settle();
    figures.findMs = millisecondsOf([&] {
        editor.find(QString::fromLatin1(needle), false, options);
        QCoreApplication::processEvents();
    });

    // The caret goes back to the start, so that both searches cover the same stretch of text.
    settle();
    FindAsYouType search(editor);
    bool found = false;
    // Connected before search() is called, so a match reported within that call counts too.
    QObject::connect(&search, &FindAsYouType::found, [&] { found = true; });
    GapWatch gaps;
    qApp->installEventFilter(&gaps);
    gaps.clock.start();
    search.search(QString::fromLatin1(needle), options);
    figures.typed.startMs = double(gaps.clock.nsecsElapsed()) / 1e6;
    // The time of search() itself is reported as startMs, so the next gap is counted from here.
    gaps.last = gaps.clock.nsecsElapsed();
    // Sleeps until events come instead of spinning, and ends on a match or when the search is over
    // without one.
    while (!found && search.isSearching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // One more pass to paint the match, as the timed Find above has.
    QCoreApplication::processEvents();
    figures.typed.totalMs = double(gaps.clock.nsecsElapsed()) / 1e6;
    figures.typed.longestGapMs = double(gaps.longest) / 1e6;
    qApp->removeEventFilter(&gaps);
    if (!found)
        print(QStringLiteral("  (not found)"));
    return figures;
}

// Counts the paints of a widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget* widget)
    {
        // Without a widget the count stays zero; findChild() gives null when there is no gutter.
        if (widget)
            widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

void settle()
{
    // Handling one event may queue others, such as a paint, hence several passes. None of them
    // waits for new events.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// `move` and the window's events until the text (and the gutter, when it shows) is painted.
double paintedMs(TextEditor& editor, const std::function<void()>& move)
{
    Paints text(editor.viewport());
    QWidget* gutter = editor.findChild<QWidget*>(QStringLiteral("lineNumbers"));
    Paints numbers(gutter);
    const double taken = millisecondsOf([&] {
        move();
        // The filter counts a paint before the widget handles it, but processEvents() returns only
        // after the painting, so the time includes it. The limit of ten passes ends the loop when
        // a move paints nothing.
        for (int i = 0; i < 10 && (text.count == 0 || (gutter && numbers.count == 0)); ++i)
            QCoreApplication::processEvents();
    });
    // Outside the clock: what this move left queued must not be charged to the next one.
    settle();
    return taken;
}

struct ScrollFigures {
    double screenMs = 0;
    double endMs = 0;
    double middleMs = 0;
};

// A screen at a time from the top (the median of 200), then to the end and to the middle.
ScrollFigures measureScroll(TextEditor& editor)
{
    QScrollBar* bar = editor.verticalScrollBar();
    // The same editor is measured twice, so each run has to begin at the top wherever the last one
    // ended.
    bar->setValue(0);
    settle();
    std::vector<double> screens;
    screens.reserve(200);
    for (int i = 0; i < 200; ++i)
        screens.push_back(
            paintedMs(editor, [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }));
    // Puts the value of sorted place 100 there, the upper of the two middle ones of 200, without
    // sorting the rest.
    std::nth_element(screens.begin(), screens.begin() + 100, screens.end());
    ScrollFigures figures;
    figures.screenMs = screens[100];
    figures.endMs = paintedMs(editor, [bar] { bar->setValue(bar->maximum()); });
    figures.middleMs = paintedMs(editor, [bar] { bar->setValue(bar->maximum() / 2); });
    return figures;
}

} // namespace

void measureFindAsYouType()
{
    print(QStringLiteral("find as you type: \"%1\" 10 bytes before the end, from the start, "
                         "UTF-8; Find from the caret beside it, same run")
              .arg(QString::fromLatin1(needle)));
    // Functions instead of texts: each document is made when its turn comes, so the loop does not
    // hold both at once.
    const struct {
        const char* name;
        std::string (*make)();
    } docs[] = {
        {"80 MB, 2,000,000 lines of words", [] { return withNeedle(wordLines(80'000'000, 40)); }},
        {"80 MB, one line of digits", [] { return withNeedle(digitLine(80'000'000)); }}};
    for (const auto& doc : docs) {
        TextEditor editor;
        editor.resize(800, 600);
        editor.setCharset(Charset::Utf8);
        editor.setText(doc.make());
        editor.show();
        // Paints once before the timing, which keeps the cost of the first screen out of the
        // figures.
        editor.grab();
        for (const bool caseSensitive : {true, false}) {
            const FindFigures f = measureFind(editor, {caseSensitive, false});
            const FindFigures whole = measureFind(editor, {caseSensitive, true});
            // Chained arg() calls fill the lowest markers left: %1 to %4, then %5, then %6 to %9.
            // With 120 ms as typed and 80 ms for Find, %5 reads 1.50.
            print(QStringLiteral("  %1, %2: Find %3; as typed %4 to the match (%5 x Find), the "
                                 "key's own %6, longest wait for events %7; whole words: Find "
                                 "%8, as typed %9")
                      .arg(QString::fromLatin1(doc.name),
                           caseSensitive ? QStringLiteral("matching case")
                                         : QStringLiteral("ignoring case"),
                           ms(f.findMs), ms(f.typed.totalMs))
                      .arg(f.typed.totalMs / f.findMs, 0, 'f', 2)
                      .arg(ms(f.typed.startMs), ms(f.typed.longestGapMs), ms(whole.findMs),
                           ms(whole.typed.totalMs)));
        }
    }
}

void measureLineNumbers()
{
    print(QStringLiteral("line numbers: a screen down from the top (the median of 200), to the "
                         "end, to the middle, each until painted; without and with the gutter, "
                         "same run, 800 x 600"));
    const struct {
        const char* name;
        std::string (*make)();
    } docs[] = {{"80 MB, 2,000,000 lines of words", [] { return wordLines(80'000'000, 40); }},
                {"80 MB, one line of digits", [] { return digitLine(80'000'000); }}};
    for (const auto& doc : docs) {
        TextEditor editor;
        editor.resize(800, 600);
        editor.setText(doc.make());
        editor.show();
        settle();
        // Has to come before the gutter is switched on. With 2 ms a screen here and 3 ms
        // afterwards, the ratio reads 1.50.
        const ScrollFigures without = measureScroll(editor);
        editor.setLineNumbersShown(true);
        settle();
        const ScrollFigures with = measureScroll(editor);
        print(QStringLiteral("  %1: a screen %2 / %3 (%4 x), to the end %5 / %6, to the middle "
                             "%7 / %8")
                  .arg(QString::fromLatin1(doc.name), ms(without.screenMs), ms(with.screenMs))
                  .arg(with.screenMs / without.screenMs, 0, 'f', 2)
                  .arg(ms(without.endMs), ms(with.endMs), ms(without.middleMs), ms(with.middleMs)));
    }
}

} // namespace kelvane::bench
