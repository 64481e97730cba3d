/*
 * Takes the output of a command to a regular file, to standard output or into a device or pipe.
 * The constructor picks the target: a FileSaver for a regular file, otherwise an open descriptor.
 * write() passes bytes to writeNow(), through a background thread when more than one processor is
 * usable, and writeNow() saves, holds back or sends them. Held output sits in memory, then in a
 * temporary file, until commit() sends it on. A caller must therefore end a successful run with
 * commit(), or a file is not replaced and held output is never sent.
 */
#include "OutputSink.h"

#include "Arguments.h"
#include "CliError.h"
#include "FileSaver.h"
#include "InputStream.h"
#include "PathKind.h"
#include "Processors.h"
#include "Temporaries.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

// What standard output may hold back in memory before the rest goes to a temporary file.
constexpr std::size_t heldInMemory = std::size_t(4) << 20;
// Bounds the memory used when the temporary file is read back.
constexpr qint64 copyBlock = qint64(1) << 20;

// Whether `fd` is the null device: what it is given is gone, so holding it back protects no
// reader and only costs a temporary file.
bool discards(int fd)
{
    struct stat out {};
    struct stat null {};
    // Compares device numbers, not paths, so another node for the same device counts too.
    return ::fstat(fd, &out) == 0 && S_ISCHR(out.st_mode) && ::stat("/dev/null", &null) == 0 &&
           S_ISCHR(null.st_mode) && out.st_rdev == null.st_rdev;
}

} // namespace

// Buffers waiting for the writer thread, besides the one it writes and the one being filled.
constexpr std::size_t writerDepth = 2;

// For a regular file `spooling` has no effect, since writeNow() looks at file_ first; there the
// FileSaver keeps unfinished output apart or restores the old content.
OutputSink::OutputSink(const QString& path, bool force, Spooling spooling) : spooling_(spooling)
{
    if (usableProcessors() > 1)
        writer_ = std::make_unique<BackgroundWriter>(
            [this](std::string_view bytes) { writeNow(bytes); }, writerDepth);
    if (path.isEmpty()) {
        name_ = u"standard output"_s;
        if (discards(stream_))
            spooling_ = Spooling::Direct;
        return;
    }
    name_ = u"'%1'"_s.arg(path);
    const std::string encoded = pathBytes(path);
    const PathKind kind = pathKind(encoded);
    if (kind == PathKind::Device || kind == PathKind::Pipe || kind == PathKind::Socket ||
        kind == PathKind::Other) {
        // Renaming a file over a device or pipe would destroy the node, so write into it.
        ownedStream_.fd = openForWritingInto(encoded);
        if (ownedStream_.fd < 0)
            fail(ExitInputOutput, u"cannot open %1: %2"_s.arg(name_, systemReason(errno)));
        stream_ = ownedStream_.fd;
        if (discards(stream_))
            spooling_ = Spooling::Direct;
        return;
    }
    if (kind == PathKind::Folder)
        fail(ExitUsage, u"%1 is a folder; name a file to write to"_s.arg(name_));
    struct stat st {}; // a link that leads nowhere exists too: replacing it needs --force
    if (::lstat(encoded.c_str(), &st) == 0 && !force)
        fail(ExitUsage, u"%1 exists; give --force to replace it"_s.arg(name_));
    // --force does not get past this: writing now could lose track of the only whole copy of the
    // old content.
    refuseHalfSavedFile(encoded, name_, u"write"_s);
    handleTemporariesOnSignals();
    path_ = encoded;
    file_ = std::make_unique<FileSaver>();
    if (!file_->open(encoded)) {
        // The two special causes are asked first, because the general message would hide what the
        // user can do about them.
        if (file_->readOnly())
            fail(ExitInputOutput, u"cannot write %1: it is read-only (its permissions give you no "
                                  u"write access), and --force does not change that"_s.arg(name_));
        if (file_->backupFailed())
            fail(ExitInputOutput, u"cannot write %1 in place: its old content could not be copied "
                                  u"aside first (beside it or in the cache folder): %2"_s.arg(
                                      name_, systemReason(file_->error())));
        fail(ExitInputOutput, u"cannot create %1: %2"_s.arg(name_, systemReason(file_->error())));
    }
}

// An uncommitted save removes its temporary file or puts the old content back.
OutputSink::~OutputSink() = default;

OutputSink::OwnedStream::~OwnedStream()
{
    if (fd >= 0)
        ::close(fd);
}

void OutputSink::write(std::string& bytes)
{
    // A step that produced nothing (a segment still being gathered) wakes no writer.
    if (bytes.empty())
        return;
    if (writer_) {
        writer_->put(bytes);
        return;
    }
    // Without a writer thread the bytes are written here, and holding them back in memory may
    // itself run out of it.
    try {
        writeNow(bytes);
    } catch (const std::bad_alloc&) { // as the writer thread reports it
        fail(ExitFailed, u"not enough memory"_s);
    }
    bytes.clear();
}

