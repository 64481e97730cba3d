/*
 * Keeps two status bar labels in step with a TextEditor. Caret and selection signals lead to
 * update(), which rebuilds the caret text, lets fitTo() adjust the label's fixed size and then
 * sets the text. Edits and character set changes lead to updateFormat(), which refills the second
 * label. The static describe functions build the strings from plain numbers and need no editor.
 */
#include "CaretStatus.h"

#include "TextCharset.h"
#include "TextEditor.h"

#include <QEvent>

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
    // The signals report later changes, so both labels are filled once here.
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

// Hides QWidget::update(): an unqualified call in this class refreshes the text instead of
// scheduling a repaint.
void CaretStatus::update()
{
    const std::size_t cursor = editor_.cursorPosition();
    const std::size_t anchor = editor_.anchorPosition();
    // The anchor may lie on either side of the cursor, and the smaller is taken from the larger
    // because an unsigned difference would wrap: cursor 4 and anchor 10 give 6.
    const QString text = describe(editor_.lineOfPosition(cursor), editor_.columnOfPosition(cursor),
                                  cursor, cursor > anchor ? cursor - anchor : anchor - cursor);
    if (text == this->text())
        return;
    fitTo(text);
    setText(text);
}

void CaretStatus::fitTo(const QString& text)
{
    QString shape = text;
    for (QChar& c : shape)
        if (c.isDigit())
            c = QLatin1Char('0');
    if (shape == shape_)
        return;
    shape_ = shape;
    // Sized for the widest digit of the font, as QLabel measures a line of plain text (it has no
    // frame or indent here).
    const QFontMetrics metrics = fontMetrics();
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    shape.replace(QLatin1Char('0'), widest);
    const QMargins margins = contentsMargins();
    setFixedSize(metrics.size(Qt::TextSingleLine, shape) +
                 QSize(margins.left() + margins.right() + 2 * margin(),
                       margins.top() + margins.bottom() + 2 * margin()));
}

void CaretStatus::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Another font or style measures the text anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The text itself has not changed, so without clearing the shape fitTo() would return
        // early and keep the old font's size.
        shape_.clear();
        fitTo(text());
    }
}

} // namespace kelvane
