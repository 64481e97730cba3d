// The window's Open and Save of a large file against the machine's own file speed, measured in
// one run on the same file system: Open beside `cat FILE > /dev/null` of the same cached file,
// Save (the atomic replace, and in place for a file with a second hard link) beside `cp` and
// `sync` of the same bytes (sync of the copy). Also the longest wait between two turns of the
// window's events while the file is read or written, whether the progress window showed, and the
// memory the open document holds. Prints each figure with its limit and the ratio.
//
//     FilesBench FOLDER [MEGABYTES]      (offscreen: QT_QPA_PLATFORM=offscreen)

#include "DocumentFile.h"
#include "FileCommands.h"
#include "Form1.h"
#include "lblEncDec.h"
#include "LoadSupport.h"
#include "ProcessMemory.h"
#include "TextEditor.h"
#include "Timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace kelvane;

namespace {

// The load toolkit that also keeps the longest time between two turns of the events.
class BenchToolkit final : public LoadToolkit {
public:
    qint64 longestGapMs = 0;
    QElapsedTimer sinceEvents;

    qint64 firstEventsMs = -1; // from the start of the command
    qint64 lastGapMs = 0;      // from the last turn of events to the end of the command
    QElapsedTimer sinceStart;

    void startWatching()
    {
        longestGapMs = 0;
        firstEventsMs = -1;
        sinceEvents.start();
        sinceStart.start();
    }
    qint64 stopWatching()
    {
        lastGapMs = sinceEvents.elapsed();
        longestGapMs = std::max(longestGapMs, lastGapMs);
        std::printf("  events first after %lld ms, last %lld ms before the end, longest gap "
                    "%lld ms\n",
                    static_cast<long long>(firstEventsMs), static_cast<long long>(lastGapMs),
                    static_cast<long long>(longestGapMs));
        return longestGapMs;
    }

