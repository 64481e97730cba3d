#pragma once
// The state of TextEditor, shared by the files that implement it: the core (content, editing,
// clipboard, find), the view (metrics, scrolling, painting) and the input (keys, mouse, input
// methods).

#include "EditHistory.h"
#include "RowLayout.h"
#include "RowPainter.h"
#include "TextBuffer.h"
#include "TextEditor.h"
#include "TextSearch.h"

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

using RowRef = Row;

struct TextEditor::Private {
    explicit Private(TextEditor* owner) : q(owner) {}

    // Core.
    /// Replaces [pos, pos + len) by `bytes` as an undoable edit, places the caret after it and
    /// tells the world. The user's commands check read-only before they call it; `typing` lets
    /// the edit join the typing step before it.
    void edit(std::size_t pos, std::size_t len, std::string_view bytes, bool typing);
    /// Replaces the selection (or inserts at the caret) by what the user typed.
    void typeBytes(std::string_view bytes);
    /// Types `text` in the document's character set; characters it cannot hold are left out,
    /// with a notice.
    void typeText(const QString& text);
    /// The pattern for `needle` in the document's character set; nullopt when it cannot hold it.
    std::optional<SearchPattern> pattern(const QString& needle, bool caseSensitive) const;
    /// Find (TextEditorFind.cpp). Whether [start, end) has no word character right before or
    /// after it.
    bool isWholeWord(std::size_t start, std::size_t end) const;
    /// The next match of `pattern` in `text` (the buffer's view, or a stretch of it from its
    /// start) from `from` on, or backwards the last before it; with `wholeWords` only those
    /// that are whole words.
    std::optional<SearchPattern::Match> nextMatch(const SearchPattern& pattern,
                                                  std::string_view text, std::size_t from,
                                                  bool backward, bool wholeWords) const;
    /// The bytes a match of `needle`'s pattern can take at most: the needle's, or four for each
    /// of its bytes ignoring case, where one character may match another of other length.
    static std::size_t longestMatch(std::size_t needleBytes, bool caseSensitive);
    /// The highlighted matches that touch [from, to), in order.
    std::vector<TextEditor::Match> highlightsIn(std::size_t from, std::size_t to);
    QString highlightNeedle;
    TextEditor::FindOptions highlightOptions;
    std::vector<TextEditor::Match> paintedHighlights; // those on screen, while it is painted
    // Line numbers (TextEditorGutter.cpp): the gutter widget while it is shown, and the line
    // number of each row on screen as the last paint found them (npos for a wrapped line's
    // further rows).
    QWidget* gutter = nullptr;
    std::vector<std::size_t> gutterLines;
    std::size_t gutterDigits = 0;
    /// After a paint that walked the rows on screen: repaints the gutter when its numbers or
    /// their width changed.
    void followGutter(std::vector<std::size_t> lines);
    /// Places the gutter left of the viewport, as wide as the longest line number needs.
    void layoutGutter();
    /// A marker's yellow, seen through on a light and on a dark palette.
    static QColor highlightColor() { return QColor(255, 196, 0, 130); }
    /// After an undo or redo that put back `range` in a text of `sizeBefore` bytes and took out
    /// `taken` (as textToAnnounce gave it).
    void afterUndoRedo(std::size_t sizeBefore, std::pair<std::size_t, std::size_t> range,
                       const std::string& taken, bool wasUndo, bool wasRedo);
    /// The bytes of `range` for assistive technology, cut to announcedBytes; nothing when none
    /// listens.
    std::string textToAnnounce(std::pair<std::size_t, std::size_t> range) const;
    void emitHistory(bool wasUndo, bool wasRedo);
    /// Tells assistive technology that `removed` at `pos` became `inserted` (each cut to
    /// announcedBytes by the caller).
    void announceTextChange(std::size_t pos, std::string_view removed, std::string_view inserted);
    /// Tells assistive technology where the caret and the selection are.
    void announceCaret();
    static constexpr std::size_t announcedBytes = std::size_t(1) << 16;
    /// After a new undo step: the availability signals that changed.
    void announceNewStep(bool couldUndo, bool couldRedo);
    /// After the content changed: the caret (no selection) at `caret`, the view kept in range
    /// and around the caret, the view repainted.
    void settleAfterChange(std::size_t caret, bool hadSelection);
    void moveCursor(std::size_t pos, bool keepAnchor, bool atRowEnd = false);
    std::size_t selectionStart() const { return std::min(cursor, anchor); }
    std::size_t selectionEnd() const { return std::max(cursor, anchor); }
    // One caret step left or right; a CR LF, and a character with its combining marks, is one
    // step. Backspace takes one character (or a CR LF) back.
    std::size_t stepBack(std::size_t pos) const;
    std::size_t stepForward(std::size_t pos) const;
    std::size_t characterBack(std::size_t pos) const;
    /// The length of the line break that ends at `pos` (2, 1 or 0).
    std::size_t breakEndingAt(std::size_t pos) const;
    std::size_t wordBack(std::size_t pos) const;
    std::size_t wordForward(std::size_t pos) const;
    std::pair<std::size_t, std::size_t> wordAt(std::size_t pos) const;
    std::pair<std::size_t, std::size_t> lineAt(std::size_t pos) const;
    /// Whether the character at `pos` is a letter, digit or mark of any script, or '_'.
    bool isWordAt(std::size_t pos) const;
    /// Where the caret may stand nearest to `pos`: at a character's start, not inside a CR LF.
    std::size_t caretPlace(std::size_t pos) const;
    /// Makes the editor the owner of the X11 primary selection, where the system has one.
    void claimPrimarySelection();
    /// Keeps [start, end) as the primary selection's text once the selection is gone.
    void keepLastSelection(std::size_t start, std::size_t end);
    /// Gives up the primary selection and forgets its kept text, once the content it came from
    /// is gone.
    void dropPrimarySelection();
    // The keys (TextEditorInput.cpp): the clipboard, undo, zoom and focus; the caret's moves;
    // deleting, Enter and Tab. Each says whether it took the key.
    bool commandKey(QKeyEvent* event);
    bool movementKey(QKeyEvent* event);
    bool editingKey(QKeyEvent* event);
    /// Up or down by `count` rows, keeping the column where the moves started.
    void moveVertically(std::ptrdiff_t count, bool keepAnchor);
    // Why a change was refused or altered, for the status line.
    void refuse(const QString& why);

