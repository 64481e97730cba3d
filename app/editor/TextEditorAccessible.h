#pragma once
// What assistive technology sees of the editor: an editable, multi-line text with a name,
// read and changed through Qt's text interfaces and the editor's own API. Offsets are characters
// of the document, as a screen reader counts them (one for each UTF-8 character), each found in
// the buffer's index. Every request does work bounded by what it asks for (a row, a word of at
// most 64 KiB, at most textLimit characters of text), never a copy of the whole document.

#include <QAccessibleWidget>

#include <cstddef>
#include <utility>

namespace kelvane {

class TextEditor;

class TextEditorAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    /// The most characters one request for text gives; a longer range is cut there.
    static constexpr int textLimit = 1 << 20;

    explicit TextEditorAccessible(TextEditor* editor);
    /// For QAccessible::installFactory: the interface of a TextEditor, null for anything else.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TextEditor* editor() const;
    int characterOf(std::size_t position) const;
    std::size_t positionOf(int offset) const;
    // The character, word, row or line holding `offset`, as [start, end).
    std::pair<std::size_t, std::size_t> unitAt(std::size_t offset,
                                               QAccessible::TextBoundaryType type) const;
    QString unitText(std::pair<std::size_t, std::size_t> unit, int* startOffset,
                     int* endOffset) const;
};

} // namespace kelvane
