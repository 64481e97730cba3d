#include "ReadmeWindow.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kelvane {

ReadmeWindow::ReadmeWindow(const QString& text, QWidget* parent)
    : QDialog(parent), view(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("readmeWindow"));
    setWindowTitle(tr("readme.txt - Kelvane"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    view->setObjectName(QStringLiteral("readmeText"));
    view->setReadOnly(true);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(view);
    column->addWidget(buttons);
    // The file is laid out in lines of less than 80 columns, with tables: it is not wrapped
    // again. Room for 80 columns and 40 lines, where it is maximised no longer.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics metrics(view->font());
    const QMargins margins = column->contentsMargins();
    const int chrome = 2 * (view->frameWidth() + int(view->document()->documentMargin()));
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 80 + chrome +
               view->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right(),
           metrics.lineSpacing() * 40);
    view->setFocus();
}

} // namespace kelvane
