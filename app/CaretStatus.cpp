#include "CaretStatus.h"

#include "TextCharset.h"
#include "TextEditor.h"

namespace kelvane {

CaretStatus::CaretStatus(TextEditor& editor, QWidget* parent)
    : QLabel(parent), editor_(editor), format_(new QLabel(parent))
{
    setObjectName(QStringLiteral("caretStatus"));
    format_->setObjectName(QStringLiteral("formatStatus"));
    connect(&editor, &TextEditor::cursorPositionChanged, this, &CaretStatus::update);
    connect(&editor, &TextEditor::selectionChanged, this, &CaretStatus::update);
    connect(&editor, &TextEditor::changed, this, &CaretStatus::updateFormat);
    connect(&editor, &TextEditor::charsetChanged, this, &CaretStatus::updateFormat);
    update();
    updateFormat();
}

QString CaretStatus::describeFormat(Charset charset, std::size_t crLfs, std::size_t loneLfs)
{
    const QString breaks = crLfs > 0 && loneLfs > 0 ? tr("CR LF and LF")
                           : loneLfs > 0            ? QStringLiteral("LF")
                                                    : QStringLiteral("CR LF");
    return charset::name(charset) + QStringLiteral(", ") + breaks;
}

void CaretStatus::updateFormat()
{
    format_->setText(describeFormat(editor_.charset(), editor_.crLfCount(), editor_.loneLfCount()));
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
    setText(describe(editor_.lineOfPosition(cursor), editor_.columnOfPosition(cursor), cursor,
                     cursor > anchor ? cursor - anchor : anchor - cursor));
}

} // namespace kelvane
