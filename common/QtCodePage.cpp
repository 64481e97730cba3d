/*
 * Translates between code-page bytes and Qt text one character at a time. Both directions towards
 * bytes share one loop, and the callback handed to it decides whether a character outside the code
 * page ends the conversion or gets a substitute.
 */
#include "QtCodePage.h"

#include "CodePage.h"

#include <QList>

namespace kelvane {

QString toQString(std::string_view bytes)
{
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    // The cast to unsigned char keeps bytes from 0x80 up from reaching the table as negative
    // numbers.
    for (char ch : bytes)
        *dst++ = QChar(static_cast<char16_t>(codepage::to_unicode(static_cast<unsigned char>(ch))));
    return out;
}

namespace {

template <typename OnMissing>
bool convert(const QString& text, std::string& out, OnMissing onMissing)
{
    out.clear();
    out.reserve(static_cast<std::size_t>(text.size()));
    // Going through UCS-4 makes a surrogate pair one character, so it yields one '?' and not two.
    for (const char32_t c : text.toUcs4()) {
        if (auto b = codepage::from_unicode(c))
            out += static_cast<char>(*b);
        else if (!onMissing(out))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> toBytes(const QString& text)
{
    std::string out;
    if (!convert(text, out, [](std::string&) { return false; }))
        return std::nullopt;
    return out;
}

std::string toBytesReplacing(const QString& text, bool* replaced)
{
    std::string out;
    bool any = false;
    convert(text, out, [&any](std::string& o) {
        o += '?';
        any = true;
        return true;
    });
    if (replaced)
        *replaced = any;
    return out;
}

bool isRepresentable(char32_t c)
{
    return codepage::from_unicode(c).has_value();
}

} // namespace kelvane
