#include "TextCharset.h"

#include "CodePage.h"
#include "QtCodePage.h"
#include "Utf8.h"

#include <QList>

#include <langinfo.h>

#include <cstring>

namespace kelvane::charset {

char32_t shownCode(char32_t code, bool valid)
{
    return valid ? code : codepage::to_unicode(static_cast<unsigned char>(code));
}

QString decode(std::string_view bytes, Charset charset)
{
    if (charset == Charset::Windows1252)
        return toQString(bytes);
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        const utf8::Unit u = utf8::decode(bytes, i);
        const char32_t c = shownCode(u.code, u.valid);
        if (QChar::requiresSurrogates(c)) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(static_cast<char16_t>(c));
        }
        i += u.length;
    }
    return out;
}

std::optional<std::string> encode(const QString& text, Charset charset)
{
    if (charset == Charset::Windows1252)
        return toBytes(text);
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0xD800 && c <= 0xDFFF) // a lone surrogate is no character
            return std::nullopt;
        utf8::append(out, c);
    }
    return out;
}

std::string encodeReplacing(const QString& text, Charset charset, bool* replaced)
{
    if (charset == Charset::Windows1252)
        return toBytesReplacing(text, replaced);
    bool any = false;
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            out += '?';
            any = true;
        } else {
            utf8::append(out, c);
        }
    }
    if (replaced)
        *replaced = any;
    return out;
}

const std::array<char32_t, 256>& windows1252()
{
    static const std::array<char32_t, 256> codes = [] {
        std::array<char32_t, 256> out{};
        for (std::size_t b = 0; b < out.size(); ++b)
            out[b] = codepage::to_unicode(static_cast<unsigned char>(b));
        return out;
    }();
    return codes;
}

QString name(Charset charset)
{
    return charset == Charset::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
}

Charset ofLocale()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0 ? Charset::Utf8 : Charset::Windows1252;
}

Charset detect(std::string_view bytes)
{
    bool ascii = false;
    if (!utf8::isValid(bytes, &ascii))
        return Charset::Windows1252;
    return ascii ? ofLocale() : Charset::Utf8;
}

} // namespace kelvane::charset
