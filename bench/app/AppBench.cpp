// How long the window takes to show, to open an 80 MB document (one line of digits, as an
// encrypted text is) to its first screen and to save it, and how much memory it holds per
// byte of document meanwhile. Prints each figure with its ratio to the target.
//     AppBench [MEGABYTES]               (offscreen: QT_QPA_PLATFORM=offscreen)

#include "FileCommands.h"
#include "Form1.h"
#include "ProcessMemory.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"
#include "Timing.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string>

using namespace kelvane;

namespace {

// Waits until `widget` paints, or a generous time has passed.
class PaintWaiter : public QObject {
public:
    explicit PaintWaiter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintWaiter() override { widget_->removeEventFilter(this); }
    bool wait()
    {
        if (painted_)
            return true;
        QTimer::singleShot(30000, &loop_, &QEventLoop::quit);
        loop_.exec();
        return painted_;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // Let the paint finish before the clock is read.
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
        }
        return false;
    }

private:
    QWidget* widget_;
    QEventLoop loop_;
    bool painted_ = false;
};

bool writeDigits(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray piece(1 << 20, '0');
    for (int i = 0; i < piece.size(); ++i)
        piece[i] = char('0' + (i * 7 + i / 13) % 10);
    for (qint64 done = 0; done < size; done += piece.size())
        if (file.write(piece.constData(), qMin<qint64>(piece.size(), size - done)) < 0)
            return false;
    return true;
}

void report(const char* what, double value, const char* unit, double target)
{
    std::printf("%-34s %10.3f %-6s target %-8.3g ratio %.3f\n", what, value, unit, target,
                value / target);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 80;
    const qint64 size = megabytes * 1000 * 1000;

    bench::Stopwatch clock;
    Form1 form;
    {
        PaintWaiter painted(form.Text1->viewport());
        form.show();
        if (!painted.wait())
            return std::fprintf(stderr, "the window never painted\n"), 1;
    }
    const double start = clock.seconds();

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("digits.txt"));
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    if (!writeDigits(source, size))
        return std::fprintf(stderr, "cannot write %s\n", qPrintable(source)), 1;

    test::ScriptedToolkit toolkit;
    toolkit.chooseFile(source).chooseFile(copy);
    QCoreApplication::processEvents();
    const long baseline = long(bench::residentBytes() / 1024);
    bench::resetPeakResident();

    clock.restart();
    {
        PaintWaiter painted(form.Text1->viewport());
        form.fileCommands().openFile_Click();
        if (form.Text1->size() != std::size_t(size) || !painted.wait())
            return std::fprintf(stderr, "the document did not open\n"), 1;
    }
    const double open = clock.seconds();

    clock.restart();
    if (!form.fileCommands().saveas_Click() || QFile(copy).size() != size)
        return std::fprintf(stderr, "the document was not saved\n"), 1;
    const double save = clock.seconds();
    const long peak = long(bench::peakResidentBytes() / 1024);

    std::printf("document %lld bytes, one line of digits\n", static_cast<long long>(size));
    report("start to first painted window", start, "s", 0.3);
    report("open to first screen", open, "s", 1.0);
    report("save", save, "s", 1.0);
    report("peak memory per byte of document", (peak - baseline) * 1024.0 / double(size), "B/B",
           3.0);
    std::printf("(peak %ld kB over %ld kB before opening)\n", peak, baseline);
    return 0;
}
