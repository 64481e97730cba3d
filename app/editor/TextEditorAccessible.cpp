/*
 * Translates between Qt's accessibility calls, which use int character offsets, and the editor,
 * which works in byte positions. A request's offsets pass through positionOf() on the way in and
 * characterOf() on the way out. The boundary queries find a unit with unitAt() and hand it to
 * unitText(), which reads it through text(). All edits end in replaceText(), which selects the
 * range and then changes the selection, so an edit moves the user's caret and selection. Nothing
 * is cached here: each answer is read from the editor when asked.
 */
#include "TextEditorAccessible.h"

#include "TextEditor.h"

#include <algorithm>
#include <limits>

namespace kelvane {

namespace {

int toInt(std::size_t value)
{
    // A count beyond the int range is reported as the largest int instead of wrapping to a
    // negative offset.
    return static_cast<int>(std::min<std::size_t>(value, std::numeric_limits<int>::max()));
}

std::size_t toOffset(int value)
{
    // Negative offsets become 0 first; cast directly, -1 would turn into the largest std::size_t
    // and mean the end of the text.
    return static_cast<std::size_t>(std::max(0, value));
}

} // namespace

TextEditorAccessible::TextEditorAccessible(TextEditor* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{
}

QAccessibleInterface* TextEditorAccessible::factory(const QString& className, QObject* object)
{
    // The name is compared before the static_cast, which checks nothing itself. Null for other
    // classes lets Qt go on to its other factories.
    if (className == QLatin1String(TextEditor::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new TextEditorAccessible(static_cast<TextEditor*>(object));
    return nullptr;
}

TextEditor* TextEditorAccessible::editor() const
{
    return static_cast<TextEditor*>(widget());
}

void* TextEditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The casts matter because the result is a void*: with several base classes each interface
    // sits at its own address inside the object, and returning plain `this` would give the caller
    // the wrong one.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role TextEditorAccessible::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State TextEditorAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    s.editable = !editor()->isReadOnly();
    s.readOnly = editor()->isReadOnly();
    return s;
}

int TextEditorAccessible::characterOf(std::size_t position) const
{
    return toInt(editor()->characterIndex(position));
}

std::size_t TextEditorAccessible::positionOf(int offset) const
{
    return editor()->characterPosition(toOffset(offset));
}

void TextEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // The outputs are already 0 here, so an unknown index or a missing selection reads as the
    // empty range [0, 0). The caret may stand before the anchor, hence the min and max below.
    const TextEditor* e = editor();
    if (selectionIndex != 0 || !e->hasSelection())
        return;
    *startOffset = characterOf(std::min(e->cursorPosition(), e->anchorPosition()));
    *endOffset = characterOf(std::max(e->cursorPosition(), e->anchorPosition()));
}

int TextEditorAccessible::selectionCount() const
{
    return editor()->hasSelection() ? 1 : 0;
}

void TextEditorAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextEditorAccessible::removeSelection(int selectionIndex)
{
    // Setting the caret where it already is, without keeping the anchor, collapses the selection
    // and leaves the text alone.
    if (selectionIndex == 0)
        editor()->setCursorPosition(editor()->cursorPosition());
}

void TextEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The order matters: the first call puts caret and anchor at the start, the second moves only
    // the caret. The caret therefore ends at endOffset, even when that lies before startOffset.
    editor()->setCursorPosition(positionOf(startOffset));
    editor()->setCursorPosition(positionOf(endOffset), true);
}

int TextEditorAccessible::cursorPosition() const
{
    return characterOf(editor()->cursorPosition());
}

void TextEditorAccessible::setCursorPosition(int position)
{
    editor()->setCursorPosition(positionOf(position));
}

QString TextEditorAccessible::text(int startOffset, int endOffset) const
{
    const std::size_t count = editor()->characterCount();
    const std::size_t start = std::min(toOffset(startOffset), count);
    // -1 asks for everything up to the end.
    std::size_t end = endOffset < 0 ? count : std::min(toOffset(endOffset), count);
    // The cut counts from the start: text(10, -1) on 2,000,000 characters ends at 10 + 1,048,576 =
    // 1,048,586.
    end = std::min({end, start + textLimit});
    if (end <= start)
        return {};
    // textAt() takes a length in bytes, so both ends are converted and subtracted. For a two-byte
    // UTF-8 character at the start, text(0, 1) reads 2 bytes.
    const std::size_t from = editor()->characterPosition(start);
    return editor()->textAt(from, editor()->characterPosition(end) - from);
}

std::pair<std::size_t, std::size_t>
TextEditorAccessible::unitAt(std::size_t offset, QAccessible::TextBoundaryType type) const
{
    const TextEditor& e = *editor();
    const std::size_t count = e.characterCount();
    // An offset past the end counts as the end, where the character unit is the empty [count,
    // count).
    offset = std::min(offset, count);
    const std::size_t pos = e.characterPosition(offset);
    std::pair<std::size_t, std::size_t> unit;
    switch (type) {
    case QAccessible::CharBoundary:
        return {offset, std::min(count, offset + 1)};
    case QAccessible::WordBoundary:
        // A word, or a single blank, punctuation mark or line break between words.
        unit = e.wordAt(pos);
        break;
    case QAccessible::LineBoundary:
        // A row as it is shown, with the line break that ends it.
        unit = e.rowAt(pos);
        break;
    // Sentences are not told apart: both kinds give the whole line with its line break.
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
        unit = e.lineAt(pos);
        break;
    case QAccessible::NoBoundary:
        return {0, count};
    }
    // The editor's units are in bytes and become characters here; the cases that return early are
    // in characters already.
    return {e.characterIndex(unit.first), e.characterIndex(unit.second)};
}

QString TextEditorAccessible::unitText(std::pair<std::size_t, std::size_t> unit, int* startOffset,
                                       int* endOffset) const
{
    *startOffset = toInt(unit.first);
    *endOffset = toInt(unit.second);
    return text(*startOffset, *endOffset);
}

QString TextEditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const
{
    return unitText(unitAt(toOffset(offset), boundaryType), startOffset, endOffset);
}

QString TextEditorAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const
{
    const auto at = unitAt(toOffset(offset), boundaryType);
    // Nothing precedes a unit that starts at 0, and this check also keeps at.first - 1 below from
    // wrapping around.
    if (at.first == 0 || boundaryType == QAccessible::NoBoundary)
        return unitText({0, 0}, startOffset, endOffset);
    return unitText(unitAt(at.first - 1, boundaryType), startOffset, endOffset);
}

QString TextEditorAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const
{
    const std::size_t count = editor()->characterCount();
    const auto at = unitAt(toOffset(offset), boundaryType);
    // With no text after the unit, the answer is the empty range at the end of the text.
    if (at.second >= count || boundaryType == QAccessible::NoBoundary)
        return unitText({count, count}, startOffset, endOffset);
    return unitText(unitAt(at.second, boundaryType), startOffset, endOffset);
}

int TextEditorAccessible::characterCount() const
{
    return toInt(editor()->characterCount());
}

QRect TextEditorAccessible::characterRect(int offset) const
{
    const QRect cell = editor()->characterRect(positionOf(offset));
    // An empty cell means the character is not on screen; it stays an empty rectangle instead of
    // gaining a screen position.
    if (cell.isEmpty())
        return {};
    // The editor answers in viewport coordinates while Qt's interface expects screen coordinates;
    // offsetAtPoint() maps the other way.
    return QRect(editor()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

int TextEditorAccessible::offsetAtPoint(const QPoint& point) const
{
    return characterOf(editor()->positionAt(editor()->viewport()->mapFromGlobal(point)));
}

void TextEditorAccessible::scrollToSubstring(int startIndex, int)
{
    // Only the start counts: its row is brought to the top, however long the substring is.
    editor()->scrollToPosition(positionOf(startIndex));
}

QString TextEditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // One font and one colour throughout: no attributes, over the whole text.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void TextEditorAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void TextEditorAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void TextEditorAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    TextEditor* e = editor();
    // Checked before the selection is touched, so a refused edit leaves the caret where it was.
    if (e->isReadOnly())
        return;
    setSelection(0, startOffset, endOffset);
    if (text.isEmpty())
        e->deleteSelection();
    else
        e->insertText(text);
}

} // namespace kelvane
