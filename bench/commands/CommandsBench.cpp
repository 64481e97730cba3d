// Encrypt, Decrypt and Scramble of large documents through their dialogs, as a user runs them:
// from the click on the dialog's button to the result painted in the editor. Besides the time,
// every run records the longest stretch in which the window could not repaint: between two
// event pumps, and between two paints of any window. The engine's own transforms on the same
// texts run beside them, so the window's share shows as a ratio.
//
// Targets: each command under 1.5 s, the longest gap under 100 ms.

#include "adecrypt.h"
#include "aencrypt.h"
#include "DocumentSurface.h"
#include "lblEncDec.h"
#include "PasswordBox.h"
#include "RandomSource.h"
#include "scramble.h"
#include "ScrambleRules.h"
#include "TextEditor.h"
#include "Toolkit.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace kelvane;

namespace {

constexpr std::size_t encryptSize = 10'000'000;
constexpr std::size_t scrambleSize = 80'000'000;
// Plain ASCII, so the QString typed into the dialogs and the bytes given to the engine stand for
// the same password.
const char* const password = "bench password";

/// The main window as far as the dialogs reach it, shown so that it really paints.
class BenchSurface final : public DocumentSurface {
public:
    BenchSurface() : editor_(new TextEditor(&window_))
    {
        window_.resize(800, 600);
        editor_->resize(800, 600);
        window_.show();
    }
    TextEditor& editor() override { return *editor_; }
    std::string& scratch() override { return scratch_; }
    lblEncDec& progressWindow() override { return progress_; }
    void setBusy(bool busy) override { editor_->setReadOnly(busy); }
    QWidget* window() override { return &window_; }

private:
    // Declared before editor_, which is built as its child, and owns it: the window deletes the
    // editor, so no other code may.
    QWidget window_;
    TextEditor* editor_;
    std::string scratch_;
    lblEncDec progress_;
};

/// Forwards to the Qt toolkit and notes when events were pumped and when anything painted.
class GapRecorder final : public Toolkit, public QObject {
public:
    // The toolkit in use is fetched before this one is installed; the other way round, qt_ would
    // refer to the recorder itself and each forwarded call would recurse without end.
    GapRecorder() : qt_(Toolkit::instance())
    {
        Toolkit::install(this);
        // A filter on the application object sees the events of every widget in the main thread,
        // so a paint of the progress window counts as well as one of the editor.
        qApp->installEventFilter(this);
    }
    ~GapRecorder() override
    {
        qApp->removeEventFilter(this);
        Toolkit::install(nullptr);
    }

    void start()
    {
        // Marks that arrived after the last stop() are dropped here, since the clock goes on
        // running between measured runs.
        pumps_.clear();
        paints_.clear();
        clock_.start();
    }
    /// Ends the measured run; the time in seconds.
    double stop()
    {
        // The end is kept for longestGap(), so stop() must come before the gaps are read.
        end_ = clock_.nsecsElapsed();
        return double(end_) / 1e9;
    }
    double longestPumpGapMs() const { return longestGap(pumps_); }
    double longestPaintGapMs() const { return longestGap(paints_); }

    Button message(QWidget* parent, const MessageRequest& request) override
    {
        return qt_.message(parent, request);
    }
    std::optional<QString> openFileName(QWidget* parent, const FileRequest& request) override
    {
        return qt_.openFileName(parent, request);
    }
    std::optional<QString> saveFileName(QWidget* parent, const FileRequest& request) override
    {
        return qt_.saveFileName(parent, request);
    }
    bool openInViewer(const QString& path) override { return qt_.openInViewer(path); }
    void processEvents() override
    {
        // The clock is invalid until the first start(), so pumps during set-up leave no mark. The
        // mark is taken before the events are handled and thus shows when the window got its turn.
        if (clock_.isValid())
            pumps_.push_back(clock_.nsecsElapsed());
        qt_.processEvents();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && clock_.isValid())
            paints_.push_back(clock_.nsecsElapsed());
        // False lets the event go on to its receiver; true would swallow the paint.
        return false;
    }

private:
    // The longest stretch without a mark, counting those from the start to the first mark and from
    // the last mark to the end. Marks at 20 and 90 ms in a run of 120 ms leave gaps of 20, 70 and
    // 30, so the result is 70. Without marks it is the whole run.
    double longestGap(const std::vector<qint64>& marks) const
    {
        qint64 previous = 0;
        qint64 longest = 0;
        for (qint64 mark : marks) {
            longest = std::max(longest, mark - previous);
            previous = mark;
        }
        longest = std::max(longest, end_ - previous);
        return double(longest) / 1e6;
    }

    Toolkit& qt_;
    QElapsedTimer clock_;
    qint64 end_ = 0;
    std::vector<qint64> pumps_;
    std::vector<qint64> paints_;
};

/// A letter-like text of `size` bytes: words, blanks, CR LF line ends and a few 8-bit codes.
std::string sampleText(std::size_t size)
{
    const std::string line =
        "Dear reader, the quick brown fox jumps over the lazy dog \xe9\xfc 0123.\r\n";
    std::string text;
    text.reserve(size);
    // The last line is cut short where needed, so the text has exactly the size asked for.
    while (text.size() < size)
        text.append(line, 0, std::min(line.size(), size - text.size()));
    return text;
}

void setDocument(BenchSurface& surface, std::string text)
{
    surface.editor().setText(std::move(text));
    surface.editor().clearUndoHistory();
    // Pumped directly rather than through the toolkit, and before the clock starts, so that
    // repainting the new document is not charged to the command.
    QCoreApplication::processEvents();
}

