#include "Commands.h"

#include "Arguments.h"
#include "CutBack.h"
#include "EngineWording.h"
#include "ParallelDecryptor.h"
#include "Password.h"
#include "PathKind.h"
#include "PlainTextCheck.h"
#include "Streaming.h"
#include "Vornaldec.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvane::cli {
namespace {

using namespace Qt::StringLiterals;

QString describe(const KeySize* size, std::optional<bool> packed)
{
    const QString sizeText = size ? u"%1 bit"_s.arg(size->bits) : u"any key size"_s;
    if (!packed)
        return sizeText + u", packed or not"_s;
    return sizeText + (*packed ? u", packed"_s : u", unpacked"_s);
}

/// The one choice the options leave open under which `first` decodes. Throws
/// CliError(ExitFailed) when there is none or more than one, naming them.
Vornaldec::Choice detectChoice(const CliOptions& options, std::string_view first, bool complete,
                               const Password& password)
{
    std::vector<Vornaldec::Choice> fitting;
    for (const Vornaldec::Choice& choice :
         Vornaldec::detect(first, password.password.view(), password.fallback.view(), complete)) {
        if ((!options.keySize || *options.keySize == choice.size) &&
            (!options.packed || *options.packed == choice.packed))
            fitting.push_back(choice);
    }
    if (fitting.empty()) {
        // Say what the input is where it shows: no digits at all, or (when it may be unpacked)
        // a character that is not a digit before its end.
        const std::size_t last = first.find_last_not_of(" \t\r\n");
        const std::string_view text =
            first.substr(0, last == std::string_view::npos ? 0 : last + 1);
        const std::size_t bad = text.find_first_not_of("0123456789");
        if (complete && text.empty())
            fail(ExitFailed,
                 u"cannot decrypt: "_s + notEncrypted(first.empty() ? not_encrypted::empty
                                                                    : not_encrypted::only_blanks));
        if (options.packed != true && bad != std::string_view::npos) {
            const QString what = notEncrypted(
                not_encrypted::non_digit(bad + 1, static_cast<unsigned char>(text[bad])));
            if (options.packed == false)
                fail(ExitFailed, u"cannot decrypt: "_s + what);
            fail(ExitFailed,
                 u"cannot decrypt: %1; read as packed, it decodes under no key size "
                 "with this password (tried %2)"_s.arg(what, describe(options.keySize, true)));
        }
        fail(ExitFailed,
             u"cannot decrypt: the text decodes under no key size and packing with "
             "this password (tried %1): the password may be wrong, or the text "
             "damaged or not encrypted"_s.arg(describe(options.keySize, options.packed)));
    }
    if (fitting.size() > 1) {
        QStringList names;
        for (const Vornaldec::Choice& choice : fitting)
            names << describe(&choice.size, choice.packed);
        fail(ExitFailed, u"cannot decrypt: the text decodes under more than one choice (%1); "
                         "give --key-size and --packed or --unpacked"_s.arg(names.join(u"; "_s)));
    }
    return fitting.front();
}

// How much plain text a decryption to a pipe or terminal may hold in memory while it checks the
// rest of the input; a longer text is decrypted twice instead.
constexpr std::size_t heldInMemory = std::size_t(4) << 20;

enum class HoldBack {
    None,      ///< a file, made final only when the whole text has decoded
    CutBack,   ///< standard output is a regular file, written at its end: cut back on failure
    TwoPasses, ///< a pipe, terminal or device: nothing is written before the text has decoded
};

HoldBack holdBackFor(const QString& output)
{
    if (!output.isEmpty()) {
        switch (pathKind(pathBytes(output))) {
        case PathKind::Device:
        case PathKind::Pipe:
        case PathKind::Socket:
        case PathKind::Other:
            return HoldBack::TwoPasses;
        default:
            return HoldBack::None;
        }
    }
    return standardOutputIsFileAtItsEnd() ? HoldBack::CutBack : HoldBack::TwoPasses;
}

/// A copy of a cipher text that cannot be read twice (a pipe), for the second pass: in memory
/// up to a bound, then in an unnamed temporary file. The cipher text is no secret.
class CipherSpool {
public:
    ~CipherSpool()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    void append(std::string_view bytes)
    {
        if (fd_ < 0 && memory_.size() + bytes.size() <= inMemory) {
            memory_.append(bytes);
            return;
        }
        if (fd_ < 0) {
            open();
            put(memory_);
            memory_ = std::string();
        }
        put(bytes);
    }
    /// Everything appended, to be read from its start.
    std::unique_ptr<InputStream> reader()
    {
        if (fd_ < 0) {
            open();
            put(memory_);
            memory_ = std::string();
        }
        if (::lseek(fd_, 0, SEEK_SET) != 0)
            failed();
        const int fd = fd_;
        fd_ = -1;
        return std::make_unique<InputStream>(fd, u"the copy of the input"_s);
    }

private:
    static constexpr std::size_t inMemory = std::size_t(1) << 20;

