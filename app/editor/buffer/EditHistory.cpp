#include "EditHistory.h"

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

void EditHistory::replace(TextBuffer& buffer, std::size_t pos, std::size_t len,
                          std::string_view bytes, bool typing)
{
    pos = std::min(pos, buffer.size());
    len = std::min(len, buffer.size() - pos);
    redo_.clear();
    if (typing && open_ && len == 0 && !undo_.empty()) {
        Step& last = undo_.back();
        if (last.typing && last.present > 0 && last.pos + last.present == pos &&
            !endsWord(buffer.at(pos - 1))) {
            buffer.insert(pos, bytes);
            last.present += bytes.size();
            return;
        }
    }
    Step step;
    step.pos = pos;
    step.present = bytes.size();
    step.typing = typing;
    if (pos == 0 && len == buffer.size() && len > 0) {
        // Replacing everything (select all, then type) moves the old text instead of copying it.
        step.absent = buffer.take();
        buffer.assign(std::string(bytes));
    } else {
        step.absent = buffer.text(pos, len);
        buffer.replace(pos, len, bytes);
    }
    undo_.push_back(std::move(step));
    open_ = typing;
}

void EditHistory::assign(TextBuffer& buffer, std::string text)
{
    redo_.clear();
    Step step;
    step.present = text.size();
    step.absent = buffer.take();
    buffer.assign(std::move(text));
    undo_.push_back(std::move(step));
    open_ = false;
}

std::pair<std::size_t, std::size_t> EditHistory::swap(TextBuffer& buffer, Step& step)
{
    std::string restored = std::move(step.absent);
    const std::size_t restoredSize = restored.size();
    if (step.pos == 0 && step.present == buffer.size()) {
        step.absent = buffer.take();
        buffer.assign(std::move(restored));
    } else {
        step.absent = buffer.text(step.pos, step.present);
        buffer.replace(step.pos, step.present, restored);
    }
    step.present = restoredSize;
    return {step.pos, step.pos + restoredSize};
}

std::pair<std::size_t, std::size_t> EditHistory::undo(TextBuffer& buffer)
{
    if (undo_.empty())
        return {0, 0};
    open_ = false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    auto range = swap(buffer, step);
    redo_.push_back(std::move(step));
    return range;
}

std::pair<std::size_t, std::size_t> EditHistory::redo(TextBuffer& buffer)
{
    if (redo_.empty())
        return {0, 0};
    open_ = false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    auto range = swap(buffer, step);
    undo_.push_back(std::move(step));
    return range;
}

} // namespace kelvane