    // View.
    /// Lucida Console 9.75 pt, or the system's fixed-pitch font at that size where it is missing.
    static QFont editorFont();
    void updateMetrics();
    /// Cells per row: what fits in the viewport, never fewer than one tab.
    std::size_t width() const;
    std::size_t visibleRows() const;
    RowRef rowAt(std::size_t pos, bool atRowEnd = false) const;
    std::size_t rowStart(RowRef r) const { return r.start; }
    std::size_t rowEnd(RowRef r) const { return r.end; }
    /// The rows at the viewport's width.
    const RowLayout& rows() const
    {
        layout.setWidth(width());
        return layout;
    }
    std::optional<RowRef> nextRow(RowRef r) const;
    /// `r` moved by `count` rows, stopping at the first and last row.
    RowRef moveRows(RowRef r, std::ptrdiff_t count) const;
    /// The caret position nearest to `cell` in row `r`; `atRowEnd` tells whether it is drawn at
    /// the end of that row.
    std::size_t positionInRow(RowRef r, qreal cell, bool* atRowEnd) const;
    std::size_t positionAt(QPoint point, bool* atRowEnd) const;
    /// The cell of row `r` where the caret is drawn; at most width(), after the row's last cell.
    std::size_t caretCell(RowRef r) const
    {
        return std::min(width(), buffer.column(cursor) - buffer.column(r.start));
    }
    /// The top-left of the cell where the caret at `pos` is drawn, in viewport coordinates.
    /// The row on screen, counted from the first, where `r` is drawn; nullopt when off screen.
    std::optional<int> screenRow(RowRef r) const;
    /// Where the first row of the last screen starts; a bound below it while `near` is far from
    /// the end.
    std::size_t lastTop(std::size_t near) const;
    /// Where the last row on screen starts, and where the row after it starts (the text's size
    /// at the end).
    std::pair<std::size_t, std::size_t> screenEnd() const;
    void setTop(std::size_t rowStartPos);
    void scrollRows(std::ptrdiff_t count);
    void ensureCaretVisible();
    void syncScrollBar();
    void topFromScrollBar(int value);
    int scrollValue(std::size_t pos) const;
    void restartBlink();
    void paintRow(QPainter& painter, RowRef r, int y, const QRegion& clip) const;

