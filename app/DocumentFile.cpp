#include "DocumentFile.h"

#include "BusyGuard.h"
#include "DocumentSurface.h"
#include "FileReader.h"
#include "FileSaver.h"
#include "KeySizes.h"
#include "lblEncDec.h"
#include "PathKind.h"
#include "Temporaries.h"
#include "TextBuffer.h"
#include "TextCharset.h"
#include "Toolkit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kelvane {
namespace {

constexpr int eventsEveryMs = 50;
constexpr qint64 progressAfterMs = 500;
constexpr std::size_t savePiece = std::size_t(8) << 20;

// Runs the reading or writing of a file on a thread of its own while the window's events go
// on every 50 ms or so (the window busy, so that nothing changes the document meanwhile), and
// shows the progress window once the work has gone on long enough for a person to wonder.
// Flushing a large file to the disk can take seconds in one call; the window stays alive.
class Responsive {
public:
    Responsive(DocumentSurface& surface, QString text) : surface_(surface), text_(std::move(text))
    {
    }
    ~Responsive()
    {
        if (shown_)
            surface_.progressWindow().hide();
    }

    /// Runs `work(done, total)`; the work stores its progress in them as it goes.
    void
    run(const std::function<void(std::atomic<std::uint64_t>&, std::atomic<std::uint64_t>&)>& work)
    {
        std::atomic<std::uint64_t> done{0};
        std::atomic<std::uint64_t> total{0};
        std::mutex mutex;
        std::condition_variable finished;
        bool over = false;
        std::exception_ptr failure; // thrown again here (memory running out while indexing)
        std::thread worker([&] {
            try {
                work(done, total);
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex);
            over = true;
            finished.notify_one();
        });
        QElapsedTimer clock;
        clock.start();
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(eventsEveryMs),
                                  [&] { return over; })) {
            lock.unlock();
            step(clock.elapsed(), done, total);
            lock.lock();
        }
        lock.unlock();
        worker.join();
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    void step(qint64 elapsed, std::uint64_t done, std::uint64_t total)
    {
        if (!busy_)
            busy_.emplace(surface_);
        if (!shown_ && elapsed >= progressAfterMs) {
            lblEncDec& progress = surface_.progressWindow();
            progress.setText(text_);
            progress.show();
            shown_ = true;
        }
        if (shown_)
            surface_.progressWindow().setProgress(qint64(done), qint64(total));
        Toolkit::instance().processEvents();
    }

    DocumentSurface& surface_;
    QString text_;
    std::optional<BusyGuard> busy_;
    bool shown_ = false;
};

const QString notRegular()
{
    return DocumentFile::tr("It is not a regular file.");
}

} // namespace

QString DocumentFile::reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool DocumentFile::looksEncrypted(std::string_view text)
{
    const std::string_view digits = text.substr(0, text.find_last_not_of(" \t\r\n") + 1);
    if (digits.size() < std::size_t(key_sizes.front().header_length()) || digits.size() % 8 != 0)
        return false;
    // In blocks of a fixed length without an early way out, which the compiler vectorizes: a
    // large cipher text is looked at on every Open.
    constexpr std::size_t block = 4096;
    // (A byte, not a bool, gathers the finding: with a bool the loop is not vectorized, and
    // a large cipher text took seven times as long, measured.)
    const auto other = [](const char* bytes, std::size_t length) {
        unsigned char found = 0;
        for (std::size_t i = 0; i < length; ++i)
            found |= static_cast<unsigned char>(static_cast<unsigned char>(bytes[i] - '0') > 9);
        return found != 0;
    };
    std::size_t at = 0;
    for (; at + block <= digits.size(); at += block)
        if (other(digits.data() + at, block))
            return false;
    return !other(digits.data() + at, digits.size() - at);
}

QString DocumentFile::inexactName(const QString& path)
{
    const QChar replacement(0xFFFD);
    if (!path.contains(replacement))
        return {};
    // Each part of the path that shows U+FFFD: does its folder hold a name that shows the same
    // but is other bytes than the ones this name stands for?
    const QStringList parts = path.split(u'/');
    QString folder = path.startsWith(u'/') ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (part.contains(replacement)) {
            const QByteArray exact = QFile::encodeName(part);
            if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
                bool other = false;
                while (const dirent* entry = ::readdir(dir)) {
                    const QByteArray name(entry->d_name);
                    if (name != exact && QFile::decodeName(name) == part)
                        other = true;
                }
                ::closedir(dir);
                if (other)
                    return tr("The name %1 is not written in UTF-8, so the window cannot tell it "
                              "from other names. Rename the file to use it.")
                        .arg(path);
            }
        }
        folder = folder == QStringLiteral("/") ? folder + part : folder + u'/' + part;
    }
    return {};
}

DocumentFile::Outcome DocumentFile::read(DocumentSurface& surface, const QString& path,
                                         std::string& content)
{
    return read(surface, path, content, nullptr);
}

