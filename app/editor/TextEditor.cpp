/*
 * A scroll-area text widget that works on the document as bytes in its own character set and turns
 * them into QString only at its edges: the clipboard, search needles and accessibility. Offsets in
 * its methods are byte offsets into `d->buffer`, and the selection is the stretch between
 * `d->anchor` and `d->cursor`. Pasted, inserted, deleted and replaced text goes through
 * `d->edit()`, while a whole new document goes through replaceDocument(), which also resets the
 * caret, the layout and the screen state. The read-only flag is tested in the methods that change
 * the text for the user, not in replaceDocument(), so a read-only editor can still be loaded.
 */
#include "TextEditor.h"

#include "CodePage.h"
#include "Settings.h"
#include "TextCharset.h"
#include "TextEditorAccessible.h"
#include "TextEditorPrivate.h"
#include "Utf8.h"

#include <QAccessible>
#include <QApplication>
#include <QChar>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace kelvane {

namespace {

// Memory of a large clipboard text is first touched as it is written; in pages of 2 MiB rather
// than 4 KiB that takes a fraction of the faults (the system may decline, which changes nothing).
void adviseHugePages(char* data, std::size_t size)
{
    // madvise() wants a page-aligned start, so the range shrinks inwards to whole pages: `from` is
    // rounded up and `to` down. Data at address 5000 gives from = (5000 + 4095) / 4096 * 4096 =
    // 8192, leaving the bytes before it without advice.
    const std::size_t page = 4096;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    // Written as an addition because `to` can lie below `from` for a small block, where the
    // unsigned `to - from` would wrap to a huge length. A range of 2 MiB or less is left alone.
    if (to > from + (std::size_t(2) << 20))
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// The system's line breaks: LF.
QString clipboardText(const QString& text)
{
    QString out = text;
    // Only the pair is changed; a lone CR stays as it is in the text.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

// Every kind of line break as `lineBreak`.
QString withBreaks(const QString& text, const QString& lineBreak)
{
    QString out;
    // A sixteenth more than the text leaves room for breaks that grow from one character to two; a
    // text with more breaks than that merely reallocates.
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            // CR LF counts as one break, so its LF is skipped here; otherwise it would come out as
            // two. With "\n" as `lineBreak`, "a\r\nb\rc" becomes "a\nb\nc".
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += lineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

// The X11 primary selection while this editor owns it: the text is made only when another
// program asks for it, so selecting a huge text copies nothing. It is the current selection, or
// the one the editor had last when there is none now.
class PrimarySelection : public QMimeData {
public:
    // `last` points to a string inside the editor's Private and is not owned. It is read only
    // after `editor_` has been found non-null, since the clipboard can keep this object longer
    // than the editor lives.
    explicit PrimarySelection(TextEditor* editor, const std::string* last)
        : editor_(editor), last_(last)
    {
    }
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == QStringLiteral("text/plain");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        // An empty QVariant tells the asking program that there is no text, both for another
        // format and for an editor that is already gone.
        if (!editor_ || mimeType != QStringLiteral("text/plain"))
            return {};
        // Asked for by another program, through the platform's code: a huge selection that
        // memory cannot hold twice is then not offered, rather than ending the program.
        try {
            // The string chosen here is a temporary that lives until the end of the full
            // expression, so the view decode() takes of it stays good while it is being read.
            return clipboardText(
                editor_->decode(editor_->hasSelection() ? editor_->selectedText() : *last_));
        } catch (const std::bad_alloc&) {
            return {};
        }
    }

private:
    QPointer<TextEditor> editor_;
    const std::string* last_;
};

} // namespace

void TextEditor::Private::claimPrimarySelection()
{
    // Owning the selection is not enough: another field of this program (a file dialog's name,
    // the find bar) may hold it. The clipboard deletes the data it gave up, so the editor's own
    // data still living means it is still the selection.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Platforms without a primary selection stop at the first test. While the editor's data is
    // still held nothing is set again, because that object reads the selection afresh at each
    // request and so follows later changes by itself.
    if (clipboard->supportsSelection() && (!primary || !clipboard->ownsSelection())) {
        // setMimeData() hands the object to the clipboard, which deletes it later; `primary` only
        // watches it and must never be used to delete it.
        primary = new PrimarySelection(q, &lastSelection);
        clipboard->setMimeData(primary, QClipboard::Selection);
    }
}

// Expects start <= end, as the length is an unsigned difference. A stretch of exactly 1 MiB is
// still kept; one byte more stores an empty string, which also replaces whatever was kept before.
void TextEditor::Private::keepLastSelection(std::size_t start, std::size_t end)
{
    // What another program may still paste once the selection is gone; a huge one is not
    // copied for that.
    constexpr std::size_t most = std::size_t(1) << 20;
    if (primary)
        lastSelection = end - start <= most ? buffer.text(start, end - start) : std::string();
}

void TextEditor::Private::dropPrimarySelection()
{
    lastSelection = std::string();
    // Clears only while the editor's own data is still there, so a selection that another program
    // or field has since taken is left alone.
    if (primary)
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

// Gives the same lazy object that the clipboard gets, but without touching the clipboard. It is
// new at each call and belongs to the caller.
QMimeData* TextEditor::primarySelectionData()
{
    return new PrimarySelection(this, &d->lastSelection);
}

// Inserts at `position` without replacing the selection: moving the cursor with no kept anchor
// collapses it first. Left in place, it would be overwritten, since insertText() writes over
// whatever is selected.
void TextEditor::pasteAt(std::size_t position, const QString& text)
{
    if (d->readOnly || text.isEmpty())
        return;
    d->history.closeTyping();
    d->goalCell.reset();
    d->moveCursor(position, false);
    insertText(text);
}

TextEditor::TextEditor(QWidget* parent) : QAbstractScrollArea(parent), d(new Private(this))
{
    // Before anything asks for this widget's interface, which is then kept.
    static const bool accessible =
        (QAccessible::installFactory(&TextEditorAccessible::factory), true);
    Q_UNUSED(accessible);
    // Builds a table of which single bytes belong to a word, judged by the character the code page
    // gives them: letters, digits and the underscore. So 'a', '7' and '_' count, while '-' and the
    // space do not.
    for (std::size_t b = 0; b < d->wordBytes.size(); ++b) {
        const char32_t c = codepage::to_unicode(static_cast<unsigned char>(b));
        d->wordBytes[b] = c == U'_' || QChar::isLetterOrNumber(c);
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFont(Private::editorFont());
    setAccessibleName(tr("Document"));
    d->updateMetrics();
    // Qt emits this after moving the slider position by its own step but before taking it over as
    // the value. The text is scrolled by rows here, and the slider position is then overwritten to
    // match.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            d->scrollRows(1);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            d->scrollRows(-1);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            d->scrollRows(static_cast<std::ptrdiff_t>(d->visibleRows()));
            break;
        case QAbstractSlider::SliderPageStepSub:
            d->scrollRows(-static_cast<std::ptrdiff_t>(d->visibleRows()));
            break;
        // Other actions, such as dragging the slider, keep the position Qt has set.
        default:
            return;
        }
        // Without this the bar would take Qt's own step as its value and no longer agree with the
        // first row shown.
        verticalScrollBar()->setSliderPosition(d->scrollValue(d->top));
    });
    d->syncScrollBar();
}

TextEditor::~TextEditor() = default;

std::string TextEditor::text() const
{
    return d->buffer.text();
}

// A view into the buffer rather than a copy as text() gives, so it must not be kept across an
// edit.
std::string_view TextEditor::textView()
{
    return d->buffer.view();
}

const TextBuffer& TextEditor::buffer() const
{
    return d->buffer;
}

std::size_t TextEditor::size() const
{
    return d->buffer.size();
}

// Like setBuffer(), passes the actual assignment as a callback, so the steps around it are written
// once. The lambda captures by reference, which holds because replaceDocument() runs it before
// returning.
void TextEditor::setText(std::string text)
{
    replaceDocument([&] { d->history.assign(d->buffer, std::move(text)); });
}

void TextEditor::setBuffer(TextBuffer&& document)
{
    replaceDocument([&] { d->history.assign(d->buffer, std::move(document)); });
}

void TextEditor::replaceDocument(const std::function<void()>& assign)
{
    // The old state has to be read before assign(), which overwrites the buffer and the history.
    // It decides afterwards which signals are needed.
    const bool couldUndo = isUndoAvailable();
    const bool couldRedo = isRedoAvailable();
    const bool hadSelection = hasSelection();
    const Charset charsetBefore = d->buffer.charset();
    // The old text is copied only when an accessibility client is listening, and then at most
    // `announcedBytes` of it, so loading over a huge document does not duplicate it.
    const std::string removedText =
        QAccessible::isActive() ? d->buffer.text(0, Private::announcedBytes) : std::string();
    assign();
    if (d->buffer.charset() != charsetBefore)
        Q_EMIT charsetChanged(d->buffer.charset());
    // What other programs could paste from the old content goes with it: after Encrypt the
    // plain text must not stay on offer.
    d->dropPrimarySelection();
    if (QAccessible::isActive())
        d->announceTextChange(0, removedText, d->buffer.text(0, Private::announcedBytes));
    // The layout, the caret and the top position all refer to the old bytes and could lie past the
    // end of a shorter text, so they are reset before the scroll bar is computed from them.
    d->layout.clear();
    ++d->version;
    d->cursor = d->anchor = 0;
    d->cursorAtRowEnd = false;
    d->goalCell.reset();
    d->top = 0;
    d->syncScrollBar();
    // Nothing of what was shown stays.
    d->shown.valid = false;
    d->damage = {};
    d->scheduleRepaint();
    d->announceNewStep(couldUndo, couldRedo);
    // These signals come after the resets, so a slot that asks for the cursor or the selection
    // sees the new document at position 0.
    if (hadSelection)
        Q_EMIT selectionChanged();
    d->announceCaret();
    Q_EMIT cursorPositionChanged();
    Q_EMIT changed();
}

// Forgets the steps but leaves the text alone. Each signal is sent only if its kind of step was
// available before, so listeners hear of real changes only.
void TextEditor::clearUndoHistory()
{
    const bool couldUndo = isUndoAvailable();
    const bool couldRedo = isRedoAvailable();
    d->history.clear();
    if (couldUndo)
        Q_EMIT undoAvailable(false);
    if (couldRedo)
        Q_EMIT redoAvailable(false);
}

std::uint64_t TextEditor::contentTag() const
{
    return d->history.tag();
}

void TextEditor::setContentTag(std::uint64_t tag)
{
    d->history.setTag(tag);
}

bool TextEditor::isUndoAvailable() const
{
    return d->history.canUndo();
}

bool TextEditor::isRedoAvailable() const
{
    return d->history.canRedo();
}

void TextEditor::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
    // Input methods are switched off along with editing, so that no composed text is offered to a
    // document that cannot take it.
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

bool TextEditor::isReadOnly() const
{
    return d->readOnly;
}

std::size_t TextEditor::cursorPosition() const
{
    return d->cursor;
}

std::size_t TextEditor::anchorPosition() const
{
    return d->anchor;
}

void TextEditor::setCursorPosition(std::size_t position, bool keepAnchor)
{
    d->history.closeTyping();
    d->moveCursor(position, keepAnchor);
}

// Equal ends mean no selection. The anchor may lie after the cursor, which is why other methods
// use selectionStart() and selectionEnd() instead of the two fields.
bool TextEditor::hasSelection() const
{
    return d->cursor != d->anchor;
}

std::string TextEditor::selectedText() const
{
    return d->buffer.text(d->selectionStart(), d->selectionEnd() - d->selectionStart());
}

std::size_t TextEditor::lineOfPosition(std::size_t position) const
{
    return d->buffer.lineOf(std::min(position, d->buffer.size()));
}

std::size_t TextEditor::columnOfPosition(std::size_t position) const
{
    return d->buffer.characterColumn(std::min(position, d->buffer.size()));
}

std::size_t TextEditor::positionOfLine(std::size_t line) const
{
    return line < d->buffer.lineCount() ? d->buffer.lineStart(line) : d->buffer.size();
}

std::size_t TextEditor::lineCount() const
{
    return d->buffer.lineCount();
}

// The needle is turned into the document's bytes, so that a search compares bytes without decoding
// the text. A needle with a character outside the set cannot occur in the document, and an empty
// one has nothing to match; both give nullopt, which callers treat as not found.
std::optional<SearchPattern> TextEditor::Private::pattern(const QString& needle,
                                                          bool caseSensitive) const
{
    const std::optional<std::string> bytes = charset::encode(needle, buffer.charset());
    if (!bytes || bytes->empty())
        return std::nullopt;
    if (caseSensitive)
        return SearchPattern::exact(*bytes);
    // Ignoring case needs to know which bytes make a letter: whole sequences in UTF-8, single
    // bytes looked up in the code page's table otherwise.
    if (buffer.charset() == Charset::Utf8)
        return SearchPattern::caselessUtf8(*bytes);
    return SearchPattern::caselessBytes(*bytes, charset::windows1252());
}

// Searches one way from `from` without wrapping round and without moving the cursor; find() adds
// both.
std::optional<TextEditor::Match> TextEditor::findFrom(const QString& needle, std::size_t from,
                                                      bool backward, FindOptions options)
{
    const std::optional<SearchPattern> pattern = d->pattern(needle, options.caseSensitive);
    if (!pattern)
        return std::nullopt;
    const auto match = d->nextMatch(*pattern, d->buffer.view(), from, backward, options.wholeWords);
    if (!match)
        return std::nullopt;
    return Match{match->start, match->end};
}

bool TextEditor::find(const QString& needle, bool backward, FindOptions options)
{
    std::optional<Match> at =
        findFrom(needle, backward ? d->selectionStart() : d->selectionEnd(), backward, options);
    if (!at)
        at = findFrom(needle, backward ? d->buffer.size() : 0, backward, options);
    if (!at)
        return false;
    d->history.closeTyping();
    // The anchor goes to the start of the match and the cursor to its end, in both directions.
    d->moveCursor(at->first, false);
    d->moveCursor(at->second, true);
    return true;
}

// Replaces the selection only if it is itself a match, then selects the next match either way. The
// result says whether something was replaced, not whether another match follows. A replacement
// with characters outside the set is refused as a whole, not turned into '?'.
bool TextEditor::replaceSelection(const QString& needle, const QString& replacement,
                                  FindOptions options)
{
    if (d->readOnly)
        return false;
    const std::optional<SearchPattern> pattern = d->pattern(needle, options.caseSensitive);
    const std::optional<std::string> bytes = encode(replacement);
    if (!pattern || !bytes)
        return false;
    const std::string selected = selectedText();
    const bool matches =
        pattern->matches(selected) &&
        (!options.wholeWords || d->isWholeWord(d->selectionStart(), d->selectionEnd()));
    if (matches) {
        d->history.closeTyping();
        d->edit(d->selectionStart(), selected.size(), *bytes, false);
    }
    find(needle, false, options);
    return matches;
}

std::size_t TextEditor::replaceAll(const QString& needle, const QString& replacement,
                                   FindOptions options, const std::function<void()>& tick)
{
    const std::optional<SearchPattern> pattern = d->pattern(needle, options.caseSensitive);
    const std::optional<std::string> bytes = encode(replacement);
    if (!pattern || !bytes)
        return 0;
    // The view and the offsets of the matches stay in use through the loop while `tick` runs in
    // between, so `tick` must not change the document.
    const std::string_view text = d->buffer.view();
    auto at = d->nextMatch(*pattern, text, 0, false, options.wholeWords);
    if (!at)
        return 0;
    // Only the stretch from the first match to the end of the last one is replaced, so the
    // undo step holds no more of the old text than that.
    const std::size_t first = at->start;
    std::size_t from = first;
    std::size_t count = 0;
    std::string replaced;
    QElapsedTimer sinceTick;
    sinceTick.start();
    while (at) {
        // Collects the text between matches and the replacement, to be put in by one edit. In
        // "xabxabx" with "ab" to "c", the matches 1 to 3 and 4 to 6 build "cxc", and edit(1, 5,
        // "cxc") gives "xcxcx".
        replaced.append(text.substr(from, at->start - from));
        replaced.append(*bytes);
        from = at->end;
        ++count;
        // Calls back at most about once in 16 ms, and only when a match has been found.
        if (tick && sinceTick.elapsed() >= 16) {
            tick();
            sinceTick.restart();
        }
        // Goes on in the old text after the match, so a replacement that contains the needle is
        // not matched again and the loop ends.
        at = d->nextMatch(*pattern, text, from, false, options.wholeWords);
    }
    d->history.closeTyping();
    d->edit(first, from - first, replaced, false);
    return count;
}

Charset TextEditor::charset() const
{
    return d->buffer.charset();
}

void TextEditor::setCharset(Charset charset)
{
    if (charset == d->buffer.charset())
        return;
    d->history.closeTyping();
    d->buffer.setCharset(charset);
    d->layout.clear();
    ++d->version;
    // A position between two characters in one set may fall inside one in the other: the bytes C3
    // A9 are two characters in Windows-1252 but a single "é" in UTF-8. The cursor moves to a valid
    // place first, keeping the anchor if there is a selection, and the anchor follows on the next
    // line.
    d->moveCursor(d->caretPlace(d->cursor), d->cursor != d->anchor);
    d->anchor = d->caretPlace(d->anchor);
    d->shown.valid = false;
    d->setTop(d->top);
    viewport()->update();
    Q_EMIT charsetChanged(charset);
    Q_EMIT cursorPositionChanged();
}

std::string_view TextEditor::lineBreak() const
{
    return d->buffer.lineBreak();
}

std::size_t TextEditor::crLfCount() const
{
    return d->buffer.crLfCount();
}

std::size_t TextEditor::loneLfCount() const
{
    // Lines less one is the number of breaks, and those that are not CR LF are lone LFs:
    // "a\r\nb\nc" has 3 lines and one CR LF, so 3 - 1 - 1 = 1.
    return d->buffer.lineCount() - 1 - d->buffer.crLfCount();
}

QString TextEditor::decode(std::string_view bytes) const
{
    return charset::decode(bytes, d->buffer.charset());
}

std::optional<std::string> TextEditor::encode(const QString& text) const
{
    return charset::encode(text, d->buffer.charset());
}

QString TextEditor::textAt(std::size_t position, std::size_t length) const
{
    return decode(d->buffer.text(position, length));
}

std::size_t TextEditor::characterIndex(std::size_t position) const
{
    return d->buffer.characterIndex(position);
}

std::size_t TextEditor::characterPosition(std::size_t index) const
{
    return d->buffer.characterPosition(index);
}

std::size_t TextEditor::characterCount() const
{
    return d->buffer.characterCount();
}

std::size_t TextEditor::nextCaretPosition(std::size_t position) const
{
    // The position is first brought to a valid caret place, so callers may pass one that lies
    // inside a character.
    return d->stepForward(d->caretPlace(position));
}

std::size_t TextEditor::previousCaretPosition(std::size_t position) const
{
    return d->stepBack(d->caretPlace(position));
}

std::pair<std::size_t, std::size_t> TextEditor::wordAt(std::size_t position) const
{
    position = d->caretPlace(position);
    // The end of the text is ruled out before isWordAt() looks at the byte there. Off a word, the
    // range is a single caret step.
    if (position < d->buffer.size() && d->isWordAt(position))
        return d->wordAt(position);
    return {position, d->stepForward(position)};
}

std::pair<std::size_t, std::size_t> TextEditor::rowAt(std::size_t position) const
{
    const Row row = d->rowAt(std::min(position, d->buffer.size()));
    const std::size_t lineEnd = d->buffer.lineEnd(row.line);
    // The last row of a line includes its line break, while a row ended by wrapping stops where
    // the next begins. "abc" followed by CR LF at the start of the text gives 0 to 5.
    return {row.start, row.end == lineEnd ? lineEnd + d->buffer.breakLengthAt(lineEnd) : row.end};
}

std::pair<std::size_t, std::size_t> TextEditor::lineAt(std::size_t position) const
{
    return d->lineAt(std::min(position, d->buffer.size()));
}

QRect TextEditor::characterRect(std::size_t position) const
{
    const std::size_t pos = std::min(position, d->buffer.size());
    const Row row = d->rowAt(pos);
    const std::optional<int> onScreen = d->screenRow(row);
    // A character that is scrolled out of sight has a null rectangle.
    if (!onScreen)
        return {};
    const std::size_t cell = d->buffer.column(pos) - d->buffer.column(row.start);
    // At least one cell wide, so that a place without width of its own, or the end of the text,
    // still has a visible rectangle.
    const int cells = pos < d->buffer.size() ? std::max(1, d->buffer.widthAt(pos)) : 1;
    return QRect(static_cast<int>(Private::margin + cell * d->cellWidth),
                 Private::margin + *onScreen * d->lineHeight,
                 static_cast<int>(cells * d->cellWidth + 0.5), d->lineHeight);
}

std::size_t TextEditor::positionAt(const QPoint& point) const
{
    bool atRowEnd = false;
    return d->positionAt(point, &atRowEnd);
}

void TextEditor::scrollToPosition(std::size_t position)
{
    d->setTop(std::min(position, d->buffer.size()));
}

// Which entries are enabled is worked out now and not updated later, so a menu is made for each
// use.
QMenu* TextEditor::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const bool editable = !d->readOnly;
    const bool selected = hasSelection();
    auto add = [&](const QString& text, void (TextEditor::*slot)(), bool enabled) {
        // The slot runs from Qt's event loop, which exceptions must not pass through; running out
        // of memory is therefore caught here and reported as a signal.
        QAction* action = menu->addAction(text, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const std::bad_alloc&) {
                Q_EMIT outOfMemory();
            }
        });
        action->setEnabled(enabled);
    };
    add(tr("&Undo"), &TextEditor::undo, editable && isUndoAvailable());
    add(tr("&Redo"), &TextEditor::redo, editable && isRedoAvailable());
    menu->addSeparator();
    add(tr("Cu&t"), &TextEditor::cut, editable && selected);
    add(tr("&Copy"), &TextEditor::copy, selected);
    add(tr("&Paste"), &TextEditor::paste,
        editable && !QGuiApplication::clipboard()->text().isEmpty());
    add(tr("&Delete"), &TextEditor::deleteSelection, editable && selected);
    menu->addSeparator();
    add(tr("Select &All"), &TextEditor::selectAll, d->buffer.size() > 0);
    return menu;
}

void TextEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextEditor::setZoom(int zoom)
{
    zoom = std::clamp(zoom, EditorZoomSetting::minZoom, EditorZoomSetting::maxZoom);
    if (zoom == d->zoom)
        return;
    d->zoom = zoom;
    // The size is reckoned from the basic font, not the current one, so zoom steps do not add up:
    // with a basic size of 11, zoom 3 gives 14 and a later zoom 1 gives 12.
    QFont zoomed = Private::editorFont();
    zoomed.setPointSizeF(zoomed.pointSizeF() + zoom);
    setFont(zoomed);
    Q_EMIT zoomChanged(zoom);
}

int TextEditor::zoom() const
{
    return d->zoom;
}

void TextEditor::undo()
{
    if (!d->readOnly && isUndoAvailable()) {
        const std::size_t before = d->buffer.size();
        // The text the step will take away is fetched before undo() runs, because afterwards it is
        // no longer in the buffer. redo() keeps the same order.
        const std::string taken = d->textToAnnounce(d->history.nextUndoTakes());
        d->afterUndoRedo(before, d->history.undo(d->buffer), taken, true, false);
    }
}

void TextEditor::redo()
{
    if (!d->readOnly && isRedoAvailable()) {
        const std::size_t before = d->buffer.size();
        const std::string taken = d->textToAnnounce(d->history.nextRedoTakes());
        d->afterUndoRedo(before, d->history.redo(d->buffer), taken, false, true);
    }
}

