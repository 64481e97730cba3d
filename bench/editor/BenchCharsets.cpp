#include "BenchCharsets.h"

#include "BenchSupport.h"
#include "TextBuffer.h"
#include "TextCharset.h"
#include "TextEditor.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace kelvane::bench {

namespace {

// Prose of `size` bytes: the words, a blank between them, a line break after about
// `lineBytes` bytes (none when 0).
std::string prose(const std::vector<std::string>& words, std::size_t size, std::size_t lineBytes,
                  const char* lineBreak)
{
    std::string text;
    text.reserve(size + 64);
    std::size_t lineStart = 0;
    for (std::size_t word = 0; text.size() < size; ++word) {
        text += words[(word * 7 + word / 15) % words.size()];
        if (lineBytes != 0 && text.size() - lineStart >= lineBytes) {
            text += lineBreak;
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    text.resize(size);
    // Blanks after the last whole word, so that no UTF-8 character is cut.
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(text.rfind(' ')), text.end(), ' ');
    return text;
}

const std::vector<std::string> russian = {
    "\xd0\xbf\xd0\xb8\xd1\x81\xd1\x8c\xd0\xbc\xd0\xbe",                         // письмо
    "\xd1\x81\xd1\x82\xd0\xbe\xd0\xb8\xd1\x82",                                 // стоит
    "\xd0\xb2\xd0\xbe\xd1\x81\xd0\xb5\xd0\xbc\xd1\x8c",                         // восемь
    "\xd1\x86\xd0\xb8\xd1\x84\xd1\x80",                                         // цифр
    "\xd0\xbd\xd0\xb0",                                                         // на
    "\xd0\xb7\xd0\xbd\xd0\xb0\xd0\xba,",                                        // знак,
    "\xd0\x9a\xd0\xb0\xd0\xb6\xd0\xb4\xd0\xbe\xd0\xb5",                         // Каждое
    "\xd1\x81\xd0\xbe\xd0\xbe\xd0\xb1\xd1\x89\xd0\xb5\xd0\xbd\xd0\xb8\xd0\xb5", // сообщение
    "\xd0\xb4\xd0\xbb\xd0\xb8\xd0\xbd\xd0\xbd\xd0\xbe\xd0\xb5."};               // длинное.
const std::vector<std::string> latin = {"the",   "Price", "of",     "a",       "letter",
                                        "is",    "eight", "digits", "per",     "caract\xe8re,",
                                        "which", "makes", "every",  "message", "long."};

struct Shape {
    const char* name;
    std::size_t size;
    std::size_t lineBytes;
};

struct Figures {
    double detectMs = 0;
    double openMs = 0;
    double endMs = 0;
    double keystrokeMs = 0;
    double keystrokeMedianMs = 0;
    double findMs = 0;
    double bytesPerByte = 0;
    bool found = false;
};

// The document opened as the window opens a file: its set found and its index built (on the
// reading's worker there, here), handed to the editor and the first screen drawn.
Figures measure(const std::function<std::string()>& make, const QString& needle)
{
    Figures f;
    TextEditor editor;
    editor.resize(800, 600);
    editor.show();
    editor.grab();
    const std::size_t before = residentBytes();
    std::string text = make();
    const std::size_t size = text.size();
    Charset charset = Charset::Windows1252;
    bool plain = false;
    f.detectMs = millisecondsOf([&] { charset = charset::detect(text, &plain); });
    f.openMs = millisecondsOf([&] {
        TextBuffer document;
        document.assign(std::move(text), charset, plain);
        editor.setBuffer(std::move(document));
        editor.grab();
    });
    f.bytesPerByte = static_cast<double>(residentBytes() - before) / static_cast<double>(size);
    editor.setFocus();
    f.endMs = millisecondsOf([&] {
        sendKey(&editor, Qt::Key_End, {}, Qt::ControlModifier);
        editor.grab();
    });
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        editor.setCursorPosition(size / 2 + static_cast<std::size_t>(i) * 5000);
        times.push_back(millisecondsOf([&] { sendKey(&editor, Qt::Key_5, QStringLiteral("5")); }));
    }
    double sum = 0;
    for (double t : times)
        sum += t;
    f.keystrokeMs = sum / static_cast<double>(times.size());
    std::nth_element(times.begin(), times.begin() + 100, times.end());
    f.keystrokeMedianMs = times[100];
    editor.setCursorPosition(0);
    static_cast<void>(editor.textView()); // the edits joined first, as any find after them does
    bool found = false;
    f.findMs = millisecondsOf([&] { found = editor.find(needle, false, false); });
    f.found = found;
    return f;
}

QString ms(double v)
{
    return QStringLiteral("%1 ms").arg(v, 0, 'f', v < 1 ? 3 : 1);
}

// A keystroke takes some ten microseconds: to a tenth of one, so that a ratio of two of them
// is not moved by a tenth by the last digit.
QString us(double milliseconds)
{
    return QStringLiteral("%1 us").arg(milliseconds * 1e3, 0, 'f', 1);
}

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

void measureCharsets()
{
    const Shape shapes[] = {{"80 MB prose in one line", 80'000'000, 0},
                            {"80 MB prose in lines of 70 bytes", 80'000'000, 70},
                            {"40 MB prose in one line", 40'000'000, 0},
                            {"a million lines of 70 bytes", 71'000'000, 70}};
    print(
        QStringLiteral("UTF-8 (Russian, LF) against Windows-1252 (Latin, CR LF): detect, open "
                       "(index + first screen), Ctrl+End, keystroke (mean of 200 and median), find "
                       "ignoring case of a word near the end, memory per byte"));
    for (const Shape& shape : shapes) {
        for (const bool utf8 : {false, true}) {
            // The word to find, inserted after a blank some 40 bytes before the end.
            const std::string word =
                utf8 ? "\xd0\x9a\xd0\x9e\xd0\x9b\xd0\x9e\xd0\x9a\xd0\x9e\xd0\x9b" // КОЛОКОЛ
                     : "CLOCHETTE";
            const std::string inText =
                utf8 ? "\xd0\xba\xd0\xbe\xd0\xbb\xd0\xbe\xd0\xba\xd0\xbe\xd0\xbb" : "clochette";
            const auto make = [&] {
                std::string text = utf8 ? prose(russian, shape.size, shape.lineBytes, "\n")
                                        : prose(latin, shape.size, shape.lineBytes, "\r\n");
                text.insert(text.rfind(' ', text.size() - 40) + 1, inText + ' ');
                return text;
            };
            const QString needle = utf8 ? QString::fromUtf8(word.data(), qsizetype(word.size()))
                                        : QString::fromLatin1(word.data(), qsizetype(word.size()));
            const Figures f = measure(make, needle);
            print(QStringLiteral("  %1, %2: detect %3, open %4, Ctrl+End %5, keystroke %6 (median "
                                 "%10), find %7%9, %8 bytes per byte")
                      .arg(QString::fromLatin1(shape.name),
                           utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"),
                           ms(f.detectMs), ms(f.openMs), ms(f.endMs), us(f.keystrokeMs),
                           ms(f.findMs))
                      .arg(f.bytesPerByte, 0, 'f', 3)
                      .arg(f.found ? QString() : QStringLiteral(" (not found)"))
                      .arg(us(f.keystrokeMedianMs)));
        }
    }
}

} // namespace kelvane::bench
