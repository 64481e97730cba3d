#pragma once
// The caret's place in the status bar: its line and column, its byte offset and the length of
// the selection. Each update is a lookup in the editor's index, whatever the document's size.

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

private:
    void update();

    TextEditor& editor_;
};

} // namespace kelvane
