#pragma once
// Undo and redo for the editor's buffer. Each step holds only what is not in the buffer: the
// bytes that the step took out, and the length of what it put in. Replacing a huge text by
// another therefore keeps the old text once, and the new one not at all.

#include "TextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvane {

class EditHistory {
public:
    struct Step {
        std::size_t pos = 0;
        std::string absent;          // bytes at pos that this step's undo (or redo) puts back
        std::size_t present = 0;     // bytes at pos in the buffer now, which the undo takes out
        bool typing = false;         // may be merged with the next typed characters
        std::uint64_t tagBefore = 0; // the tags of the content before and after the step
        std::uint64_t tagAfter = 0;
    };

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    /// The bytes the next undo (redo) takes out of the buffer, as [pos, end); {0, 0} when
    /// there is no such step.
    std::pair<std::size_t, std::size_t> nextUndoTakes() const { return takes(undo_); }
    std::pair<std::size_t, std::size_t> nextRedoTakes() const { return takes(redo_); }
    void clear();
    /// Ends the current typing step, so the next typed character starts a new one.
    void closeTyping() { open_ = false; }

    /// A number the caller gives the current content. Every edit (also typing joined to the
    /// last step) makes a content of tag 0; an undo or redo gives back the tag the content it
    /// returns to had. clear() keeps the tag.
    std::uint64_t tag() const { return tag_; }
    void setTag(std::uint64_t tag);

    /// Applies `buffer.replace(pos, len, bytes)` and records it. A typed edit right after the
    /// last typed one joins its step until a blank or line break ended that step.
    void replace(TextBuffer& buffer, std::size_t pos, std::size_t len, std::string_view bytes,
                 bool typing);

    /// Replaces the whole content by `text` as one step; the old content moves into the step.
    void assign(TextBuffer& buffer, std::string text);
    /// The same with a text indexed already: `next` takes the buffer's place, left empty.
    void assign(TextBuffer& buffer, TextBuffer&& next);

    /// Undoes (redoes) the last step; returns the range of bytes it put back as [pos, end).
    /// Every change here either happens whole or, when memory runs out, throws std::bad_alloc
    /// with the buffer and the history as they were.
    std::pair<std::size_t, std::size_t> undo(TextBuffer& buffer);
    std::pair<std::size_t, std::size_t> redo(TextBuffer& buffer);

private:
    static std::pair<std::size_t, std::size_t> swap(TextBuffer& buffer, Step& step);
    static std::pair<std::size_t, std::size_t> takes(const std::vector<Step>& steps)
    {
        if (steps.empty())
            return {0, 0};
        return {steps.back().pos, steps.back().pos + steps.back().present};
    }
    std::pair<std::size_t, std::size_t> transfer(TextBuffer& buffer, std::vector<Step>& from,
                                                 std::vector<Step>& to);

    std::vector<Step> undo_;
    std::vector<Step> redo_;
    bool open_ = false;
    std::uint64_t tag_ = 0;
};

} // namespace kelvane
