#include "EngineTranslation.h"

#include "EngineError.h"
#include "QtCodePage.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace kelvane {
namespace {

// The engine's wordings, with %1, %2 ... for what they name. They are compared with its texts,
// so they must stay as the engine words them: GermanTest shows the failures a person meets in
// the window in German, which they are only when they are found here.
const char* const wordings[] = {
    QT_TRANSLATE_NOOP("EngineWording", "Error while Encrypting. "),
    QT_TRANSLATE_NOOP("EngineWording", "Error while Compressing. "),
    QT_TRANSLATE_NOOP("EngineWording", "Error while Decrypting."),
    QT_TRANSLATE_NOOP("EngineWording", "Error while Decompressing."),
    QT_TRANSLATE_NOOP("EngineWording", "Error while Scrambling. "),
    QT_TRANSLATE_NOOP("EngineWording", "Vornal %1 bit"),
    QT_TRANSLATE_NOOP("EngineWording", "Overflow in a 16-bit step of the cipher."),
    QT_TRANSLATE_NOOP("EngineWording", "Division by zero: the keys give T = 0."),
    QT_TRANSLATE_NOOP("EngineWording", "There is no key size of %1 characters."),
    QT_TRANSLATE_NOOP("EngineWording",
                      "The text ends after %1 digits, before the %2 digits of the keys of %3: the "
                      "key size or the compression choice does not match the text, or the text is "
                      "damaged."),
    QT_TRANSLATE_NOOP("EngineWording",
                      "The password, the key size or the compression choice does not match the "
                      "text, or the text is damaged: %1, at position %2 of the digit text, does "
                      "not decode."),
    QT_TRANSLATE_NOOP("EngineWording", "group %1 of wrapped key %2"),
    QT_TRANSLATE_NOOP("EngineWording", "group %1"),
    QT_TRANSLATE_NOOP("EngineWording", "The password and the fallback password are both empty."),
    QT_TRANSLATE_NOOP("EngineWording", "Only decimal digits can be compressed; the character at "
                                       "position %1 (code %2) is not one."),
    QT_TRANSLATE_NOOP("EngineWording", "The system's random source failed: %1"),
    QT_TRANSLATE_NOOP("EngineWording",
                      "A key is empty, so the first character has no key character."),
    QT_TRANSLATE_NOOP("EngineWording", "This is not an encrypted text: %1."),
    QT_TRANSLATE_NOOP("EngineWording", "it is empty"),
    QT_TRANSLATE_NOOP("EngineWording", "it holds only blanks and line breaks"),
    QT_TRANSLATE_NOOP("EngineWording", "position %1 holds %2, where a digit must stand"),
    QT_TRANSLATE_NOOP("EngineWording", "a blank"),
    QT_TRANSLATE_NOOP("EngineWording", "a tab"),
    QT_TRANSLATE_NOOP("EngineWording", "a line feed"),
    QT_TRANSLATE_NOOP("EngineWording", "a carriage return"),
    QT_TRANSLATE_NOOP("EngineWording", "the code %1"),
};

struct Pattern {
    const char* wording;
    QRegularExpression match;
    std::size_t literal; // how much of it is its own words: the more, the sooner it is tried
};

// Each wording as a pattern that takes any text for its %n, the most specific first ("group %1
// of wrapped key %2" before "group %1").
const std::vector<Pattern>& patterns()
{
    static const std::vector<Pattern> all = [] {
        std::vector<Pattern> made;
        static const QRegularExpression argument(QStringLiteral("%\\d"));
        for (const char* wording : wordings) {
            const QString text = QString::fromLatin1(wording);
            QString expression = QStringLiteral("^");
            qsizetype from = 0;
            std::size_t literal = 0;
            for (const QRegularExpressionMatch& m : argument.globalMatch(text)) {
                expression += QRegularExpression::escape(text.mid(from, m.capturedStart() - from));
                expression += QStringLiteral("(.+?)");
                literal += std::size_t(m.capturedStart() - from);
                from = m.capturedEnd();
            }
            expression += QRegularExpression::escape(text.mid(from)) + QStringLiteral("$");
            literal += std::size_t(text.size() - from);
            made.push_back({wording, QRegularExpression(expression), literal});
        }
        std::stable_sort(made.begin(), made.end(),
                         [](const Pattern& a, const Pattern& b) { return a.literal > b.literal; });
        return made;
    }();
    return all;
}

QString translated(const QString& text)
{
    for (const Pattern& pattern : patterns()) {
        const QRegularExpressionMatch m = pattern.match.match(text);
        if (!m.hasMatch())
            continue;
        QString shown = QCoreApplication::translate("EngineWording", pattern.wording);
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            shown = shown.arg(translated(m.captured(i)));
        return shown;
    }
    return text;
}

} // namespace

QString engineWording(std::string_view text)
{
    // Bytes of the document that a text names show in the code page, as the document does.
    return translated(toQString(text));
}

QString engineMessage(const EngineError& error)
{
    return engineWording(first_line(error.operation())) + QStringLiteral("\r\n") +
           engineWording(error.description());
}

} // namespace kelvane
