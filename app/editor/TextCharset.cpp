/*
 * Carries text between a document's bytes, in UTF-8 or Windows-1252, and Qt strings or the UTF-8
 * of the clipboard, and picks the set for bytes whose set is not known. A byte that is no valid
 * UTF-8 is shown as its Windows-1252 character rather than refused, so decode() followed by
 * encode() may give other bytes: a stray E9 comes back as C3 A9. The two clipboard functions work
 * on bytes without a QString between and also settle the line breaks.
 */
#include "TextCharset.h"

#include "CodePage.h"
#include "QtCodePage.h"
#include "Utf8.h"

#include <QList>

#include <langinfo.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <clocale>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kelvane::charset {

// For an invalid unit code is the raw byte, so 0x80 gives U+20AC.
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
    // toUcs4() joins surrogate pairs, so a character beyond U+FFFF is appended as one four-byte
    // sequence.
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

namespace {

// The first byte at or after `i` that is not ASCII, or is `special`; `end` when there is none.
std::size_t plainRun(const unsigned char* p, std::size_t i, std::size_t end, unsigned char special,
                     unsigned char special2)
{
    // Whether a byte of word equals b. The XOR turns such a byte to 0; taking 1 from it sets its
    // top bit, while ~x rules out bytes whose top bit was set already. A borrow can mark a higher
    // byte wrongly, but only above a true match, so the yes or no holds.
    const auto has = [](std::uint64_t word, unsigned char b) {
        const std::uint64_t x = word ^ (0x0101010101010101ULL * b);
        return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
    };
    for (; i + 8 <= end; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        // The word tells only that a stop is among its eight bytes; the loop below finds which,
        // and handles the last few bytes.
        if ((word & 0x8080808080808080ULL) || has(word, special) || has(word, special2))
            break;
    }
    while (i < end && p[i] < 0x80 && p[i] != special && p[i] != special2)
        ++i;
    return i;
}

} // namespace

void appendForClipboard(std::string_view bytes, Charset charset, QByteArray& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const std::array<char32_t, 256>& codePage = windows1252();
    // Written through a pointer into room made without filling it: as many bytes as come in and
    // a block more, grown where characters take more bytes than they came in.
    qsizetype used = out.size();
    out.resize(used + static_cast<qsizetype>(n) + 64);
    char* d = out.data() + used;
    char* end = out.data() + out.size();
    for (std::size_t i = 0; i < n;) {
        // One turn writes at most a block of 16 and then a character of up to 4 bytes, so 32 free
        // bytes cover it. Growing may move the buffer, so d and end are taken anew.
        if (end - d < 32) {
            used = d - out.data();
            out.resize(out.size() + static_cast<qsizetype>((n - i) / 4) + 64);
            d = out.data() + used;
            end = out.data() + out.size();
        }
#ifdef __SSE2__
        if (i + 16 <= n) {
            // Sixteen bytes go out as they are; those up to the first that is not ASCII or is a
            // CR count.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            // Bit k is set when byte k is a CR or not ASCII: for abc and a CR the lowest is bit 3,
            // so 3 bytes count. The rest of the stored block is overwritten by later output or cut
            // off at the end.
            const unsigned special = static_cast<unsigned>(
                _mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
            const unsigned plain = special ? static_cast<unsigned>(std::countr_zero(special)) : 16;
            d += plain;
            i += plain;
            if (plain == 16)
                continue;
        }
#endif
        if (p[i] < 0x80 && p[i] != '\r') {
            *d++ = static_cast<char>(p[i++]);
            continue;
        }
        if (p[i] == '\r') {
            // A CR alone is kept, so a CR LF b CR c goes out as a LF b CR c.
            if (i + 1 == n || p[i + 1] != '\n')
                *d++ = '\r';
            ++i; // a CR LF's LF goes out with what follows
            continue;
        }
        std::size_t length = 1;
        if (charset == Charset::Utf8) {
            const utf8::Unit u = utf8::decode(bytes, i);
            if (u.valid) {
                std::memcpy(d, p + i, u.length);
                d += u.length;
                i += u.length;
                continue;
            }
            length = u.length;
        }
        // Reached for a byte of Windows-1252 or one that is invalid as UTF-8; it may take three
        // bytes, as 0x80 does for U+20AC.
        std::string code;
        utf8::append(code, codePage[p[i]]);
        std::memcpy(d, code.data(), code.size());
        d += code.size();
        i += length;
    }
    out.resize(d - out.data());
}

std::string fromClipboard(std::string_view text, Charset charset, std::string_view lineBreak,
                          bool* replaced)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    bool any = false;
    std::string out;
    out.reserve(n + n / 16 + 16);
    for (std::size_t i = 0; i < n;) {
        const std::size_t run = plainRun(p, i, n, '\r', '\n');
        out.append(text.data() + i, run - i);
        if ((i = run) == n)
            break;
        if (p[i] == '\r' || p[i] == '\n') {
            // CR LF is one break, not two, so the CR looks ahead before it counts.
            i += p[i] == '\r' && i + 1 < n && p[i + 1] == '\n' ? 2 : 1;
            out.append(lineBreak);
            continue;
        }
        const utf8::Unit u = utf8::decode(text, i);
        if (u.code == 0x2028 || u.code == 0x2029) {
            out.append(lineBreak);
        } else if (charset == Charset::Utf8) {
            out.append(text.data() + i, u.length);
        } else if (const auto b = codepage::from_unicode(u.code)) {
            out += static_cast<char>(*b);
        } else {
            // One ? for the whole character, however many bytes it had.
            out += '?';
            any = true;
        }
        i += u.length;
    }
    if (replaced)
        *replaced = any;
    return out;
}

