// The editor's byte buffer under random edits, against a plain std::string.
//
// Property: after every insert, erase, replace and assign the buffer holds the model's bytes,
// and its index agrees with one computed from scratch: the lines (a LF ends a line, with the CR
// before it; a lone CR does not), where each line starts and ends, the line and cell of every
// position (a tab runs to the next multiple of eight, a UTF-8 character takes its width) and the
// position at a cell, at a few strides, whatever the size of the index's blocks, in Windows-1252
// and in UTF-8.
//
// Input: a sequence of edits, each an op byte, a 16-bit position, a length byte and, for
// insertions, that many bytes mapped onto an alphabet rich in CR, LF and tabs, or taken as they
// are (the bytes of UTF-8 characters among them).

#include "FuzzSupport.h"
#include "TextBuffer.h"
#include "Unicode.h"
#include "Utf8.h"

#include <algorithm>

using namespace kelvane;

namespace {

constexpr std::size_t widths[] = {1, 3, 8, 80};

std::string bytesFrom(fuzz::Input& in, std::size_t n)
{
    static constexpr char alphabet[] = {'\r', '\n', '\t', 'a', 'b', ' ', '\r', '\n', '\t', '\0'};
    std::string bytes;
    for (std::size_t i = 0; i < n && !in.empty(); ++i) {
        const std::uint8_t b = in.byte();
        bytes.push_back(b < 0xC0 ? alphabet[b % sizeof alphabet] : char(b));
    }
    return bytes;
}

struct ModelLine {
    std::size_t start;
    std::size_t end;
};

void checkAgainstModel(const TextBuffer& buffer, const std::string& model)
{
    FUZZ_CHECK(buffer.size() == model.size(), "size");
    FUZZ_CHECK(buffer.text() == model, "content");
    const bool utf8 = buffer.charset() == Charset::Utf8;

    std::vector<ModelLine> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < model.size(); ++i) {
        if (model[i] == '\n') {
            lines.push_back({start, i > start && model[i - 1] == '\r' ? i - 1 : i});
            start = i + 1;
        }
    }
    lines.push_back({start, model.size()});
    FUZZ_CHECK(buffer.lineCount() == lines.size(), "line count");

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::size_t s = lines[l].start;
        const std::size_t e = lines[l].end;
        FUZZ_CHECK(buffer.lineStart(l) == s, "line start");
        FUZZ_CHECK(buffer.lineEnd(l) == e, "line end");
        // The line's characters, where each starts and the cell there.
        std::vector<std::size_t> at;
        std::vector<std::size_t> cells{0};
        for (std::size_t p = s; p < e;) {
            const utf8::Unit u = utf8 ? utf8::decode(model, p) : utf8::Unit{0, 1, false};
            const std::size_t cell = cells.back();
            at.push_back(p);
            cells.push_back(model[p] == '\t' ? (cell / 8 + 1) * 8
                            : u.valid ? cell + static_cast<std::size_t>(unicode::width(u.code))
                                      : cell + 1);
            p += u.length;
        }
        at.push_back(e);
        for (std::size_t p = s; p <= e; ++p) {
            FUZZ_CHECK(buffer.lineOf(p) == l, "line of a position");
            const std::size_t k =
                static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), p) - at.begin());
            FUZZ_CHECK(buffer.column(p) == cells[k], "cell of a position");
        }
        FUZZ_CHECK(buffer.isBreakAt(e) == (l + 1 < lines.size()), "break at");
        const std::size_t lineCells = cells.back();
        FUZZ_CHECK(buffer.lineCells(l) == lineCells, "cells of a line");
        auto atCell = [&](std::size_t c) {
            std::size_t k = static_cast<std::size_t>(
                std::lower_bound(cells.begin(), cells.end() - 1, c) - cells.begin());
            while (k > 0 && k + 1 < at.size() && cells[k] == cells[k + 1])
                ++k; // past combining marks
            return at[k];
        };
        for (std::size_t c = 0; c <= lineCells + 1; c += 1 + lineCells / 16)
            FUZZ_CHECK(buffer.positionAtCell(l, c) == atCell(c), "position at a cell");
        // Every w-th cell, as a view cutting the line into rows of w cells asks for them.
        for (std::size_t w : widths) {
            const std::size_t rows = std::max<std::size_t>(1, (lineCells + w - 1) / w);
            for (std::size_t r = 0; r < rows; r += 1 + rows / 8) {
                FUZZ_CHECK(buffer.positionAtCell(l, r * w) == atCell(r * w), "position at a cell");
                // And from the character where the row's start cell is (the line's end where
                // it has none), as a row's edge is found.
                const auto after = std::upper_bound(cells.begin(), cells.end() - 1, r * w);
                const std::size_t k = after == cells.begin()
                                          ? 0
                                          : static_cast<std::size_t>(after - cells.begin()) - 1;
                FUZZ_CHECK(buffer.positionAtCell(l, (r + 1) * w, at[k], cells[k]) ==
                               atCell((r + 1) * w),
                           "position at a cell from a row's start");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    TextBuffer buffer;
    // Small blocks, so that a short text spans many of them; taken from the input's length so
    // that the kept inputs keep their meaning.
    buffer.setBlockBytes(4 + size % 29);
    if (size % 2 == 1)
        buffer.setCharset(Charset::Utf8);
    std::string model;
    int edits = 0;
    while (!in.empty() && edits++ < 64) {
        const std::uint8_t op = in.byte();
        const std::size_t pos = in.u16();
        const std::size_t len = in.byte();
        const std::size_t at = model.empty() ? 0 : pos % (model.size() + 1);
        switch (op % 4) {
        case 0: {
            const std::string bytes = bytesFrom(in, len);
            buffer.insert(at, bytes);
            model.insert(at, bytes);
            break;
        }
        case 1:
            buffer.erase(at, len);
            model.erase(at, std::min(len, model.size() - at));
            break;
        case 2: {
            const std::string bytes = bytesFrom(in, len / 4);
            buffer.replace(at, len % 16, bytes);
            model.replace(at, std::min(len % 16, model.size() - at), bytes);
            break;
        }
        default: {
            std::string bytes = bytesFrom(in, len);
            if (op & 0x80) { // the view joins the pieces; editing goes on after it
                FUZZ_CHECK(buffer.view() == model, "the joined view");
                break;
            }
            model = bytes;
            // As Open hands over UTF-8 text: with the check's verdict on whether it is plain.
            bool plain = false;
            if (buffer.charset() == Charset::Utf8)
                utf8::isValid(bytes, nullptr, &plain);
            buffer.assign(std::move(bytes), buffer.charset(), plain);
            break;
        }
        }
        checkAgainstModel(buffer, model);
    }
    return 0;
}
