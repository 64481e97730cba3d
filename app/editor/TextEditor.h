#pragma once
// The document editor: a byte buffer shown in a fixed-pitch font, wrapped at the right edge.
// It holds any bytes exactly and shows them in the document's character set (UTF-8 or
// Windows-1252; a byte that is no UTF-8 shows as its Windows-1252 character, marked): CR LF and
// a lone LF show as a line break, every other control code as one cell with its control
// picture, an East Asian wide character in two cells, a combining mark in none, a tab up to the
// next multiple of eight cells. Only the rows on screen are laid out, so every operation costs
// the same on a small and on a very large document.
//
// Positions are byte offsets. Where a person counts characters (the accessibility interface),
// characterIndex() and characterPosition() convert, each a lookup in the buffer's index.

#include "Charset.h"

#include <QAbstractScrollArea>

class QMenu;
class QMimeData;

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvane {

class TextBuffer;

class TextEditor : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextEditor(QWidget* parent = nullptr);
    ~TextEditor() override;

    /// The content, byte for byte.
    std::string text() const;
    /// The content as one contiguous view, valid until the next change. Cheap after the first call.
    std::string_view textView();
    std::size_t size() const;
    /// The content with its index of lines, for what lays it out apart from the view (printing);
    /// valid until the next change.
    const TextBuffer& buffer() const;

    /// Replaces the whole content as one undoable step and emits changed().
    void setText(std::string text);
    /// The same with a text read and indexed elsewhere (a large file on a worker thread), which
    /// takes the buffer's place in constant time and is left empty.
    void setBuffer(TextBuffer&& document);
    /// Forgets every undo and redo step (New and Open).
    void clearUndoHistory();
    bool isUndoAvailable() const;
    bool isRedoAvailable() const;
    /// A number the caller gives the current content, kept with the undo history: every edit
    /// (setText included) makes a content of tag 0, Undo and Redo give back the tag of the
    /// content they return to, clearUndoHistory keeps it.
    std::uint64_t contentTag() const;
    void setContentTag(std::uint64_t tag);

    /// The character set the bytes are shown and typed in. setText and setBuffer keep it (a
    /// transform's result shows in the document's set); setBuffer's buffer brings its own.
    Charset charset() const;
    /// Shows the same bytes in `charset`: the view and what typing inserts change, the bytes and
    /// the undo history do not. Emits charsetChanged().
    void setCharset(Charset charset);
    /// What Enter inserts and pasted line breaks become: LF in a text whose every line break is
    /// a lone LF, else CR LF.
    std::string_view lineBreak() const;
    /// How many of the text's line breaks are CR LF, and how many lone LFs.
    std::size_t crLfCount() const;
    std::size_t loneLfCount() const;
    /// Bytes as the text they show in the document's character set, and text as the bytes that
    /// stand for it there (nullopt when the set cannot hold a character of it).
    QString decode(std::string_view bytes) const;
    std::optional<std::string> encode(const QString& text) const;
    /// The text of [position, position + length), as decode() gives it.
    QString textAt(std::size_t position, std::size_t length) const;

    /// While read-only the user cannot change the content; setText still works.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    /// Caret and selection as byte offsets; the anchor is where a selection started.
    std::size_t cursorPosition() const;
    std::size_t anchorPosition() const;
    void setCursorPosition(std::size_t position, bool keepAnchor = false);
    bool hasSelection() const;
    std::string selectedText() const;
    /// The line (from 0) holding `position`, and the caret's column there (from 0): the caret
    /// steps from the line's start, a character with its combining marks one, an East Asian wide
    /// character one, a tab running to the next multiple of eight. Each is a lookup in the index.
    std::size_t lineOfPosition(std::size_t position) const;
    std::size_t columnOfPosition(std::size_t position) const;
    /// Where line `line` (from 0) starts; the text's end past the last line.
    std::size_t positionOfLine(std::size_t line) const;
    std::size_t lineCount() const;

    /// Characters, as a person counts them: each character of the set one (a line break's CR
    /// and LF two). How many start before `position`; where the `index`-th starts; how many.
    std::size_t characterIndex(std::size_t position) const;
    std::size_t characterPosition(std::size_t index) const;
    std::size_t characterCount() const;
    /// The caret's steps: the next and the previous place it can stand (a CR LF and a character
    /// with its combining marks are one step).
    std::size_t nextCaretPosition(std::size_t position) const;
    std::size_t previousCaretPosition(std::size_t position) const;
    /// [start, end) of the word at `position` (letters and digits of any script, marks and '_';
    /// at most 64 KiB either way), or of the single other character or line break there.
    std::pair<std::size_t, std::size_t> wordAt(std::size_t position) const;
    /// The row shown at `position`, with the line break that ends it when it is its line's last.
    std::pair<std::size_t, std::size_t> rowAt(std::size_t position) const;
    /// The line at `position` with its line break.
    std::pair<std::size_t, std::size_t> lineAt(std::size_t position) const;
    /// The cell of the character at `position` in viewport coordinates; empty when it is not on
    /// screen.
    QRect characterRect(std::size_t position) const;
    /// The caret position nearest to `point` (viewport coordinates).
    std::size_t positionAt(const QPoint& point) const;
    /// Scrolls so that the row of `position` is the first on screen (or the last screen shows).
    void scrollToPosition(std::size_t position);

    /// A match of `needle` (text, searched for in the document's character set): [start, end).
    using Match = std::pair<std::size_t, std::size_t>;
    /// How find compares. Without `caseSensitive` the case of the document's character set is
    /// folded (Unicode's case folding in UTF-8), so a match may be longer or shorter than the
    /// needle. With `wholeWords` a match has no letter, digit, mark or '_' right before or after
    /// it. A bool stands for the case alone.
    struct FindOptions {
        FindOptions(bool matchCase = false, bool wholeWordsOnly = false)
            : caseSensitive(matchCase), wholeWords(wholeWordsOnly)
        {
        }
        bool caseSensitive;
        bool wholeWords;
    };
    /// The first match that starts at or after `from` (or backwards, the last that ends at or
    /// before it), without wrapping and without moving the caret. nullopt for an empty needle,
    /// or one the set cannot hold.
    std::optional<Match> findFrom(const QString& needle, std::size_t from, bool backward,
                                  FindOptions options);
    /// The first match that starts in [from, to): a search whose cost grows with to - from, not
    /// with the text, for a caller that searches a long text a stretch at a time.
    std::optional<Match> findIn(const QString& needle, std::size_t from, std::size_t to,
                                FindOptions options);
    /// Finds `needle` from the caret, forwards or backwards, wrapping at the ends, and selects
    /// it. False, with nothing changed, when it does not occur.
    bool find(const QString& needle, bool backward, FindOptions options);
    /// When the selection is `needle` (as find() compares it), replaces it by `replacement` as
    /// one undoable step; then finds the next occurrence. True when it replaced.
    bool replaceSelection(const QString& needle, const QString& replacement, FindOptions options);
    /// Replaces every occurrence of `needle` by `replacement` as one undoable step and returns
    /// how many there were (0 changes nothing). `tick` is called every 16 ms or so of the work,
    /// to let the caller keep the window responsive; the content must not change meanwhile.
    std::size_t replaceAll(const QString& needle, const QString& replacement, FindOptions options,
                           const std::function<void()>& tick = {});
    /// Marks every match of `needle` on screen behind the text (the find bar's matches, as the
    /// person types); an empty needle marks none. Only the text on screen is searched, whenever
    /// it is painted.
    void setHighlight(const QString& needle, FindOptions options);

    /// The menu the right mouse button opens: Undo, Redo, Cut, Copy, Paste, Delete and Select
    /// All, each enabled as the content, the selection and the read-only state allow. The caller
    /// owns it.
    QMenu* createContextMenu(QWidget* parent);

    /// A gutter left of the text numbers the lines, on the first row of each (a wrapped line's
    /// further rows have none). It draws the rows on screen only, so its cost does not grow with
    /// the text. Off at first.
    void setLineNumbersShown(bool shown);
    bool lineNumbersShown() const;

    /// The font is the layout's, `zoom` points larger (smaller when negative), within
    /// EditorZoomSetting's bounds; emits zoomChanged() when that changes it.
    void setZoom(int zoom);
    int zoom() const;
    /// What the editor offers as the X11 primary selection: its selection when asked for, or
    /// the last one it had. The caller owns it.
    QMimeData* primarySelectionData();
    /// Puts the caret at `position` and inserts `text` there as Paste does (the middle click).
    void pasteAt(std::size_t position, const QString& text);
    /// Puts `text` in place of the selection as Paste does: its line breaks as the document's
    /// own, characters the character set cannot hold as '?', with a note.
    void insertText(const QString& text);

public Q_SLOTS:
    void zoomIn() { setZoom(zoom() + 1); }
    void zoomOut() { setZoom(zoom() - 1); }
    void resetZoom() { setZoom(0); }
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void selectAll();

Q_SIGNALS:
    /// Every change of the content: typing, deleting, pasting, undo, redo, setText.
    void changed();
    void undoAvailable(bool available);
    void redoAvailable(bool available);
    void selectionChanged();
    /// The caret moved, or the text changed under it.
    void cursorPositionChanged();
    /// Ctrl+Plus, Ctrl+Minus or Ctrl+0, or setZoom(), changed the font's size.
    void zoomChanged(int zoom);
    /// Memory ran out in input the editor took itself (a key, an input method, its right-button
    /// menu); the content is as it was.
    void outOfMemory();
    /// A note for the status line, e.g. that pasted characters were replaced by '?'.
    void notice(const QString& text);
    /// setCharset() changed the character set, or a new document brought another.
    void charsetChanged(Charset charset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    /// What setText and setBuffer share around `assign`, which makes the history step.
    void replaceDocument(const std::function<void()>& assign);
    /// What Paste and insertText share: `bytes` in place of the selection, one step, and the
    /// note when characters were `replaced` by '?'.
    void insertBytes(const std::string& bytes, bool replaced);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kelvane