// Runs on the writer thread when there is one, so until commit() has drained it, held_ and
// spoolFile_ belong to that thread.
void OutputSink::writeNow(std::string_view bytes)
{
    if (file_) {
        if (!file_->write(bytes))
            saveFailed();
    } else if (spooling_ == Spooling::UntilCommit) {
        spool(bytes);
    } else {
        writeToStream(bytes);
    }
}

void OutputSink::commit()
{
    // Comes first: buffers still queued must be written before the save is made final or the held
    // output is read.
    if (writer_)
        writer_->drain();
    if (file_) {
        if (!file_->commit())
            saveFailed();
        if (!file_->leftCopy().empty())
            warn(u"a copy of the old content of %1 was left in '%2', which could not be removed"_s
                     .arg(name_, QFile::decodeName(QByteArray::fromStdString(file_->leftCopy()))));
        return;
    }
    // Direct output has already gone to the stream.
    if (spooling_ == Spooling::Direct)
        return;
    // Once a temporary file exists held_ is empty, so this sends either the whole output or
    // nothing, and the order of the bytes is kept.
    writeToStream(held_);
    held_ = std::string();
    if (!spoolFile_)
        return;
    // Writing left the position at the end of the file.
    if (!spoolFile_->seek(0))
        spoolFailed(u"read back"_s);
    std::string block(std::size_t(copyBlock), '\0');
    for (;;) {
        const qint64 n = spoolFile_->read(block.data(), copyBlock);
        if (n < 0)
            spoolFailed(u"read back"_s);
        if (n == 0)
            break;
        writeToStream({block.data(), std::size_t(n)});
    }
    spoolFile_.reset();
}

// To be called before the first write(). Only an in-place save can destroy the input as it is
// read, so other methods pass at once.
void OutputSink::refuseToOverwrite(const InputStream& in) const
{
    if (!file_ || file_->method() != FileSaver::Method::InPlace)
        return;
    struct stat output {};
    struct stat input {};
    if (::stat(path_.c_str(), &output) == 0 && ::fstat(in.descriptor(), &input) == 0 &&
        output.st_dev == input.st_dev && output.st_ino == input.st_ino)
        fail(ExitInputOutput, u"cannot write %1: it is also the input, and it can only be "
                              u"overwritten in place here, which would overwrite the input "
                              u"while it is read; write to another file"_s.arg(name_));
}

// The notes on the old content and on the leftover copy are independent; a message can carry both.
void OutputSink::saveFailed() const
{
    QString message = u"cannot write %1: %2"_s.arg(name_, systemReason(file_->error()));
    if (!file_->backupPath().empty())
        message += u"; its old content is kept in '%1'"_s.arg(
            QFile::decodeName(QByteArray::fromStdString(file_->backupPath())));
    if (!file_->leftCopy().empty())
        message += u"; a copy of the new content was left in '%1' (readable by you alone), "
                   u"which could not be removed"_s.arg(
                       QFile::decodeName(QByteArray::fromStdString(file_->leftCopy())));
    fail(ExitInputOutput, message);
}

void OutputSink::spool(std::string_view bytes)
{
    // The limit is 4194304 bytes: with 4000000 held, a further 200000 would make 4200000, so
    // everything moves to the file. From then on each part goes there, even a small one, or the
    // order would break.
    if (!spoolFile_ && held_.size() + bytes.size() <= heldInMemory) {
        held_.append(bytes);
        return;
    }
    const auto append = [this](std::string_view part) {
        // A short write counts as a failure, as the rest would be missing from the output.
        if (spoolFile_->write(part.data(), qint64(part.size())) != qint64(part.size()))
            spoolFailed(u"write"_s);
    };
    if (!spoolFile_) {
        spoolFile_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/kelvane-cli-XXXXXX"_s);
        if (!spoolFile_->open())
            fail(ExitInputOutput, u"cannot create a temporary file in %1: %2"_s.arg(
                                      QDir::tempPath(), spoolFile_->errorString()));
        // Whatever was held in memory goes first, then memory is given back.
        append(held_);
        held_ = std::string();
    }
    append(bytes);
}

void OutputSink::spoolFailed(const QString& action) const
{
    fail(ExitInputOutput, u"cannot %1 the temporary file %2: %3"_s.arg(
                              action, spoolFile_->fileName(), spoolFile_->errorString()));
}

void OutputSink::writeToStream(std::string_view bytes)
{
    // writeAll() returns an errno value, with 0 for success, so the reason comes from its result
    // and not from errno.
    if (const int error = writeAll(stream_, bytes.data(), bytes.size()))
        fail(ExitInputOutput, u"cannot write to %1: %2"_s.arg(name_, systemReason(error)));
}

} // namespace kelvane::cli
