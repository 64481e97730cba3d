#pragma once
// The caret's place in the status bar: its line and column, its byte offset and the length of
// the selection; and beside it the document's character set and line breaks. Each update is a
// lookup in the editor's index, whatever the document's size.

#include "Charset.h"

#include <QLabel>

namespace kelvane {

class TextEditor;

class CaretStatus : public QLabel {
    Q_OBJECT
public:
    explicit CaretStatus(TextEditor& editor, QWidget* parent = nullptr);

    /// The text for the caret at `cursor` with `selected` bytes selected, lines and columns
    /// counted from 1.
    static QString describe(std::size_t line, std::size_t column, std::size_t cursor,
                            std::size_t selected);
    /// The character set and the kind of line break ("UTF-8, LF"): LF or CR LF where every
    /// break is one (CR LF where there is none, as Enter makes it), both where both occur.
    static QString describeFormat(Charset charset, std::size_t crLfs, std::size_t loneLfs);
    /// The label that shows describeFormat() for the editor; the status bar owns it.
    QLabel* format() const { return format_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void update();
    void updateFormat();
    void fitTo(const QString& text);

    TextEditor& editor_;
    QLabel* format_;
    // The text the label's size was made for, each digit as the font's widest: a keystroke
    // changes digits, and a label of a fixed size repaints itself without laying out the status
    // bar again (which repaints all of it).
    QString shape_;
};

} // namespace kelvane