void TextEditor::cut()
{
    if (d->readOnly || !hasSelection())
        return;
    // Copying comes first because the deletion ends the selection; if the copy runs out of memory,
    // the exception leaves the text uncut.
    copy();
    deleteSelection();
}

void TextEditor::copy()
{
    if (!hasSelection())
        return;
    // The clipboard's text is made once, in its final form (UTF-8, the system's line breaks),
    // straight from the buffer a block at a time: no copy of the bytes, no UTF-16 text, nothing
    // for the toolkit to encode again when another program asks. A later edit cannot change it.
    QByteArray text;
    const std::size_t start = d->selectionStart(), end = d->selectionEnd();
    // A first estimate: CR LF pairs make the result shorter, and Windows-1252 characters beyond
    // ASCII make it longer, in which case the array grows.
    text.reserve(static_cast<qsizetype>(end - start));
    adviseHugePages(text.data(), static_cast<std::size_t>(text.capacity()));
    constexpr std::size_t block = std::size_t(1) << 20;
    std::string scratch;
    for (std::size_t pos = start; pos < end;) {
        std::string_view piece = d->buffer.bytes().window(pos, std::min(block, end - pos), scratch);
        // Only a piece with more text after it needs its end adjusted.
        if (pos + piece.size() < end) {
            // Not inside a character, nor between a CR and its LF: a block that may end inside a
            // sequence ends before the byte that leads it.
            std::size_t cut = piece.size();
            // Steps back over at most three continuation bytes, the most a UTF-8 sequence has
            // after its lead byte.
            while (piece.size() - cut < 3 && utf8::isContinuation(piece[cut - 1]))
                --cut;
            // A byte with the high bit set starts the next piece, even if its sequence was
            // complete: a piece ending in C3 A9 is cut before C3. If ASCII is found there instead,
            // no sequence was open and the whole piece stays. With the CR below, at most five
            // bytes are held back.
            cut = static_cast<unsigned char>(piece[cut - 1]) & 0x80 ? cut - 1 : piece.size();
            if (piece[cut - 1] == '\r')
                --cut;
            piece = piece.substr(0, cut);
        }
        charset::appendForClipboard(piece, d->buffer.charset(), text);
        // Advances by the shortened piece, so the bytes held back begin the next one.
        pos += piece.size();
    }
    auto* offered = new QMimeData;
    offered->setData(QStringLiteral("text/plain"), text);
    // The clipboard takes ownership of `offered`.
    QGuiApplication::clipboard()->setMimeData(offered);
}

