// The window under load: Form1 holding a large document through Open, Encrypt (packed,
// Vornal 2048 bit), Save As, Open of the cipher text and Decrypt, each through the commands and
// dialogs a user would use. Prints the time, the process's memory and the document size after
// each step, and fails unless the document ends byte-identical to the file it started from.
//
//     LoadBench FOLDER SIZE_MB

#include "adecrypt.h"
#include "aencrypt.h"
#include "FileCommands.h"
#include "Form1.h"
#include "KeySizes.h"
#include "LoadSupport.h"
#include "PasswordBox.h"
#include "ProcessMemory.h"
#include "TextEditor.h"
#include "Timing.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

using namespace kelvane;

namespace {

double residentMb()
{
    return double(bench::residentBytes()) / 1e6;
}

// One step's figures. `limited`: the step is a command whose peak is held to the memory before
// it (which holds the previous document, kept for Undo) plus the result plus 64 MB.
struct Step {
    bench::Stopwatch clock;
    double before = 0;

    void start()
    {
        before = residentMb();
        bench::resetPeakResident();
        clock.restart();
    }
    void report(const char* name, const Form1& form, bool limited = false)
    {
        const double seconds = clock.seconds();
        const double document = double(form.Text1->size()) / 1e6;
        const double peak = double(bench::peakResidentBytes()) / 1e6;
        std::printf("| %-26s | %8.2f | %12.0f | %10.0f | %10.0f |", name, seconds, document,
                    residentMb(), peak);
        if (limited) {
            const double limit = before + document + 64;
            std::printf(" %6.0f + %4.0f + 64 = %5.0f | %5.2f |", before, document, limit,
                        peak / limit);
        } else {
            std::printf(" | |");
        }
        std::printf("\n");
        std::fflush(stdout);
    }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: LoadBench FOLDER SIZE_MB\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::size_t size = std::size_t(std::stoull(argv[2])) * 1000 * 1000;
    const QString plainPath = folder + QStringLiteral("/window-plain.txt");
    const QString cipherPath = folder + QStringLiteral("/window-cipher.kel");
    const QString password = QStringLiteral("load password");
    writeSample(plainPath, qint64(size), 1 << 20);

    LoadToolkit toolkit;
    Form1 form;
    form.resize(800, 600);
    form.show();
    QCoreApplication::processEvents();
    std::printf("| %-26s | %8s | %12s | %10s | %10s | %s | %s |\n|---|---|---|---|---|---|---|\n",
                "step", "seconds", "document MB", "RSS MB", "peak MB",
                "limit: before + result + 64 MB", "peak / limit");
    Step step;

    step.start();
    toolkit.files = {plainPath};
    form.fileCommands().openFile_Click();
    QCoreApplication::processEvents();
    step.report("open", form);

    aencrypt encrypt(form);
    encrypt.Text1->setText(password);
    encrypt.Text3->setText(password);
    aencrypt::keySizes.select(encrypt.encs, key_sizes.back());
    encrypt.Check1->setChecked(true);
    encrypt.show();
    step.start();
    encrypt.Command1->click();
    QCoreApplication::processEvents();
    step.report("encrypt (packed, 2048)", form, true);

    step.start();
    toolkit.files = {cipherPath};
    const bool saved = form.fileCommands().saveas_Click();
    step.report("save as", form);

    // The saved file is the open one: New first, so that Open reads it again.
    step.start();
    form.fileCommands().newFile_Click();
    toolkit.files = {cipherPath};
    form.fileCommands().openFile_Click();
    QCoreApplication::processEvents();
    step.report("new, open the cipher text", form);

    adecrypt decrypt(form);
    decrypt.Text1->setText(password);
    adecrypt::keySizes.select(decrypt.encs, key_sizes.back());
    decrypt.Check1->setChecked(true);
    decrypt.show();
    step.start();
    decrypt.Command1->click();
    QCoreApplication::processEvents();
    step.report("decrypt", form, true);

    const bool same = saved && form.Text1->textView() == readFile(plainPath).toStdString();
    std::printf("\nround trip through the window: %s; messages: %d\n",
                same ? "byte-identical" : "DIFFERENT", toolkit.messages);
    QFile::remove(plainPath);
    QFile::remove(cipherPath);
    return same ? 0 : 1;
}