    // Repainting only what changed. A change notes what it did and asks for repaintChanged(),
    // which runs once the events of the moment are handled: it compares the rows on screen with
    // those of the last time (shown) and repaints the rows that differ or that the edits since
    // touched, and the caret's cell where it was and where it is.
    struct ShownRow {
        RowRef row;
        std::size_t cell = 0; // where the row starts on its line
    };
    struct Shown {
        bool valid = false;
        std::size_t top = 0;
        std::vector<ShownRow> rows;
        std::size_t cursor = 0;
        std::size_t anchor = 0;
        QRect caret;
    };
    // The text replaced since the rows were last shown: [start, end) now; the text after it
    // moved by `delta` (modulo 2^64).
    struct Damage {
        bool any = false;
        std::size_t start = 0;
        std::size_t end = 0;
        std::size_t delta = 0;
    };
    std::vector<ShownRow> rowsOnScreen() const;
    QRect rowRect(std::size_t i) const;
    /// Where the caret is drawn among `rows`; empty when it is off screen.
    QRect caretRect(const std::vector<ShownRow>& rows) const;
    /// [pos, pos + inserted) replaced `removed` bytes.
    void noteEdit(std::size_t pos, std::size_t removed, std::size_t inserted);
    void scheduleRepaint();
    void repaintChanged();
    Shown shown;
    Damage damage;
    bool repaintQueued = false;
    /// How a row is drawn in the editor's font; made afresh when the font changes.
    RowPainter rowPainter;

    TextEditor* q;
    TextBuffer buffer;
    mutable RowLayout layout;
    std::uint64_t version = 0; // counts the changes of the content, for the caches below
    // Rows walked for the scroll bar and the caret, kept while nothing they depend on changes.
    struct WalkCache {
        std::uint64_t version = ~std::uint64_t(0);
        std::size_t width = 0;
        std::size_t rows = 0;
        std::size_t top = 0;
        std::pair<std::size_t, std::size_t> value;
    };
    mutable WalkCache lastTopCache;
    mutable WalkCache screenEndCache;
    std::size_t scrollBarTop = ~std::size_t(0); // the first row's start the bar was last set for
    EditHistory history;
    std::array<bool, 256> wordBytes{}; // letters and digits of the code page, and '_'
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    bool cursorAtRowEnd = false; // the caret stands at the end of a wrapped row, not the next
    std::optional<std::size_t> goalCell; // column kept while moving up and down
    std::size_t top = 0;                 // where the first row on screen starts
    bool readOnly = false;
    int zoom = 0;                // points added to the font's size
    int wheelZoom = 0;           // Ctrl+wheel turned since the last zoom step, in 1/8 degrees
    QString preedit;             // what an input method is composing, not yet part of the text
    std::string lastSelection;   // the primary selection's text once the selection is gone
    QPointer<QMimeData> primary; // what the editor gave as the primary selection, while it is

    qreal cellWidth = 8;
    int lineHeight = 16;
    int ascent = 12;
    static constexpr int margin = 3;

    QBasicTimer blinkTimer;
    bool caretVisible = true;
    // Triple clicks: where and when the last double click was.
    QElapsedTimer lastDoubleClick;
    QPoint lastDoubleClickPoint;
    bool selectingByMouse = false;
};

} // namespace kelvane