/// Clicks `button` and waits until the result has been painted; records time and gaps.
void measureClick(benchmark::State& state, GapRecorder& gaps, QPushButton* button)
{
    // Only what happens from here to stop() is timed; the command has to finish inside click() for
    // its whole run to be covered.
    gaps.start();
    button->click();
    // Goes through the recorder, so the stretch from the command's last pump to this one counts as
    // a gap too.
    gaps.processEvents(); // paints the result
    state.SetIterationTime(gaps.stop());
    // A counter starts at 0 and keeps the larger value, so after three iterations it shows the
    // worst gap of them all, not an average.
    state.counters["pump_gap_ms"] =
        std::max(double(state.counters["pump_gap_ms"]), gaps.longestPumpGapMs());
    state.counters["paint_gap_ms"] =
        std::max(double(state.counters["paint_gap_ms"]), gaps.longestPaintGapMs());
}

void BM_Encrypt(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    BenchSurface surface;
    // Lives shorter than the surface but longer than the dialog, so it is still installed while
    // the dialog is destroyed.
    GapRecorder gaps;
    aencrypt dialog(surface);
    dialog.Text1->setText(QString::fromLatin1(password));
    dialog.Text3->setText(QString::fromLatin1(password));
    dialog.encs.at(1)->setChecked(true);
    dialog.Check1->setChecked(packed);
    const std::string plain = sampleText(encryptSize);
    for (auto _ : state) {
        setDocument(surface, plain);
        dialog.show();
        measureClick(state, gaps, dialog.Command1);
    }
    // Checked once after the loop, outside the timed part: the cipher text must be longer than the
    // plain text, or the command did not do its work.
    if (surface.editor().size() <= plain.size())
        state.SkipWithError("the document was not encrypted");
    state.SetBytesProcessed(int64_t(state.iterations() * plain.size()));
}

void BM_Decrypt(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    BenchSurface surface;
    GapRecorder gaps;
    adecrypt dialog(surface);
    // Password, option and packing have to agree with the arguments of encrypt_text below, or the
    // final comparison with the plain text fails.
    dialog.Text1->setText(QString::fromLatin1(password));
    dialog.encs.at(6)->setChecked(true);
    dialog.Check1->setChecked(packed);
    const std::string plain = sampleText(encryptSize);
    SystemRandom random;
    // Made once before the loop, so every iteration decrypts the same bytes and the encryption is
    // not timed.
    const std::string cipher =
        Vornalenc::encrypt_text(plain, key_sizes.back(), password, "", packed, random);
    for (auto _ : state) {
        setDocument(surface, cipher);
        dialog.show();
        measureClick(state, gaps, dialog.Command1);
    }
    if (surface.editor().text() != plain)
        state.SkipWithError("the document was not restored");
    // Counted in plain bytes, as in BM_Encrypt, so the throughput of both directions can be
    // compared.
    state.SetBytesProcessed(int64_t(state.iterations() * plain.size()));
}

void BM_Scramble(benchmark::State& state)
{
    const int option = int(state.range(0));
    BenchSurface surface;
    GapRecorder gaps;
    scramble dialog(surface);
    dialog.Option1.at(option)->setChecked(true);
    const std::string plain = sampleText(scrambleSize);
    for (auto _ : state) {
        setDocument(surface, plain);
        dialog.show();
        measureClick(state, gaps, dialog.Command1);
    }
    // Scrambling rearranges the bytes and must keep their number.
    if (surface.editor().size() != plain.size())
        state.SkipWithError("the document changed its length");
    state.SetBytesProcessed(int64_t(state.iterations() * plain.size()));
}

// The engine alone on the same texts: what the window adds is the difference.
void BM_EngineEncrypt(benchmark::State& state)
{
    const std::string plain = sampleText(encryptSize);
    SystemRandom random;
    // The loop body holds nothing but the transform, so the library's own timing serves here.
    // DoNotOptimize keeps the compiler from dropping a result that nobody reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(Vornalenc::encrypt_text(plain, key_sizes.back(), password, "",
                                                         state.range(0) != 0, random));
    state.SetBytesProcessed(int64_t(state.iterations() * plain.size()));
}

void BM_EngineDecrypt(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    const std::string plain = sampleText(encryptSize);
    SystemRandom random;
    const std::string cipher =
        Vornalenc::encrypt_text(plain, key_sizes.back(), password, "", packed, random);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Vornaldec::decrypt_text(cipher, key_sizes.back(), password, "", packed));
    state.SetBytesProcessed(int64_t(state.iterations() * plain.size()));
}

void BM_EngineScramble(benchmark::State& state)
{
    const std::string plain = sampleText(scrambleSize);
    for (auto _ : state) {
        // The registered range is 1 to 3, so the default case stands for option 3.
        switch (state.range(0)) {
        case 1:
            benchmark::DoNotOptimize(reverse_all(plain));
            break;
        case 2:
            benchmark::DoNotOptimize(reverse_halves(plain));
            break;
        default:
            benchmark::DoNotOptimize(swap_pairs(plain));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * plain.size()));
}

} // namespace

// Manual time makes the report use what measureClick() sets; otherwise loading the document and
// showing the dialog would count too.
BENCHMARK(BM_Encrypt)
    ->ArgName("packed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineEncrypt)
    ->ArgName("packed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decrypt)
    ->ArgName("packed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineDecrypt)
    ->ArgName("packed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scramble)
    ->ArgName("option")
    ->DenseRange(1, 3)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineScramble)
    ->ArgName("option")
    ->DenseRange(1, 3)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform when constructed. A platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before the benchmarks run, because they create widgets and GapRecorder uses qApp.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