void TextEditor::paste()
{
    if (d->readOnly)
        return;
    // Taken as the UTF-8 bytes the clipboard holds and turned into the document's bytes in one
    // pass, which are all that is left of them when the edit copies them in; anything that is not
    // UTF-8 goes through the text Qt decodes.
    bool replaced = false;
    std::string bytes;
    {
        const QMimeData* held = QGuiApplication::clipboard()->mimeData();
        // mimeData() can be null, which is treated like an empty clipboard.
        const QByteArray utf8 = held ? held->data(QStringLiteral("text/plain")) : QByteArray();
        const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        if (utf8.isEmpty() || !utf8::isValid(text)) {
            insertText(QGuiApplication::clipboard()->text());
            return;
        }
        bytes = charset::fromClipboard(text, d->buffer.charset(), d->buffer.lineBreak(), &replaced);
    }
    insertBytes(bytes, replaced);
}

void TextEditor::insertText(const QString& text)
{
    if (d->readOnly || text.isEmpty())
        return;
    bool replaced = false;
    const QString lineBreak = QString::fromLatin1(d->buffer.lineBreak());
    // The breaks are changed before encoding: U+2028 and U+2029 are not in Windows-1252 and would
    // otherwise become '?' instead of line breaks.
    const std::string bytes =
        charset::encodeReplacing(withBreaks(text, lineBreak), d->buffer.charset(), &replaced);
    insertBytes(bytes, replaced);
}

// Writes over the selection, or inserts at the cursor when there is none, as the length is then 0.
// It does not look at `readOnly`; paste() and insertText() do that before calling it.
void TextEditor::insertBytes(const std::string& bytes, bool replaced)
{
    d->history.closeTyping();
    d->edit(d->selectionStart(), d->selectionEnd() - d->selectionStart(), bytes, false);
    if (replaced)
        d->refuse(tr("Pasted as \"?\": not in Windows-1252; see View > UTF-8."));
}

void TextEditor::deleteSelection()
{
    if (d->readOnly || !hasSelection())
        return;
    d->history.closeTyping();
    d->edit(d->selectionStart(), d->selectionEnd() - d->selectionStart(), {}, false);
}

void TextEditor::selectAll()
{
    d->history.closeTyping();
    // The anchor is set at 0 and the cursor then moved to the end, so the caret finishes at the
    // end of the text.
    d->moveCursor(0, false);
    d->moveCursor(d->buffer.size(), true);
}

} // namespace kelvane