    void processEvents() override
    {
        longestGapMs = std::max(longestGapMs, sinceEvents.elapsed());
        if (firstEventsMs < 0)
            firstEventsMs = sinceStart.elapsed();
        QCoreApplication::processEvents();
        sinceEvents.restart();
    }
};

double shell(const std::string& command)
{
    const bench::Stopwatch clock;
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
    return clock.seconds();
}

double residentMb()
{
    return double(bench::residentBytes()) / 1048576.0;
}

std::string quoted(const QString& path)
{
    return "'" + QFile::encodeName(path).toStdString() + "'";
}

void row(const char* what, double value, double limit, const char* unit)
{
    std::printf("| %-44s | %9.3f %-4s | %9.3f %-4s | %5.2f |\n", what, value, unit, limit, unit,
                value / limit);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: FilesBench FOLDER [MEGABYTES]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const qint64 size = (argc > 2 ? std::atoll(argv[2]) : 1000) * 1000 * 1000;
    const QString plain = folder + QStringLiteral("/files-bench.txt");
    const QString copy = folder + QStringLiteral("/files-bench-cp.txt");
    const QString saved = folder + QStringLiteral("/files-bench-saved.txt");
    const QString link = folder + QStringLiteral("/files-bench-link.txt");
    writeSample(plain, size, 8 << 20);
    shell("sync");

    BenchToolkit toolkit;
    Form1 form;
    form.resize(800, 600);
    form.show();
    QCoreApplication::processEvents();
    const double before = residentMb();

    // cat twice: the first fills the page cache, the second is the figure.
    shell("cat " + quoted(plain) + " >/dev/null");
    const double cat = shell("cat " + quoted(plain) + " >/dev/null");

    // The reading alone, into a string as Open reads: the part of Open that is the file's.
    // Twice: the first large allocation of a process may wait for the system to gather huge
    // pages.
    bench::Stopwatch clock;
    double readFirst = 0;
    double readOnly = 0;
    for (double* figure : {&readFirst, &readOnly}) {
        std::string content;
        clock.restart();
        const bool read = DocumentFile::read(form, plain, content).ok;
        *figure = clock.seconds();
        if (!read || content.size() != std::size_t(size))
            return std::fprintf(stderr, "the file was not read\n"), 1;
    }
    const double catAgain = shell("cat " + quoted(plain) + " >/dev/null");

    toolkit.files = {plain};
    toolkit.startWatching();
    clock.restart();
    form.fileCommands().openFile_Click();
    const double open = clock.seconds();
    const qint64 openGap = toolkit.stopWatching();
    const bool openProgress = form.progressWindow().text() == QStringLiteral("Opening........");
    QCoreApplication::processEvents();
    const double after = residentMb();
    if (form.Text1->size() != std::size_t(size))
        return std::fprintf(stderr, "the document did not open\n"), 1;

    // sync of the copy itself (fsync), as Save flushes its own file: a plain sync would also
    // wait for every other program's writes on a shared machine.
    const double cpSync =
        shell("cp " + quoted(plain) + " " + quoted(copy) + " && sync " + quoted(copy));
    QFile::remove(copy);
    shell("sync");

    toolkit.files = {saved};
    toolkit.startWatching();
    clock.restart();
    const bool savedAs = form.fileCommands().saveas_Click();
    const double save = clock.seconds();
    const qint64 saveGap = toolkit.stopWatching();
    shell("sync");

    // What the kernel's own buffered writes of the same bytes from memory take (cp copies in
    // the kernel with copy_file_range and never crosses from a program's memory).
    double plainWrite = 0;
    {
        const QByteArray name = QFile::encodeName(copy);
        const std::string_view text = form.Text1->textView();
        bench::Stopwatch writing;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (std::size_t at = 0; fd >= 0 && at < text.size(); at += std::size_t(8) << 20)
            if (::write(fd, text.data() + at, std::min(std::size_t(8) << 20, text.size() - at)) < 0)
                break;
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        plainWrite = writing.seconds();
        QFile::remove(copy);
        shell("sync");
    }

    // A second hard link makes Save write in place, after a backup of the old content.
    ::link(QFile::encodeName(saved).constData(), QFile::encodeName(link).constData());
    const double cpSync2 =
        shell("cp " + quoted(plain) + " " + quoted(copy) + " && sync " + quoted(copy));
    QFile::remove(copy);
    shell("sync");
    // The file in the cache, as a file that was opened and edited is (Save As wrote it past
    // the cache).
    shell("cat " + quoted(saved) + " >/dev/null");
    toolkit.startWatching();
    clock.restart();
    const bool savedInPlace = form.fileCommands().saveFile_Click();
    const double inPlace = clock.seconds();
    const qint64 inPlaceGap = toolkit.stopWatching();
    const bool same = savedAs && savedInPlace && QFile(link).size() == size;

    std::printf("document %lld bytes; cat %.3f s, cp + sync %.3f s and %.3f s\n\n",
                static_cast<long long>(size), cat, cpSync, cpSync2);
    std::printf("| %-44s | %-14s | %-14s | ratio |\n|---|---|---|---|\n", "figure", "measured",
                "limit");
    row("reading, first in the process / cat FILE", readFirst, 1.5 * cat, "s");
    row("reading (DocumentFile::read) / cat FILE", readOnly, 1.5 * cat, "s");
    row("Open, the editor's part included / cat FILE", open, 1.5 * catAgain, "s");
    row("Save As (atomic) / cp + sync", save, 1.5 * cpSync, "s");
    row("Save in place (2 links) / cp + sync", inPlace, 1.5 * cpSync2, "s");
    row("Save As / write() of the same bytes + fsync", save, 1.5 * plainWrite, "s");
    row("Save in place / write() + fsync", inPlace, 1.5 * plainWrite, "s");
    row("longest wait for events, Open", double(openGap), 100, "ms");
    row("longest wait for events, Save As", double(saveGap), 100, "ms");
    row("longest wait for events, Save in place", double(inPlaceGap), 100, "ms");
    const double documentMb = double(size) / (1 << 20);
    row("resident after Open less before (MiB)", after - before, 1.1 * documentMb + 30, "MiB");
    row("resident after Open, whole process (MiB)", after, 1.1 * documentMb + 30, "MiB");
    std::printf("\nprogress window during Open: %s; messages: %d; saved files whole: %s\n",
                openProgress ? "shown" : "not shown", toolkit.messages, same ? "yes" : "NO");
    for (const QString& f : {plain, saved, link})
        QFile::remove(f);
    return same && toolkit.messages == 0 ? 0 : 1;
}
