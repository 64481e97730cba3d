#include "FindAsYouType.h"

#include <algorithm>

namespace kelvane {

FindAsYouType::FindAsYouType(TextEditor& editor, QObject* parent) : QObject(parent), editor_(editor)
{
    steps_.setSingleShot(true);
    steps_.setInterval(0);
    connect(&steps_, &QTimer::timeout, this, [this] { step(false); });
    // Places found in the text before a change mean nothing after it.
    connect(&editor_, &TextEditor::changed, &steps_, &QTimer::stop);
}

void FindAsYouType::setSteps(std::size_t stretchBytes, int stepMs)
{
    stretch_ = std::max<std::size_t>(stretchBytes, 1);
    stepMs_ = stepMs;
}

void FindAsYouType::search(const QString& needle, TextEditor::FindOptions options)
{
    steps_.stop();
    // From where the search began: the start of the match found for the text before this one.
    origin_ = std::min(editor_.cursorPosition(), editor_.anchorPosition());
    needle_ = needle;
    options_ = options;
    if (needle.isEmpty()) {
        editor_.setHighlight({}, {});
        editor_.setCursorPosition(origin_);
        return;
    }
    next_ = origin_;
    end_ = editor_.size();
    wrapped_ = false;
    // One stretch at once, within the key's handling: a short text is searched whole before
    // the window shows the key; a long one goes on between the window's events.
    step(true);
}

void FindAsYouType::clear()
{
    steps_.stop();
    editor_.setHighlight({}, {});
}

void FindAsYouType::step(bool firstStep)
{
    QElapsedTimer clock;
    clock.start();
    std::size_t searched = 0;
    do {
        // The key's own step searches a stretch's worth in all, across the wrap too.
        const std::size_t room = firstStep ? stretch_ - searched : stretch_;
        const std::size_t to = next_ + std::min(room, end_ - next_);
        searched += to - next_;
        if (const auto match = editor_.findIn(needle_, next_, to, options_)) {
            // Marked once the search is over: the screen it began on is left as it is, to be
            // painted once, where the match is.
            editor_.setHighlight(needle_, options_);
            editor_.setCursorPosition(match->first);
            editor_.setCursorPosition(match->second, true);
            Q_EMIT found();
            return;
        }
        next_ = to;
        if (next_ >= end_) {
            // The matches that start before the origin, from the text's start.
            if (wrapped_ || origin_ == 0) {
                editor_.setHighlight(needle_, options_);
                Q_EMIT notFound(needle_);
                return;
            }
            wrapped_ = true;
            next_ = 0;
            end_ = origin_;
        }
    } while (firstStep ? searched < stretch_ : clock.elapsed() < stepMs_);
    steps_.start();
}

} // namespace kelvane
