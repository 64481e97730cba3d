// Find's whole words, its search of one stretch of the text, and the matches marked on screen.

#include "TextCharset.h"
#include "TextEditorPrivate.h"

#include <algorithm>

namespace kelvane {

// Finds the needle in the buffer's bytes, both for one search over a range and for the matches
// marked at each paint. Both callers build a pattern, cut the text a little past the end of their
// range and let nextMatch step through candidates, which isWholeWord may reject. Positions are
// byte offsets from the start of the buffer. Whole words are judged on the buffer itself, so the
// cut cannot pass for the end of a word.
bool TextEditor::Private::isWholeWord(std::size_t start, std::size_t end) const
{
    // Only the characters just outside the match count: "cat" passes in "cat," but not in "cats".
    return (start == 0 || !isWordAt(buffer.previousCharacter(start))) &&
           (end >= buffer.size() || !isWordAt(end));
}

std::optional<SearchPattern::Match> TextEditor::Private::nextMatch(const SearchPattern& pattern,
                                                                   std::string_view text,
                                                                   std::size_t from, bool backward,
                                                                   bool wholeWords) const
{
    std::optional<SearchPattern::Match> match =
        backward ? pattern.findBackward(text, from) : pattern.findForward(text, from);
    // A match inside a word is passed over: the next one starts a byte later, or, backwards,
    // ends a byte earlier.
    while (wholeWords && match && !isWholeWord(match->start, match->end)) {
        // The check for 0 keeps the unsigned end - 1 from wrapping. Forwards, going on from start
        // + 1 keeps overlapping candidates: for "a a" in "ba a a", the match at 1 is rejected and
        // the one at 3 is still found.
        if (backward)
            match = match->end > 0 ? pattern.findBackward(text, match->end - 1) : std::nullopt;
        else
            match = pattern.findForward(text, match->start + 1);
    }
    return match;
}

// An upper bound in bytes, since a character's other case may be encoded longer: 3 bytes give 12
// when case is ignored. Too small a bound would cut matches off at the end of the searched
// stretch.
std::size_t TextEditor::Private::longestMatch(std::size_t needleBytes, bool caseSensitive)
{
    return caseSensitive ? needleBytes : 4 * needleBytes;
}

std::optional<TextEditor::Match> TextEditor::findIn(const QString& needle, std::size_t from,
                                                    std::size_t to, FindOptions options)
{
    const std::optional<SearchPattern> pattern = d->pattern(needle, options.caseSensitive);
    const std::optional<std::string> bytes = encode(needle);
    if (!pattern || !bytes || from >= to)
        return std::nullopt;
    // The text up to where a match that starts before `to` can end at the latest.
    const std::string_view text = d->buffer.view();
    // With `to` at 100 and 5 bytes matched by case, the limit is 105, so a match at 99 fits whole.
    // One at 100 fits too, hence the check of its start below.
    const std::size_t limit =
        std::min(text.size(), to + Private::longestMatch(bytes->size(), options.caseSensitive));
    const auto match =
        d->nextMatch(*pattern, text.substr(0, limit), from, false, options.wholeWords);
    if (!match || match->start >= to)
        return std::nullopt;
    return Match{match->start, match->end};
}

void TextEditor::setHighlight(const QString& needle, FindOptions options)
{
    if (needle == d->highlightNeedle &&
        options.caseSensitive == d->highlightOptions.caseSensitive &&
        options.wholeWords == d->highlightOptions.wholeWords)
        return;
    d->highlightNeedle = needle;
    d->highlightOptions = options;
    // repaintChanged compares rows, not matches; this makes its next run repaint the whole
    // viewport.
    d->shown.valid = false;
    viewport()->update();
}

std::vector<TextEditor::Match> TextEditor::Private::highlightsIn(std::size_t from, std::size_t to)
{
    std::vector<Match> found;
    if (highlightNeedle.isEmpty())
        return found;
    const std::optional<SearchPattern> search =
        pattern(highlightNeedle, highlightOptions.caseSensitive);
    const std::optional<std::string> bytes = charset::encode(highlightNeedle, buffer.charset());
    if (!search || !bytes)
        return found;
    const std::size_t longest = longestMatch(bytes->size(), highlightOptions.caseSensitive);
    const std::string_view text = buffer.view();
    const std::string_view stretch = text.substr(0, std::min(text.size(), to + longest));
    // Starts early enough to catch a match that reaches into the range from before it, stopping at
    // 0 so the subtraction cannot wrap.
    std::size_t at = from > longest ? from - longest : 0;
    while (auto match = nextMatch(*search, stretch, at, false, highlightOptions.wholeWords)) {
        if (match->start >= to)
            break;
        if (match->end > from)
            found.emplace_back(match->start, match->end);
        // Matches do not overlap, as Replace All finds them.
        at = std::max(match->end, match->start + 1);
    }
    return found;
}

} // namespace kelvane
