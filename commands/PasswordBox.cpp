#include "PasswordBox.h"

#include "QtCodePage.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QValidator>

#include <optional>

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

QString masked(const QString& text)
{
    return QString(text.size(), QChar(u'*'));
}

QAccessible::UpdateHandler earlierHandler = nullptr;

// Qt's line edit tells the accessibility bus every change of its text with the characters
// themselves, also in password mode, and any process of the user may listen there. What a
// password box tells carries masking characters instead; everything else passes unchanged.
void maskPasswordEvents(QAccessibleEvent* event)
{
    QObject* box = qobject_cast<PasswordBox*>(event->object());
    std::optional<QAccessibleTextInsertEvent> inserted;
    std::optional<QAccessibleTextRemoveEvent> removed;
    std::optional<QAccessibleTextUpdateEvent> updated;
    std::optional<QAccessibleValueChangeEvent> value;
    QAccessibleEvent* passed = event;
    if (box) {
        switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
            passed = &inserted.emplace(box, e->changePosition(), masked(e->textInserted()));
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
            passed = &removed.emplace(box, e->changePosition(), masked(e->textRemoved()));
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
            passed = &updated.emplace(box, e->changePosition(), masked(e->textRemoved()),
                                      masked(e->textInserted()));
            break;
        }
        case QAccessible::ValueChanged: {
            const auto* e = static_cast<QAccessibleValueChangeEvent*>(event);
            passed = &value.emplace(box, masked(e->value().toString()));
            break;
        }
        default:
            break;
        }
    }
    if (earlierHandler) {
        earlierHandler(passed);
        return;
    }
    // With no handler of its own, Qt hands the event to the platform's bridge: so does this,
    // by standing aside for the moment.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(passed);
    QAccessible::installUpdateHandler(maskPasswordEvents);
}

} // namespace

PasswordBox::PasswordBox(QWidget* parent) : QLineEdit(parent)
{
    static const bool masking = [] {
        earlierHandler = QAccessible::installUpdateHandler(maskPasswordEvents);
        return true;
    }();
    Q_UNUSED(masking);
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
