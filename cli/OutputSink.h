#pragma once
// The output of a command. A file is saved as FileSaver saves it (keeping what the file was) and
// made final only by commit(), so a failed or interrupted run leaves the old file, or none, in
// place, and no temporary file. Standard output is
// written as the data comes, or, for a command whose input can still turn out to be bad, held
// back (in memory, then in a temporary file) until commit(); output to the null device is never
// held back. An existing device or pipe named as the output is written into like standard
// output, never replaced by a file.

#include "BackgroundWriter.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>

class QTemporaryFile;

namespace kelvane::cli {
class InputStream;
}

namespace kelvane {
class FileSaver;
}

namespace kelvane::cli {

enum class Spooling { Direct, UntilCommit };

class OutputSink {
public:
    /// Standard output when `path` is empty. An existing file is replaced only when `force`
    /// (else CliError(ExitUsage)); a file that cannot be created is CliError(ExitInputOutput).
    OutputSink(const QString& path, bool force, Spooling spooling);
    ~OutputSink();
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    /// Takes the content of `bytes` (leaving it empty, its room kept) and writes it on the
    /// writer thread, or at once when the process may use one processor only. Throws
    /// CliError(ExitInputOutput) for a write that failed (a full disk, a closed pipe).
    void write(std::string& bytes);
    /// Makes the output final once everything is written: renames the file into place or
    /// releases what was held back.
    void commit();
    /// For a command whose output outgrows what it has read: throws CliError(ExitInputOutput)
    /// when the output is the file `in` reads and is overwritten in place (see FileSaver), since
    /// the input would then go on with the output and never end. The file is left as it was.
    void refuseToOverwrite(const InputStream& in) const;

private:
    void writeNow(std::string_view bytes);
    void writeToStream(std::string_view bytes);
    void spool(std::string_view bytes);
    [[noreturn]] void spoolFailed(const QString& action) const;
    [[noreturn]] void saveFailed() const;

    QString name_;
    std::string path_; // the file's, as given
    std::unique_ptr<FileSaver> file_;
    int stream_ = 1;     // where output goes when there is no file_: standard output, or
    struct OwnedStream { // a device or pipe opened here, closed after the writer stopped
        int fd = -1;
        ~OwnedStream();
    } ownedStream_;
    Spooling spooling_;
    std::string held_;
    std::unique_ptr<QTemporaryFile> spoolFile_;
    // Null on one processor, where the writer thread could only take turns with the one making
    // the output: write() then writes before it returns. Last: stops before what it writes to.
    std::unique_ptr<BackgroundWriter> writer_;
};

} // namespace kelvane::cli
