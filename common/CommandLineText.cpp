#include "CommandLineText.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace kelvane {

using namespace Qt::StringLiterals;

QString helpText(const QCommandLineParser& parser, const QString& program)
{
    QString text = parser.helpText();
    const QString usage = u"Usage: "_s;
    const qsizetype options = text.indexOf(u" [options]"_s);
    if (text.startsWith(usage) && options > usage.size())
        text.replace(usage.size(), options - usage.size(), program);
    return text;
}

QString errorText(QCommandLineParser& parser, const QStringList& arguments)
{
    QString error = parser.errorText(); // before the parses below replace it
    if (parser.unknownOptionNames().isEmpty() || arguments.isEmpty())
        return error;
    // Each argument alone: the first that is unknown by itself is the one the user mistyped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--"_s)
            break;
        if (!argument.startsWith(u'-') || argument == u"-"_s ||
            parser.parse({arguments.constFirst(), argument}))
            continue;
        if (!parser.unknownOptionNames().isEmpty())
            return QCoreApplication::translate("CommandLine", "Unknown option '%1'.").arg(argument);
        ++i; // an option that takes a value, alone: the next argument is its value
    }
    return error;
}

} // namespace kelvane