DocumentFile::Outcome DocumentFile::read(DocumentSurface& surface, const QString& path,
                                         TextBuffer& document)
{
    std::string content;
    return read(surface, path, content, &document);
}

DocumentFile::Outcome DocumentFile::read(DocumentSurface& surface, const QString& path,
                                         std::string& content, TextBuffer* document)
{
    const std::string encoded = QFile::encodeName(path).toStdString();
    ReadResult r;
    bool encrypted = false;
    Responsive(surface, tr("Opening........")).run([&](auto& done, auto& total) {
        r = readDocument(encoded, content, [&](std::uint64_t d, std::uint64_t t) {
            done = d;
            total = t;
        });
        encrypted = r.status == ReadResult::Status::Done && looksEncrypted(content);
        // Finding the character set and indexing a large text take a good part of the
        // reading's time: they are done here too, so that the editor takes the document
        // without keeping the window from its events.
        if (document && r.status == ReadResult::Status::Done) {
            bool plain = false;
            const Charset charset = charset::detect(content, &plain);
            document->assign(std::move(content), charset, plain);
        }
    });
    Outcome outcome;
    switch (r.status) {
    case ReadResult::Status::Done:
        outcome.ok = true;
        outcome.encrypted = encrypted;
        if (r.grew)
            outcome.notice = tr("The file grew while it was opened; the document holds its "
                                "first %1 bytes.")
                                 .arg(r.size);
        break;
    case ReadResult::Status::NotRegular:
        outcome.failure = r.error != 0 ? reason(r.error) : notRegular();
        break;
    case ReadResult::Status::TooLarge:
        outcome.failure = tr("There is not enough memory for this.");
        break;
    case ReadResult::Status::Failed:
        outcome.failure = reason(r.error);
        break;
    }
    return outcome;
}

DocumentFile::Outcome DocumentFile::save(DocumentSurface& surface, const QString& path,
                                         std::string_view text, bool intoDevice)
{
    Outcome outcome;
    const std::string encoded = QFile::encodeName(path).toStdString();
    switch (pathKind(encoded)) {
    case PathKind::Device:
        if (!intoDevice) {
            outcome.failure = tr("It is no longer a regular file: a device has taken its name "
                                 "since the document was opened or saved. Use Save As to save "
                                 "the document.");
            return outcome;
        }
        // A device is written into; replacing it with a file would destroy the node.
        if (const int error = writeIntoDevice(encoded, text.data(), text.size()))
            outcome.failure = reason(error);
        else
            outcome.ok = true;
        return outcome;
    case PathKind::Pipe:
    case PathKind::Socket:
    case PathKind::Other:
        outcome.failure = notRegular();
        return outcome;
    default:
        break;
    }
    bool ok = false;
    int error = 0;
    std::string kept;
    std::string left;
    bool noBackup = false;
    bool readOnly = false;
    // Ended by SIGTERM (a session that goes), SIGINT or SIGHUP while it saves, the window still
    // leaves no temporary behind and no file half written.
    handleTemporariesOnSignals();
    Responsive(surface, tr("Saving........")).run([&](auto& done, auto& total) {
        // The saver lives and ends on the worker: closing a large backup that was removed
        // frees its blocks, which can take a while.
        FileSaver saver;
        total = text.size();
        ok = saver.open(encoded);
        for (std::size_t at = 0; ok && at < text.size(); at += savePiece) {
            ok = saver.write(text.substr(at, savePiece));
            done = at + std::min(savePiece, text.size() - at);
        }
        ok = ok && saver.commit();
        error = saver.error();
        noBackup = saver.backupFailed();
        readOnly = saver.readOnly();
        kept = saver.backupPath();
        left = saver.leftCopy();
    });
    const QString leftName = QFile::decodeName(QByteArray::fromStdString(left));
    if (ok) {
        outcome.ok = true;
        if (!left.empty())
            outcome.notice = tr("A copy of the file's old content was left in %1, which could not "
                                "be removed.")
                                 .arg(leftName);
        return outcome;
    }
    outcome.readOnly = readOnly;
    if (readOnly) {
        outcome.failure = tr("It is read-only: its permissions give you no write access.");
        return outcome;
    }
    outcome.failure = noBackup ? tr("Its old content could not be copied aside first (beside "
                                    "it or in the cache folder): %1")
                                     .arg(reason(error))
                               : reason(error);
    if (!kept.empty())
        outcome.failure +=
            QStringLiteral("\r\n") + tr("Its old content is kept in %1.")
                                         .arg(QFile::decodeName(QByteArray::fromStdString(kept)));
    if (!left.empty())
        outcome.failure += QStringLiteral("\r\n") +
                           tr("A copy of the new content, readable by you alone, was left in %1, "
                              "which could not be removed.")
                               .arg(leftName);
    return outcome;
}

} // namespace kelvane
