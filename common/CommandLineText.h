#pragma once
// What both programs print about their command line, worded once: the help with the program
// named as it is typed, and a usage error that names an unknown option as the user wrote it.

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace kelvane {

/// The parser's help text with `program` where the parser puts the path the program was
/// started from ("Usage: ./build/app/kelvane [options]").
QString helpText(const QCommandLineParser& parser, const QString& program);

/// The parser's error after parse(`arguments`) failed (the program's name first). An unknown
/// option is named as typed, "Unknown option '-x.txt'.", where the parser splits a single-dash
/// word into its letters ("Unknown options: x, ., t, x, t."). Parses again to find it.
QString errorText(QCommandLineParser& parser, const QStringList& arguments);

} // namespace kelvane