    void open()
    {
        const QByteArray folder = QFile::encodeName(QDir::tempPath());
        fd_ = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            // No unnamed files on this file system: a named one, removed at once.
            QByteArray name = folder + "/.kelvane-spool-XXXXXX";
            fd_ = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd_ >= 0)
                ::unlink(name.constData());
        }
        if (fd_ < 0)
            fail(ExitInputOutput, u"cannot create a temporary file in %1 for a copy of the "
                                  "input: %2"_s.arg(QDir::tempPath(), systemReason(errno)));
    }
    void put(std::string_view bytes)
    {
        if (const int error = writeAll(fd_, bytes.data(), bytes.size()); error != 0) {
            errno = error;
            failed();
        }
    }
    [[noreturn]] void failed()
    {
        fail(ExitInputOutput, u"cannot keep a copy of the input in %1: %2"_s.arg(
                                  QDir::tempPath(), systemReason(errno)));
    }

    std::string memory_;
    int fd_ = -1;
};

} // namespace

void runDecrypt(const CliOptions& options)
{
    InputStream in(options.input);
    const HoldBack holdBack = holdBackFor(options.output);
    CutBackOnFailure cutBack(holdBack == HoldBack::CutBack); // outlives the writer of `out`
    OutputSink out(options.output, options.force, Spooling::Direct);
    const Password password = obtainPassword(options.password, PasswordUse::Decrypt);

    // Detection judges by the beginning of the text: a larger one rules out more choices.
    constexpr std::size_t detectionChunk = std::size_t(1) << 20;
    const std::string_view first = in.read(detectionChunk);
    std::optional<Vornaldec::Choice> choice;
    if (options.keySize && options.packed) {
        choice = Vornaldec::Choice{*options.keySize, *options.packed};
    } else {
        try {
            choice = detectChoice(options, first, in.atEnd(), password);
        } catch (const EngineError& error) {
            throw engineFailure(error, describe(options.keySize, options.packed));
        }
    }
    try {
        const auto decryptor = [&] {
            return std::make_unique<ParallelDecryptor>(choice->size, password.password.view(),
                                                       password.fallback.view(), choice->packed);
        };
        if (holdBack != HoldBack::TwoPasses) {
            streamThrough(*decryptor(), first, in, out, 1);
            cutBack.keep();
            return;
        }
        // Nothing reaches the pipe or terminal before the whole text has decoded. A short
        // plain text is kept in memory meanwhile; a longer one is decrypted a second time from
        // the cipher text, which is no secret: the input read again, or a copy of it.
        std::string held;
        bool holding = true;
        std::unique_ptr<CipherSpool> spool;
        if (!in.canReadAgain())
            spool = std::make_unique<CipherSpool>();
        PlainTextCheck check;
        {
            const auto checker = decryptor();
            std::string produced;
            const auto keep = [&] {
                check.record(produced);
                if (holding && held.size() + produced.size() <= heldInMemory) {
                    held.append(produced);
                } else if (holding) {
                    holding = false;
                    wipe(held);
                }
                wipe(produced);
            };
            std::string_view chunk = first;
            for (;;) {
                if (spool)
                    spool->append(chunk);
                checker->update(chunk, produced);
                keep();
                if (in.atEnd())
                    break;
                chunk = in.read(chunkSize);
            }
            checker->finish(produced);
            keep();
        }
        check.endRecording();
        if (holding) {
            out.write(held);
            out.commit();
            return;
        }
        std::unique_ptr<InputStream> again = spool ? spool->reader() : nullptr;
        InputStream& source = again ? *again : in;
        if (!again && !in.rewind())
            fail(ExitInputOutput, u"cannot read %1 a second time"_s.arg(in.name()));
        // The input may have changed since: the second pass hands on only the plain text that
        // matches, block by block, what the first pass checked.
        struct Checked {
            PlainTextCheck& check;
            OutputSink& out;
            const QString& input;
            std::string ready;
            void write(std::string& plain)
            {
                check.verify(plain, ready, input);
                out.write(ready);
            }
            void commit()
            {
                check.endVerifying(ready, input);
                out.write(ready);
                out.commit();
            }
        } checked{check, out, in.name(), {}};
        try {
            streamThrough(*decryptor(), source, checked, 1);
        } catch (const EngineError&) {
            // The same text decoded whole in the first pass.
            PlainTextCheck::changed(in.name());
        }
    } catch (const EngineError& error) {
        throw engineFailure(error, describe(&choice->size, choice->packed));
    }
}

} // namespace kelvane::cli
