/*
 * Decodes command-line bytes to Qt strings and encodes them back without losing a byte. Decoding
 * checks UTF-8 strictly and turns each rejected byte into a lone low surrogate; encoding
 * recognises those units and restores the bytes. The two directions must agree on the escape
 * range, or a path would change on the way.
 */
#include "Arguments.h"

namespace kelvane::cli {
namespace {

constexpr char16_t escapeBase = 0xDC00;

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

QString argumentFromBytes(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        bool valid = length > 0 && i + length <= bytes.size();
        // The mask leaves the lead byte's payload: for C3 A9 it is 0x1F, giving 3, and the loop
        // then makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        valid = valid && !(length == 3 && cp < 0x800) &&
                !(length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
                !(cp >= 0xD800 && cp <= 0xDFFF);
        if (valid) {
            text += QString::fromUcs4(&cp, 1);
            i += length;
        } else {
            // Just the lead is escaped, and decoding resumes at the next byte: in E9 41 the E9
            // becomes U+DCE9 and the 41 is still read as the letter A.
            text += QChar(char16_t(escapeBase + lead));
            ++i;
        }
    }
    return text;
}

QStringList argumentsFromBytes(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << argumentFromBytes(argv[i]);
    return arguments;
}

std::string pathBytes(const QString& argument)
{
    std::string bytes;
    bytes.reserve(std::size_t(argument.size()));
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const char16_t unit = argument.at(i).unicode();
        // Pairs are tested first, since the low half of a real character can lie in the escape
        // range: U+1F480 is D83D DC80, and its DC80 taken alone would come out as the byte 80.
        if (QChar::isHighSurrogate(unit) && i + 1 < argument.size() &&
            QChar::isLowSurrogate(argument.at(i + 1).unicode())) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, argument.at(i + 1).unicode()));
            ++i;
        } else if (unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
            bytes += char(unit - escapeBase);
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(bytes, 0xFFFD);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

} // namespace kelvane::cli
