#include "TextEditor.h"

#include "CodePage.h"
#include "QtCodePage.h"
#include "Settings.h"
#include "TextEditorAccessible.h"
#include "TextEditorPrivate.h"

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

#include <new>

namespace kelvane {

namespace {

// Case folding through the code page: a byte folds to the byte of its lower-case letter when the
// code page holds that letter.
FoldTable caseFoldTable()
{
    FoldTable table = identityFold();
    for (std::size_t b = 0; b < table.size(); ++b) {
        const char32_t c = codepage::to_unicode(static_cast<unsigned char>(b));
        const char32_t lower = QChar::toLower(c);
        if (auto folded = codepage::from_unicode(lower))
            table[b] = *folded;
    }
    return table;
}

QString clipboardText(const std::string& bytes)
{
    QString text = toQString(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Every kind of line break as CR LF.
QString withCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QStringLiteral("\r\n");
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
        if (!editor_ || mimeType != QStringLiteral("text/plain"))
            return {};
        // Asked for by another program, through the platform's code: a huge selection that
        // memory cannot hold twice is then not offered, rather than ending the program.
        try {
            return clipboardText(editor_->hasSelection() ? editor_->selectedText() : *last_);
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
    if (clipboard->supportsSelection() && (!primary || !clipboard->ownsSelection())) {
        primary = new PrimarySelection(q, &lastSelection);
        clipboard->setMimeData(primary, QClipboard::Selection);
    }
}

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
    if (primary)
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

QMimeData* TextEditor::primarySelectionData()
{
    return new PrimarySelection(this, &d->lastSelection);
}

void TextEditor::pasteAt(std::size_t position, const QString& text)
{
    if (d->readOnly || text.isEmpty())
        return;
    d->history.closeTyping();
    d->goalCell.reset();
    d->moveCursor(position, false);
    insertPasted(text);
}

TextEditor::TextEditor(QWidget* parent) : QAbstractScrollArea(parent), d(new Private(this))
{
    // Before anything asks for this widget's interface, which is then kept.
    static const bool accessible =
        (QAccessible::installFactory(&TextEditorAccessible::factory), true);
    Q_UNUSED(accessible);
    d->caseFold = caseFoldTable();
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
        default:
            return;
        }
        verticalScrollBar()->setSliderPosition(d->scrollValue(d->top));
    });
    d->syncScrollBar();
}

TextEditor::~TextEditor() = default;

std::string TextEditor::text() const
{
    return d->buffer.text();
}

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
    const bool couldUndo = isUndoAvailable();
    const bool couldRedo = isRedoAvailable();
    const bool hadSelection = hasSelection();
    const std::string removedText =
        QAccessible::isActive() ? d->buffer.text(0, Private::announcedBytes) : std::string();
    assign();
    // What other programs could paste from the old content goes with it: after Encrypt the
    // plain text must not stay on offer.
    d->dropPrimarySelection();
    if (QAccessible::isActive())
        d->announceTextChange(0, removedText, d->buffer.text(0, Private::announcedBytes));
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
    if (hadSelection)
        Q_EMIT selectionChanged();
    d->announceCaret();
    Q_EMIT cursorPositionChanged();
    Q_EMIT changed();
}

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
    return d->buffer.column(std::min(position, d->buffer.size()));
}

std::size_t TextEditor::positionOfLine(std::size_t line) const
{
    return line < d->buffer.lineCount() ? d->buffer.lineStart(line) : d->buffer.size();
}

std::size_t TextEditor::lineCount() const
{
    return d->buffer.lineCount();
}

bool TextEditor::find(std::string_view needle, bool backward, bool caseSensitive)
{
    if (needle.empty())
        return false;
    const FoldTable plain = identityFold();
    const FoldTable& fold = caseSensitive ? plain : d->caseFold;
    const std::string_view text = d->buffer.view();
    std::optional<std::size_t> at;
    if (backward) {
        at = findBackward(text, needle, d->selectionStart(), fold);
        if (!at)
            at = findBackward(text, needle, text.size(), fold);
    } else {
        at = findForward(text, needle, d->selectionEnd(), fold);
        if (!at)
            at = findForward(text, needle, 0, fold);
    }
    if (!at)
        return false;
    d->history.closeTyping();
    d->moveCursor(*at, false);
    d->moveCursor(*at + needle.size(), true);
    return true;
}

bool TextEditor::replaceSelection(std::string_view needle, std::string_view replacement,
                                  bool caseSensitive)
{
    if (d->readOnly || needle.empty())
        return false;
    const FoldTable plain = identityFold();
    const FoldTable& fold = caseSensitive ? plain : d->caseFold;
    const std::string selected = selectedText();
    const bool matches =
        selected.size() == needle.size() &&
        std::equal(selected.begin(), selected.end(), needle.begin(), [&fold](char a, char b) {
            return fold[static_cast<unsigned char>(a)] == fold[static_cast<unsigned char>(b)];
        });
    if (matches) {
        d->history.closeTyping();
        d->edit(d->selectionStart(), selected.size(), replacement, false);
    }
    find(needle, false, caseSensitive);
    return matches;
}

std::size_t TextEditor::replaceAll(std::string_view needle, std::string_view replacement,
                                   bool caseSensitive, const std::function<void()>& tick)
{
    if (needle.empty())
        return 0;
    const FoldTable plain = identityFold();
    const FoldTable& fold = caseSensitive ? plain : d->caseFold;
    const std::string_view text = d->buffer.view();
    std::optional<std::size_t> at = findForward(text, needle, 0, fold);
    if (!at)
        return 0;
    // Only the stretch from the first match to the end of the last one is replaced, so the
    // undo step holds no more of the old text than that.
    const std::size_t first = *at;
    std::size_t from = first;
    std::size_t count = 0;
    std::string replaced;
    QElapsedTimer sinceTick;
    sinceTick.start();
    while (at) {
        replaced.append(text.substr(from, *at - from));
        replaced.append(replacement);
        from = *at + needle.size();
        ++count;
        if (tick && sinceTick.elapsed() >= 16) {
            tick();
            sinceTick.restart();
        }
        at = findForward(text, needle, from, fold);
    }
    d->history.closeTyping();
    d->edit(first, from - first, replaced, false);
    return count;
}

QMenu* TextEditor::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const bool editable = !d->readOnly;
    const bool selected = hasSelection();
    auto add = [&](const QString& text, void (TextEditor::*slot)(), bool enabled) {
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
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextEditor::setZoom(int zoom)
{
    zoom = std::clamp(zoom, EditorZoomSetting::minZoom, EditorZoomSetting::maxZoom);
    if (zoom == d->zoom)
        return;
    d->zoom = zoom;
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
    copy();
    deleteSelection();
}

void TextEditor::copy()
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(clipboardText(selectedText()));
}

void TextEditor::paste()
{
    if (d->readOnly)
        return;
    insertPasted(QGuiApplication::clipboard()->text());
}

void TextEditor::insertPasted(const QString& text)
{
    if (text.isEmpty())
        return;
    bool replaced = false;
    const std::string bytes = toBytesReplacing(withCrLf(text), &replaced);
    d->history.closeTyping();
    d->edit(d->selectionStart(), d->selectionEnd() - d->selectionStart(), bytes, false);
    if (replaced)
        d->refuse(tr("Pasted characters that the code page cannot hold were replaced by \"?\"."));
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
    d->moveCursor(0, false);
    d->moveCursor(d->buffer.size(), true);
}

} // namespace kelvane
