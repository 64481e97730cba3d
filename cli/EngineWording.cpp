/*
 * Turns an engine error into the message and exit code that the tool reports. engineFailure()
 * joins the parts in a fixed order: operation, cause, the caller's context in brackets, position.
 * A mismatch at 41 thus reads "cannot decrypt: the password, ... (256 bit, packed); the first bad
 * group starts at digit 41". The command code throws the CliError it returns.
 */
#include "EngineWording.h"

namespace kelvane::cli {

using namespace Qt::StringLiterals;

QString notEncrypted(std::string_view reason)
{
    return u"the input is not an encrypted text: "_s +
           QString::fromUtf8(reason.data(), qsizetype(reason.size()));
}

CliError engineFailure(const EngineError& error, const QString& context)
{
    QString operation;
    switch (error.operation()) {
    case Operation::Encrypting:
        operation = u"cannot encrypt"_s;
        break;
    case Operation::Compressing:
        operation = u"cannot pack"_s;
        break;
    case Operation::Decrypting:
        operation = u"cannot decrypt"_s;
        break;
    case Operation::Decompressing:
        operation = u"cannot unpack"_s;
        break;
    case Operation::Scrambling:
        operation = u"cannot scramble"_s;
        break;
    }
    QString what;
    switch (error.failure()) {
    case Failure::Mismatch:
        what = u"the password, the key size or the packing does not match the text, or the "
               "text is damaged"_s;
        break;
    case Failure::NotEncrypted:
        // Goes through the same prefix that detection uses for its own refusals, so both paths
        // word this alike.
        what = notEncrypted(not_encrypted_reason(error));
        break;
    case Failure::NotDigits:
        what = u"the input holds a character that is not a decimal digit"_s;
        break;
    case Failure::TooShort:
        what = u"the text ends before its header does: it is not encrypted with this key "
               "size, or it is cut off"_s;
        break;
    case Failure::Ambiguous:
        what = u"the text decodes under more than one key size or packing"_s;
        break;
    case Failure::Arithmetic:
    case Failure::Resource:
        // Here the engine's own description is passed on, in place of a fixed sentence.
        what = QString::fromStdString(error.description());
        break;
    }
    QString message = operation + u": "_s + what;
    if (!context.isEmpty())
        message += u" ("_s + context + u')';
    // Without the NotEncrypted test such a failure would fall into the "first bad group" wording
    // below.
    if (const auto position = error.position();
        position && error.failure() != Failure::NotEncrypted) {
        // Decryption counts digits of the (unpacked) digit text, packing characters of the input.
        message += error.failure() == Failure::NotDigits
                       ? u", at position %1 of the input"_s.arg(*position)
                       : u"; the first bad group starts at digit %1"_s.arg(*position);
    }
    return CliError{ExitFailed, message};
}

} // namespace kelvane::cli
