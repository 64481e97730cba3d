/*
 * Keeps a status label in step with the editor: a moved caret or a changed selection makes it read
 * both ends of the selection again and rebuild the whole text.
 */
#include "CaretStatus.h"

#include "TextEditor.h"

namespace kelvane {

CaretStatus::CaretStatus(TextEditor& editor, QWidget* parent) : QLabel(parent), editor_(editor)
{
    setObjectName(QStringLiteral("caretStatus"));
    connect(&editor, &TextEditor::cursorPositionChanged, this, &CaretStatus::update);
    connect(&editor, &TextEditor::selectionChanged, this, &CaretStatus::update);
    // Sets the first text, since the label would otherwise stay blank until one of the signals
    // fires.
    update();
}

QString CaretStatus::describe(std::size_t line, std::size_t column, std::size_t cursor,
                              std::size_t selected)
{
    QString text = tr("Line %L1, Column %L2, Byte %L3")
                       .arg(static_cast<qulonglong>(line + 1))
                       .arg(static_cast<qulonglong>(column + 1))
                       .arg(static_cast<qulonglong>(cursor));
    if (selected == 1)
        text += tr(", 1 byte selected");
    else if (selected > 1)
        text += tr(", %L1 bytes selected").arg(static_cast<qulonglong>(selected));
    return text;
}

void CaretStatus::update()
{
    const std::size_t cursor = editor_.cursorPosition();
    const std::size_t anchor = editor_.anchorPosition();
    // The anchor may lie on either side of the caret and the positions are unsigned, so the
    // smaller is subtracted: cursor 3 and anchor 10 give 7 instead of wrapping round.
    setText(describe(editor_.lineOfPosition(cursor), editor_.columnOfPosition(cursor), cursor,
                     cursor > anchor ? cursor - anchor : anchor - cursor));
}

} // namespace kelvane
