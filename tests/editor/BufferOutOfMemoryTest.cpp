// Running out of memory in the middle of an edit, an undo or a redo leaves the buffer and its
// history exactly as they were: every allocation that an operation makes is failed in turn, and
// after each failure the bytes, the line and tab index and the undo steps are checked.

#include "EditHistory.h"
#include "FailingAllocation.h"
#include "TextBuffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <new>
#include <string>

namespace kelvane {
namespace {

const std::string initial = "line one\twith a tab\r\nsecond\r\n\tthird\rlone CR\nlone LF\r\n";

// What a buffer shows, each index entry compared with a buffer built afresh from its text.
void expectConsistent(const TextBuffer& buffer, const std::string& text, long failed)
{
    SCOPED_TRACE("allocation " + std::to_string(failed) + " failed");
    ASSERT_EQ(buffer.text(), text);
    const TextBuffer fresh(text);
    ASSERT_EQ(buffer.lineCount(), fresh.lineCount());
    for (std::size_t line = 0; line < fresh.lineCount(); ++line) {
        EXPECT_EQ(buffer.lineStart(line), fresh.lineStart(line));
        EXPECT_EQ(buffer.lineEnd(line), fresh.lineEnd(line));
        EXPECT_EQ(buffer.lineCells(line), fresh.lineCells(line));
    }
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        EXPECT_EQ(buffer.column(pos), fresh.column(pos)) << pos;
        EXPECT_EQ(buffer.isBreakAt(pos), fresh.isBreakAt(pos)) << pos;
    }
}

// Undoes every step, then redoes them all: the texts met on the way.
std::vector<std::string> walkHistory(TextBuffer& buffer, EditHistory& history)
{
    std::vector<std::string> texts;
    while (history.canUndo()) {
        history.undo(buffer);
        texts.push_back(buffer.text());
    }
    while (history.canRedo()) {
        history.redo(buffer);
        texts.push_back(buffer.text());
    }
    return texts;
}

using Steps = std::function<void(TextBuffer&, EditHistory&)>;

struct Case {
    const char* name;
    Steps before; ///< the history the operation meets
    Steps operation;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class BufferOutOfMemory : public ::testing::TestWithParam<Case> {};

TEST_P(BufferOutOfMemory, LeavesBufferAndHistoryAsTheyWere)
{
    const Case& c = GetParam();
    // Blocks of a few bytes make every edit reach across blocks of the index.
    for (std::size_t blockBytes : {std::size_t(4), TextBuffer::defaultBlockBytes}) {
        SCOPED_TRACE("blocks of " + std::to_string(blockBytes) + " bytes");
        const auto make = [blockBytes] {
            TextBuffer buffer;
            buffer.setBlockBytes(blockBytes);
            buffer.assign(initial);
            return buffer;
        };
        for (long failAt = 0;; ++failAt) {
            ASSERT_LT(failAt, 1000) << "the operation never completed";
            TextBuffer buffer = make();
            EditHistory history;
            c.before(buffer, history);
            const std::string text = buffer.text();
            TextBuffer twin = make();
            EditHistory twinHistory;
            c.before(twin, twinHistory);
            const std::vector<std::string> walk = walkHistory(twin, twinHistory);

            bool threw = false;
            test::allocationsLeft = failAt;
            try {
                c.operation(buffer, history);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            test::allocationsLeft = -1;
            if (!threw)
                break; // every allocation of the operation has been failed once
            expectConsistent(buffer, text, failAt);
            EXPECT_EQ(walkHistory(buffer, history), walk) << "allocation " << failAt << " failed";
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

void typeAbc(TextBuffer& b, EditHistory& h)
{
    h.replace(b, 3, 0, "a", true);
    h.replace(b, 4, 0, "b", true);
    h.replace(b, 5, 0, "c", true);
}

void pasteAndSetText(TextBuffer& b, EditHistory& h)
{
    h.replace(b, 10, 4, "pasted\r\nlines\twith\ttabs\r\n", false);
    h.assign(b, "all new\r\n\ttext");
    h.replace(b, 0, 3, "ALL", false);
}

void undoTwice(TextBuffer& b, EditHistory& h)
{
    pasteAndSetText(b, h);
    h.undo(b);
    h.undo(b);
}

const Case cases[] = {
    {"TypeIntoALine", [](TextBuffer&, EditHistory&) {},
     [](TextBuffer& b, EditHistory& h) { h.replace(b, 5, 0, "x", true); }},
    {"TypeIntoTheOpenTypingStep", typeAbc,
     [](TextBuffer& b, EditHistory& h) { h.replace(b, 6, 0, "d", true); }},
    {"PasteLinesAndTabsOverASelection", typeAbc,
     [](TextBuffer& b, EditHistory& h) { h.replace(b, 4, 20, "a\tb\r\nc\r\n\td\r", false); }},
    {"EnterJoinsTheLoneCr", [](TextBuffer&, EditHistory&) {},
     [](TextBuffer& b, EditHistory& h) {
         h.replace(b, initial.find("\rlone") + 1, 0, "\n", false);
     }},
    {"DeleteALineBreak", [](TextBuffer&, EditHistory&) {},
     [](TextBuffer& b, EditHistory& h) { h.replace(b, initial.find("\r\n"), 2, {}, false); }},
    {"ReplaceEverything", typeAbc,
     [](TextBuffer& b, EditHistory& h) { h.replace(b, 0, b.size(), "new\ttext\r\n", true); }},
    {"SetTheText", typeAbc,
     [](TextBuffer& b, EditHistory& h) { h.assign(b, "whole\r\n\tnew text"); }},
    {"SetAnIndexedText", pasteAndSetText,
     [](TextBuffer& b, EditHistory& h) { h.assign(b, TextBuffer("whole\r\n\tnew text")); }},
    {"UndoAPartStep", pasteAndSetText, [](TextBuffer& b, EditHistory& h) { h.undo(b); }},
    {"UndoTheWholeText",
     [](TextBuffer& b, EditHistory& h) {
         pasteAndSetText(b, h);
         h.undo(b);
     },
     [](TextBuffer& b, EditHistory& h) { h.undo(b); }},
    {"RedoTheWholeText", undoTwice, [](TextBuffer& b, EditHistory& h) { h.redo(b); }},
    {"RedoAPartStep",
     [](TextBuffer& b, EditHistory& h) {
         undoTwice(b, h);
         h.redo(b);
     },
     [](TextBuffer& b, EditHistory& h) { h.redo(b); }},
};

INSTANTIATE_TEST_SUITE_P(Operations, BufferOutOfMemory, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvane
