#include "DocumentFile.h"

#include "CommandRun.h"
#include "DocumentSurface.h"
#include "FileReader.h"
#include "FileSaver.h"
#include "lblEncDec.h"
#include "PathKind.h"
#include "Toolkit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <dirent.h>
#include <optional>

namespace kelvane {
namespace {

constexpr qint64 eventsEveryMs = 50;
constexpr qint64 progressAfterMs = 500;
constexpr std::size_t savePiece = std::size_t(8) << 20;

// Lets the window's events through while a file is read or written, and shows the progress
// window once the work has gone on long enough for a person to wonder.
class Responsive {
public:
    Responsive(DocumentSurface& surface, QString text) : surface_(surface), text_(std::move(text))
    {
        clock_.start();
    }
    ~Responsive()
    {
        if (shown_)
            surface_.progressWindow().hide();
    }

    void step(std::uint64_t done, std::uint64_t total)
    {
        const qint64 now = clock_.elapsed();
        if (now - last_ < eventsEveryMs)
            return;
        last_ = now;
        if (!busy_)
            busy_.emplace(surface_); // nothing can change the document or start a command
        if (!shown_ && now >= progressAfterMs) {
            lblEncDec& progress = surface_.progressWindow();
            progress.setText(text_);
            progress.show();
            shown_ = true;
        }
        if (shown_)
            surface_.progressWindow().setProgress(qint64(done), qint64(total));
        Toolkit::instance().processEvents();
    }

private:
    DocumentSurface& surface_;
    QString text_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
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
    Responsive responsive(surface, tr("Opening........"));
    const ReadResult r = readDocument(
        QFile::encodeName(path).toStdString(), content,
        [&](std::uint64_t done, std::uint64_t total) { responsive.step(done, total); });
    Outcome outcome;
    switch (r.status) {
    case ReadResult::Status::Done:
        outcome.ok = true;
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
                                         std::string_view text)
{
    Outcome outcome;
    const std::string encoded = QFile::encodeName(path).toStdString();
    switch (pathKind(encoded)) {
    case PathKind::Device:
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
    Responsive responsive(surface, tr("Saving........"));
    FileSaver saver;
    bool ok = saver.open(encoded);
    for (std::size_t done = 0; ok && done < text.size();) {
        const std::size_t n = std::min(savePiece, text.size() - done);
        ok = saver.write(text.substr(done, n));
        done += n;
        responsive.step(done, text.size());
    }
    if (ok && saver.commit()) {
        outcome.ok = true;
        return outcome;
    }
    outcome.failure = reason(saver.error());
    if (!saver.backupPath().empty())
        outcome.failure +=
            QStringLiteral("\r\n") +
            tr("Its old content is kept in %1.")
                .arg(QFile::decodeName(QByteArray::fromStdString(saver.backupPath())));
    return outcome;
}

} // namespace kelvane
