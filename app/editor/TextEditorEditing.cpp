// The editing half of TextEditor::Private: edits with their history and notifications, and the
// caret steps over bytes, words and lines.

#include "CodePage.h"
#include "TextCharset.h"
#include "TextEditorPrivate.h"

#include <QAccessible>
#include <QChar>
#include <QWidget>

#include <limits>

namespace kelvane {

void TextEditor::Private::edit(std::size_t pos, std::size_t len, std::string_view bytes,
                               bool typing)
{
    if (len == 0 && bytes.empty())
        return;
    const bool couldUndo = history.canUndo();
    const bool couldRedo = history.canRedo();
    const bool hadSelection = cursor != anchor;
    const std::size_t removed = std::min(len, buffer.size() - std::min(pos, buffer.size()));
    const std::string removedText = QAccessible::isActive()
                                        ? buffer.text(pos, std::min(removed, announcedBytes))
                                        : std::string();
    history.replace(buffer, pos, len, bytes, typing);
    layout.edited(buffer, pos, removed, bytes.size());
    noteEdit(pos, removed, bytes.size());
    ++version;
    // The view keeps its place in the text: an edit above the first row moves that row with it.
    if (pos < top)
        top = pos + len <= top ? top - len + bytes.size() : pos;
    announceTextChange(pos, removedText, bytes.substr(0, announcedBytes));
    settleAfterChange(pos + bytes.size(), hadSelection);
    announceNewStep(couldUndo, couldRedo);
    Q_EMIT q->changed();
}

void TextEditor::Private::announceTextChange(std::size_t pos, std::string_view removed,
                                             std::string_view inserted)
{
    if (!QAccessible::isActive())
        return;
    // Offsets in characters, as assistive technology counts them. The removed text is read in
    // the character set as it is now, which is the one it was shown in.
    const int at = static_cast<int>(
        std::min<std::size_t>(buffer.characterIndex(pos), std::numeric_limits<int>::max()));
    if (removed.empty()) {
        QAccessibleTextInsertEvent event(q, at, q->decode(inserted));
        QAccessible::updateAccessibility(&event);
    } else if (inserted.empty()) {
        QAccessibleTextRemoveEvent event(q, at, q->decode(removed));
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(q, at, q->decode(removed), q->decode(inserted));
        QAccessible::updateAccessibility(&event);
    }
}

void TextEditor::Private::announceCaret()
{
    if (!QAccessible::isActive())
        return;
    const auto clamp = [this](std::size_t v) {
        return static_cast<int>(
            std::min<std::size_t>(buffer.characterIndex(v), std::numeric_limits<int>::max()));
    };
    if (cursor != anchor) {
        QAccessibleTextSelectionEvent selection(q, clamp(selectionStart()), clamp(selectionEnd()));
        selection.setCursorPosition(clamp(cursor));
        QAccessible::updateAccessibility(&selection);
    }
    QAccessibleTextCursorEvent event(q, clamp(cursor));
    QAccessible::updateAccessibility(&event);
}

void TextEditor::Private::typeBytes(std::string_view bytes)
{
    if (readOnly || bytes.empty())
        return;
    const bool replacesSelection = cursor != anchor;
    if (replacesSelection)
        history.closeTyping();
    edit(selectionStart(), selectionEnd() - selectionStart(), bytes, true);
}

void TextEditor::Private::typeText(const QString& text)
{
    if (readOnly)
        return;
    std::string bytes;
    bool refused = false;
    for (char32_t c : text.toUcs4()) {
        if (auto b = charset::encode(QString::fromUcs4(&c, 1), buffer.charset()))
            bytes += *b;
        else
            refused = true;
    }
    typeBytes(bytes);
    if (refused)
        refuse(TextEditor::tr("Not typed: it is not in Windows-1252; see View > UTF-8."));
}

std::string TextEditor::Private::textToAnnounce(std::pair<std::size_t, std::size_t> range) const
{
    if (!QAccessible::isActive())
        return {};
    return buffer.text(range.first, std::min(range.second - range.first, announcedBytes));
}

void TextEditor::Private::afterUndoRedo(std::size_t sizeBefore,
                                        std::pair<std::size_t, std::size_t> range,
                                        const std::string& taken, bool wasUndo, bool wasRedo)
{
    const std::size_t inserted = range.second - range.first;
    layout.edited(buffer, range.first, inserted + sizeBefore - buffer.size(), inserted);
    noteEdit(range.first, inserted + sizeBefore - buffer.size(), inserted);
    ++version;
    if (QAccessible::isActive())
        announceTextChange(range.first, taken,
                           buffer.text(range.first, std::min(inserted, announcedBytes)));
    settleAfterChange(range.second, cursor != anchor);
    emitHistory(wasUndo, wasRedo);
    Q_EMIT q->changed();
}

void TextEditor::Private::settleAfterChange(std::size_t caret, bool hadSelection)
{
    // Taking out what stood between a lone CR and a lone LF makes them a line break: the caret
    // goes before it, as it never stands between its CR and LF.
    cursor = anchor = caretPlace(caret);
    cursorAtRowEnd = false;
    goalCell.reset();
    setTop(std::min(top, buffer.size()));
    ensureCaretVisible();
    restartBlink();
    if (hadSelection)
        Q_EMIT q->selectionChanged();
    announceCaret();
    Q_EMIT q->cursorPositionChanged();
}

void TextEditor::Private::announceNewStep(bool couldUndo, bool couldRedo)
{
    // A new step can always be undone, and it ends whatever could be redone.
    if (!couldUndo)
        Q_EMIT q->undoAvailable(true);
    if (couldRedo)
        Q_EMIT q->redoAvailable(false);
}

void TextEditor::Private::emitHistory(bool wasUndo, bool wasRedo)
{
    // An undo makes redo available and may use up the undo steps; a redo the other way round.
    if (wasUndo) {
        if (!history.canUndo())
            Q_EMIT q->undoAvailable(false);
        if (history.canRedo())
            Q_EMIT q->redoAvailable(true);
    }
    if (wasRedo) {
        if (history.canUndo())
            Q_EMIT q->undoAvailable(true);
        if (!history.canRedo())
            Q_EMIT q->redoAvailable(false);
    }
}

void TextEditor::Private::moveCursor(std::size_t pos, bool keepAnchor, bool atRowEnd)
{
    pos = caretPlace(pos);
    const bool hadSelection = cursor != anchor;
    const std::size_t oldAnchor = anchor;
    const std::size_t oldCursor = cursor;
    cursor = pos;
    if (!keepAnchor)
        anchor = pos;
    cursorAtRowEnd = atRowEnd;
    ensureCaretVisible();
    restartBlink();
    scheduleRepaint();
    if ((hadSelection || cursor != anchor) && (oldAnchor != anchor || oldCursor != cursor)) {
        if (cursor != anchor)
            claimPrimarySelection();
        else
            keepLastSelection(std::min(oldAnchor, oldCursor), std::max(oldAnchor, oldCursor));
        Q_EMIT q->selectionChanged();
    }
    if (oldCursor != cursor || oldAnchor != anchor)
        announceCaret();
    if (oldCursor != cursor)
        Q_EMIT q->cursorPositionChanged();
}

std::size_t TextEditor::Private::caretPlace(std::size_t pos) const
{
    pos = buffer.characterStart(std::min(pos, buffer.size()));
    // The caret never stands between the CR and the LF of a line break.
    return pos > 0 && buffer.breakLengthAt(pos - 1) == 2 ? pos - 1 : pos;
}

std::size_t TextEditor::Private::breakEndingAt(std::size_t pos) const
{
    if (pos == 0 || pos > buffer.size() || buffer.at(pos - 1) != '\n')
        return 0;
    return pos >= 2 && buffer.at(pos - 2) == '\r' ? 2 : 1;
}

namespace {

// Combining marks after a character are stepped over with it, at most this many.
constexpr int marksPerCharacter = 32;

} // namespace

std::size_t TextEditor::Private::characterBack(std::size_t pos) const
{
    if (const std::size_t n = breakEndingAt(pos))
        return pos - n;
    return buffer.previousCharacter(pos);
}

std::size_t TextEditor::Private::stepBack(std::size_t pos) const
{
    if (pos == 0)
        return 0;
    if (const std::size_t n = breakEndingAt(pos))
        return pos - n;
    pos = buffer.previousCharacter(pos);
    for (int k = 0; k < marksPerCharacter && pos > 0 && buffer.widthAt(pos) == 0; ++k)
        pos = buffer.previousCharacter(pos);
    return pos;
}

std::size_t TextEditor::Private::stepForward(std::size_t pos) const
{
    if (pos >= buffer.size())
        return buffer.size();
    if (const std::size_t n = buffer.breakLengthAt(pos))
        return pos + n;
    pos = buffer.nextCharacter(pos);
    for (int k = 0; k < marksPerCharacter && pos < buffer.size() && buffer.widthAt(pos) == 0; ++k)
        pos = buffer.nextCharacter(pos);
    return pos;
}

bool TextEditor::Private::isWordAt(std::size_t pos) const
{
    const auto b = static_cast<unsigned char>(buffer.at(pos));
    if (buffer.charset() == Charset::Windows1252 || b < 0x80)
        return wordBytes[b];
    const TextBuffer::Character c = buffer.characterAt(pos);
    const char32_t code = charset::shownCode(c.code, c.valid);
    return QChar::isLetterOrNumber(code) || QChar::isMark(code);
}

namespace {

// Word steps and word selection look at most this far: an encrypted document is one word of
// millions of digits, and a keystroke must not scan it whole. Such a word is crossed in steps.
constexpr std::size_t wordScanLimit = std::size_t(1) << 16;

} // namespace

std::size_t TextEditor::Private::wordBack(std::size_t pos) const
{
    // A line break is a step of its own; otherwise back over blanks and punctuation, then over
    // the word before them, stopping at the start of the line.
    if (const std::size_t n = breakEndingAt(pos))
        return pos - n;
    const std::size_t limit = pos > wordScanLimit ? pos - wordScanLimit : 0;
    while (pos > limit && !breakEndingAt(pos) && !isWordAt(buffer.previousCharacter(pos)))
        pos = buffer.previousCharacter(pos);
    while (pos > limit && isWordAt(buffer.previousCharacter(pos)))
        pos = buffer.previousCharacter(pos);
    return pos;
}

std::size_t TextEditor::Private::wordForward(std::size_t pos) const
{
    if (const std::size_t n = buffer.breakLengthAt(pos))
        return pos + n;
    const std::size_t limit = std::min(buffer.size(), pos + wordScanLimit);
    while (pos < limit && isWordAt(pos))
        pos = buffer.nextCharacter(pos);
    while (pos < limit && !isWordAt(pos) && !buffer.isBreakAt(pos))
        pos = buffer.nextCharacter(pos);
    return pos;
}

std::pair<std::size_t, std::size_t> TextEditor::Private::wordAt(std::size_t pos) const
{
    const std::size_t size = buffer.size();
    if (pos >= size || !isWordAt(pos)) {
        if (pos > 0 && isWordAt(buffer.previousCharacter(pos)))
            pos = buffer.previousCharacter(pos);
        else
            return {pos, stepForward(pos)};
    }
    const std::size_t first = pos > wordScanLimit ? pos - wordScanLimit : 0;
    const std::size_t last = std::min(size, pos + wordScanLimit);
    std::size_t start = pos;
    std::size_t end = pos;
    while (start > first && isWordAt(buffer.previousCharacter(start)))
        start = buffer.previousCharacter(start);
    while (end < last && isWordAt(end))
        end = buffer.nextCharacter(end);
    return {start, end};
}

std::pair<std::size_t, std::size_t> TextEditor::Private::lineAt(std::size_t pos) const
{
    const std::size_t line = buffer.lineOf(pos);
    const std::size_t end = buffer.lineEnd(line);
    return {buffer.lineStart(line), end + buffer.breakLengthAt(end)};
}

void TextEditor::Private::refuse(const QString& why)
{
    Q_EMIT q->notice(why);
}

} // namespace kelvane
