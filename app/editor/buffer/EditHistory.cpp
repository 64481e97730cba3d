/*
 * Keeps edits as steps on an undo and a redo stack. Undoing or redoing trades a step's stored
 * bytes for those it has in the buffer, so the same step, moved to the other stack, reverses what
 * was just done. A new edit empties the redo stack. Beside the steps runs a tag for the current
 * content, which edits set to 0 and undo and redo restore.
 */
#include "EditHistory.h"

#include "ReserveMore.h"

namespace kelvane {

namespace {

bool endsWord(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

void EditHistory::clear()
{
    undo_.clear();
    undo_.shrink_to_fit();
    redo_.clear();
    redo_.shrink_to_fit();
    open_ = false;
}

void EditHistory::setTag(std::uint64_t tag)
{
    // The current content is what the last undo step led to and what the next redo step starts
    // from, so both take the tag; otherwise leaving this content and coming back would bring an
    // old one.
    tag_ = tag;
    if (!undo_.empty())
        undo_.back().tagAfter = tag;
    if (!redo_.empty())
        redo_.back().tagBefore = tag;
}

void EditHistory::replace(TextBuffer& buffer, std::size_t pos, std::size_t len,
                          std::string_view bytes, bool typing)
{
    // Memory for the step is had before the buffer changes; the redo steps go only once the
    // edit was made, so running out of memory leaves the buffer and the history as they were.
    pos = std::min(pos, buffer.size());
    len = std::min(len, buffer.size() - pos);
    // Typing "ab cd" byte by byte makes two steps: the blank still joins "ab", but "c" finds a
    // blank before it and starts anew. Since `present` is above 0, `pos` is at least 1 when the
    // byte before it is read.
    if (typing && open_ && len == 0 && !undo_.empty()) {
        Step& last = undo_.back();
        if (last.typing && last.present > 0 && last.pos + last.present == pos &&
            !endsWord(buffer.at(pos - 1))) {
            buffer.insert(pos, bytes);
            last.present += bytes.size();
            // The joined step now leads to other content, so a tag set since its last byte no
            // longer applies.
            last.tagAfter = tag_ = 0;
            redo_.clear();
            return;
        }
    }
    reserveMore(undo_, 1);
    Step step;
    step.pos = pos;
    step.present = bytes.size();
    step.typing = typing;
    step.tagBefore = tag_;
    if (pos == 0 && len == buffer.size() && len > 0) {
        // Replacing everything (select all, then type) moves the old text instead of copying it.
        std::string text(bytes);
        step.absent = buffer.exchange(text);
    } else {
        step.absent = buffer.text(pos, len);
        buffer.replace(pos, len, bytes);
    }
    undo_.push_back(std::move(step));
    redo_.clear();
    open_ = typing;
    tag_ = 0;
}

void EditHistory::assign(TextBuffer& buffer, std::string text)
{
    reserveMore(undo_, 1);
    Step step;
    step.present = text.size();
    step.tagBefore = tag_;
    step.absent = buffer.exchange(text);
    undo_.push_back(std::move(step));
    redo_.clear();
    open_ = false;
    tag_ = 0;
}

void EditHistory::assign(TextBuffer& buffer, TextBuffer&& next)
{
    reserveMore(undo_, 1);
    Step step;
    // The size is taken before the exchange, which leaves `next` empty.
    step.present = next.size();
    step.tagBefore = tag_;
    step.absent = buffer.exchange(next);
    undo_.push_back(std::move(step));
    redo_.clear();
    open_ = false;
    tag_ = 0;
}

std::pair<std::size_t, std::size_t> EditHistory::swap(TextBuffer& buffer, Step& step)
{
    // Say a step inserted "xy" at 3: undo moves "xy" into `absent`, sets `present` to 0 and
    // returns {3, 3}; redo puts it back, sets `present` to 2 and returns {3, 5}.
    const std::size_t restoredSize = step.absent.size();
    if (step.pos == 0 && step.present == buffer.size()) {
        std::string removed = buffer.exchange(step.absent);
        step.absent = std::move(removed);
    } else {
        std::string removed = buffer.text(step.pos, step.present);
        buffer.replace(step.pos, step.present, step.absent);
        step.absent = std::move(removed);
    }
    step.present = restoredSize;
    return {step.pos, step.pos + restoredSize};
}

// Moves the last step of `from` onto `to` once it was swapped back into the buffer.
std::pair<std::size_t, std::size_t>
EditHistory::transfer(TextBuffer& buffer, std::vector<Step>& from, std::vector<Step>& to)
{
    if (from.empty())
        return {0, 0};
    reserveMore(to, 1);
    const auto range = swap(buffer, from.back());
    // Without this, text typed after an undo or redo could join an older typing step that is on
    // top of the undo stack again.
    open_ = false;
    to.push_back(std::move(from.back()));
    from.pop_back();
    return range;
}

std::pair<std::size_t, std::size_t> EditHistory::undo(TextBuffer& buffer)
{
    if (undo_.empty())
        return {0, 0};
    // The tag is read first because the transfer removes the step from this stack, and stored only
    // after it succeeds.
    const std::uint64_t tag = undo_.back().tagBefore;
    const auto range = transfer(buffer, undo_, redo_);
    tag_ = tag;
    return range;
}

std::pair<std::size_t, std::size_t> EditHistory::redo(TextBuffer& buffer)
{
    if (redo_.empty())
        return {0, 0};
    const std::uint64_t tag = redo_.back().tagAfter;
    const auto range = transfer(buffer, redo_, undo_);
    tag_ = tag;
    return range;
}

} // namespace kelvane
