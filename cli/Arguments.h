#pragma once
// The command line as the bytes the program was given. A path is passed on to the system exactly
// as typed, even one that is not UTF-8: its bytes are carried through Qt's strings as the code
// points U+DC80 to U+DCFF (which no UTF-8 text decodes to) and given back by pathBytes().
// Not QCoreApplication::arguments(): it decodes through the locale and turns every byte that is
// not UTF-8 into U+FFFD, so such a name could no longer be given back.

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace kelvane::cli {

/// The arguments after the program's name: UTF-8 decoded, each byte that is not part of a valid
/// UTF-8 sequence kept as U+DC00 plus the byte.
QStringList argumentsFromBytes(int argc, char** argv);
QString argumentFromBytes(std::string_view bytes);

/// The bytes of an argument made by argumentFromBytes(), exactly as given on the command line.
std::string pathBytes(const QString& argument);

} // namespace kelvane::cli
