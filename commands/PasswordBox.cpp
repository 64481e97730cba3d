#include "PasswordBox.h"

#include "QtCodePage.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QValidator>

namespace kelvane {
namespace {

// The platform styles draw a bullet or a circle for a masked character.
class AsteriskStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* asteriskStyle()
{
    // One for all boxes, owned by the application so that it outlives every widget.
    static QPointer<AsteriskStyle> style;
    if (!style) {
        style = new AsteriskStyle;
        style->setParent(qApp);
    }
    return style;
}

class CodePageValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (char32_t c : input.toUcs4())
            if (!isRepresentable(c))
                return Invalid;
        return Acceptable;
    }
};

} // namespace

PasswordBox::PasswordBox(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setStyle(asteriskStyle());
    setValidator(new CodePageValidator(this));
}

std::string PasswordBox::bytes() const
{
    // The validator keeps the text inside the code page; the replacing form only guards a
    // text set by the program around it.
    return toBytesReplacing(text());
}

} // namespace kelvane