const std::array<char32_t, 256>& windows1252()
{
    // Built on first use and then shared, so the copying loop can look up instead of calling.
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

namespace {

// Whether a locale's name ("de_DE.UTF-8", "de_DE.utf8@euro") asks for UTF-8: its codeset is what
// stands between the '.' and an '@'.
bool namesUtf8(std::string_view locale)
{
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos)
        return false;
    std::string codeset;
    // With no @, find() gives npos and substr() stops at the end. Dropping hyphens and lowering
    // case by hand makes UTF-8, utf8 and Utf-8 one, whatever the locale.
    for (const char c : locale.substr(dot + 1, locale.find('@', dot) - dot - 1))
        if (c != '-')
            codeset += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return codeset == "utf8";
}

// The name the environment gives the locale of characters, in POSIX's order of precedence.
std::string_view localeOfCharacters()
{
    // An empty variable counts as unset, so an empty LC_ALL leaves the choice to LC_CTYPE.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

} // namespace

Charset ofLocale()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0)
        return Charset::Utf8;
    // A locale that was never generated on this system leaves the C library in "C", which
    // reports ASCII; the user still asked for the codeset the locale's name gives.
    const char* loaded = std::setlocale(LC_CTYPE, nullptr);
    const bool fellBack =
        loaded && (std::strcmp(loaded, "C") == 0 || std::strcmp(loaded, "POSIX") == 0);
    // With LANG=de_DE.UTF-8 not generated, C is loaded and the name decides for UTF-8. A locale
    // that did load with another codeset is believed, and gives Windows-1252.
    return fellBack && namesUtf8(localeOfCharacters()) ? Charset::Utf8 : Charset::Windows1252;
}

Charset detect(std::string_view bytes, bool* plain)
{
    bool ascii = false;
    if (plain)
        *plain = false;
    if (!utf8::isValid(bytes, &ascii, plain))
        return Charset::Windows1252;
    // ASCII bytes read the same in both sets, so only the locale can decide here.
    return ascii ? ofLocale() : Charset::Utf8;
}

} // namespace kelvane::charset
