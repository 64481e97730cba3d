/*
 * Answers assistive technology's questions about the editor straight from the editor's own buffer
 * and layout, and passes its changes back through the editor's public calls and its paste path.
 * Nothing is cached here, so each answer reflects the document as it is at that moment. Qt's int
 * offsets are clamped on the way in and out. The three boundary queries go through unitAt to find
 * a range, then unitText to report and fetch it. Edits go through replaceText, which selects the
 * range first and then works on that selection.
 */
#include "TextEditorAccessible.h"

#include "QtCodePage.h"
#include "TextEditorPrivate.h"

#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace kelvane {

namespace {

// Qt's interfaces use int, so an offset beyond 2147483647 is reported as that value instead of
// wrapping to a negative one.
int toInt(std::size_t value)
{
    return static_cast<int>(std::min<std::size_t>(value, std::numeric_limits<int>::max()));
}

// Negative offsets become 0. The upper bound is not known here, so callers that index the buffer
// clamp to its size themselves.
std::size_t toOffset(int value)
{
    return static_cast<std::size_t>(std::max(0, value));
}

} // namespace

TextEditorAccessible::TextEditorAccessible(TextEditor* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{
}

QAccessibleInterface* TextEditorAccessible::factory(const QString& className, QObject* object)
{
    // Qt offers a factory the class names up the inheritance chain, so the exact comparison also
    // serves subclasses of TextEditor. Null leaves the object to other factories.
    if (className == QLatin1String(TextEditor::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new TextEditorAccessible(static_cast<TextEditor*>(object));
    return nullptr;
}

TextEditor* TextEditorAccessible::editor() const
{
    return static_cast<TextEditor*>(widget());
}

// The result is a void pointer, so each cast must name the exact base: with multiple inheritance
// the text interfaces lie at different addresses from `this`.
void* TextEditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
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

void TextEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !editor()->hasSelection())
        return;
    *startOffset = toInt(editor()->d->selectionStart());
    *endOffset = toInt(editor()->d->selectionEnd());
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
    // Setting the caret where it already stands, without keeping the anchor, collapses the
    // selection and leaves the caret in place.
    if (selectionIndex == 0)
        editor()->setCursorPosition(editor()->cursorPosition());
}

void TextEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The first call puts both anchor and caret at the start; the second moves only the caret. The
    // order matters: the caret ends up at endOffset.
    editor()->setCursorPosition(toOffset(startOffset));
    editor()->setCursorPosition(toOffset(endOffset), true);
}

int TextEditorAccessible::cursorPosition() const
{
    return toInt(editor()->cursorPosition());
}

void TextEditorAccessible::setCursorPosition(int position)
{
    editor()->setCursorPosition(toOffset(position));
}

QString TextEditorAccessible::text(int startOffset, int endOffset) const
{
    const std::size_t size = editor()->size();
    const std::size_t start = std::min(toOffset(startOffset), size);
    // -1 asks for everything up to the end.
    std::size_t end = endOffset < 0 ? size : std::min(toOffset(endOffset), size);
    // With start 10 and end 3000000, the end is cut to 10 + 1048576 = 1048586.
    end = std::min({end, start + textLimit});
    // This also covers reversed ranges, for which the unsigned `end - start` below would wrap to a
    // huge length.
    if (end <= start)
        return {};
    return toQString(editor()->d->buffer.text(start, end - start));
}

std::pair<std::size_t, std::size_t>
TextEditorAccessible::unitAt(std::size_t offset, QAccessible::TextBoundaryType type) const
{
    // Ranges are half open, so a unit's second value is where the next one starts; textAfterOffset
    // relies on this.
    const TextEditor::Private& d = *editor()->d;
    const std::size_t size = d.buffer.size();
    offset = std::min(offset, size);
    switch (type) {
    case QAccessible::CharBoundary:
        // One byte is one character here, so a CR LF pair counts as two; at the end of the text
        // the range is empty.
        return {offset, std::min(size, offset + 1)};
    case QAccessible::WordBoundary:
        // A word, or a single blank, punctuation mark or line break between words.
        if (offset < size && d.isWordByte(d.buffer.at(offset)))
            return d.wordAt(offset);
        return {offset, d.stepForward(offset)};
    case QAccessible::LineBoundary: {
        // A row as it is shown, with the line break that ends it.
        const Row row = d.rowAt(offset);
        // Only the last row of a wrapped line reaches lineEnd, and the final line has no break
        // after it. In "ab", CR LF, "cd", offset 1 gives row [0, 2) with lineEnd 2 and size 6, so
        // the result is [0, 4).
        const std::size_t lineEnd = d.buffer.lineEnd(row.line);
        return {row.start, row.end == lineEnd && lineEnd < size ? lineEnd + 2 : row.end};
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
        return d.lineAt(offset);
    case QAccessible::NoBoundary:
        break;
    }
    return {0, size};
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
    // A unit starting at 0 has nothing before it, and the test keeps `at.first - 1` from wrapping.
    // Otherwise that byte is the last one of the preceding unit.
    if (at.first == 0 || boundaryType == QAccessible::NoBoundary)
        return unitText({0, 0}, startOffset, endOffset);
    return unitText(unitAt(at.first - 1, boundaryType), startOffset, endOffset);
}

QString TextEditorAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const
{
    const std::size_t size = editor()->size();
    const auto at = unitAt(toOffset(offset), boundaryType);
    // Past the last unit the answer is an empty range at the end of the text.
    if (at.second >= size || boundaryType == QAccessible::NoBoundary)
        return unitText({size, size}, startOffset, endOffset);
    return unitText(unitAt(at.second, boundaryType), startOffset, endOffset);
}

int TextEditorAccessible::characterCount() const
{
    return toInt(editor()->size());
}

QRect TextEditorAccessible::characterRect(int offset) const
{
    const TextEditor::Private& d = *editor()->d;
    const std::size_t pos = std::min(toOffset(offset), d.buffer.size());
    const Row row = d.rowAt(pos);
    const std::optional<int> onScreen = d.screenRow(row);
    // A position whose row is not on screen has no place to report, so the rectangle is null.
    if (!onScreen)
        return {};
    // Columns count from the start of the line, not of the wrapped row: column 100 in a row
    // starting at column 80 is cell 20.
    const std::size_t cell = d.buffer.column(pos) - d.buffer.column(row.start);
    const QPoint topLeft(static_cast<int>(TextEditor::Private::margin + cell * d.cellWidth),
                         TextEditor::Private::margin + *onScreen * d.lineHeight);
    return QRect(editor()->viewport()->mapToGlobal(topLeft),
                 QSize(static_cast<int>(d.cellWidth + 0.5), d.lineHeight));
}

int TextEditorAccessible::offsetAtPoint(const QPoint& point) const
{
    bool atRowEnd = false;
    return toInt(editor()->d->positionAt(editor()->viewport()->mapFromGlobal(point), &atRowEnd));
}

void TextEditorAccessible::scrollToSubstring(int startIndex, int)
{
    // Only the start matters: its position is handed to setTop, and the caret and selection are
    // not touched.
    editor()->d->setTop(std::min(toOffset(startIndex), editor()->size()));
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
    // Tested before selecting, so a refused edit leaves the caret and selection as they were.
    if (e->isReadOnly())
        return;
    // Equal offsets, as insertText passes, give an empty selection, so the text goes in without
    // replacing anything. insertPasted turns line breaks into CR LF, so the document can grow by
    // more than the length of `text`.
    setSelection(0, startOffset, endOffset);
    if (text.isEmpty())
        e->deleteSelection();
    else
        e->insertPasted(text);
}

} // namespace kelvane
