/*
 * Makes the benchmark's documents, writes sizes for its output and plays single keys to a widget.
 * Each text follows from its size alone, without chance, so runs can be compared. The digit
 * documents with line breaks or tabs are digitLine() with bytes overwritten, which keeps the size
 * exact.
 */
#include "BenchSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <fstream>

namespace kelvane::bench {

std::string digitLine(std::size_t size)
{
    std::string text(size, '0');
    // Starts 0, 7, 4, 1, 8, 5, 2, 9, 6, 3; i / 10 makes the next ten start at 1. The pattern
    // repeats after 100 bytes.
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('0' + (i * 7 + i / 10) % 10);
    return text;
}

std::string digitLines(std::size_t size)
{
    std::string text = digitLine(size);
    // Breaks fall at 80 and 81, then 162 and 163. The condition keeps a pair from being split at
    // the end.
    for (std::size_t i = 80; i + 1 < size; i += 82) {
        text[i] = '\r';
        text[i + 1] = '\n';
    }
    return text;
}

std::string tabbedLine(std::size_t size)
{
    std::string text = digitLine(size);
    // The tabs land at 5, 15, 23, 33, 41: the steps alternate between 10 and 8.
    for (std::size_t i = 5; i < size; i += 8 + i % 3)
        text[i] = '\t';
    return text;
}

std::string proseLines(std::size_t size)
{
    static const char* const words[] = {"the",   "Price", "of",     "a",       "letter",
                                        "is",    "eight", "digits", "per",     "character,",
                                        "which", "makes", "every",  "message", "long."};
    std::string text;
    text.reserve(size + 64);
    std::size_t word = 0;
    std::size_t lineStart = 0;
    // Lines of about 70 bytes, and from every other megabyte on a line of a whole megabyte.
    while (text.size() < size) {
        // Chosen anew for each word by the megabyte reached: 0, 2, 4 are long, 1, 3, 5 short.
        // Position 1,500,000 is thus among short lines.
        const bool longLine = text.size() / 1'000'000 % 2 == 0;
        const std::size_t limit = longLine ? 1'000'000 : 70;
        text += words[(word * 7 + word / 15) % std::size(words)];
        ++word;
        if (text.size() - lineStart >= limit) {
            text += "\r\n";
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    text.resize(size);
    return text;
}

std::string breaksOnly(std::size_t size)
{
    std::string text(size, '\n');
    // An odd size ends in a lone line feed: 5 bytes are CR LF CR LF LF.
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text[i] = '\r';
    return text;
}

std::string tabsOnly(std::size_t size)
{
    return std::string(size, '\t');
}

QString megabytes(std::size_t bytes)
{
    if (bytes >= 1'000'000)
        return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / 1e6, 0, 'g', 3);
    return QStringLiteral("%1 KB").arg(static_cast<double>(bytes) / 1e3, 0, 'g', 3);
}

void sendKey(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent() returns once the widget has handled the key, so a clock around this call times
    // the handler. Repaints the widget queues come later, from the event loop.
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

} // namespace kelvane::bench
