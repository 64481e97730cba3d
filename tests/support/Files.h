#pragma once
// Whole files as bytes, for every test, benchmark and fuzz target: std::string and paths in
// Qt-free code, and where QtCore is linked the same two over QByteArray and QString.

#include <filesystem>
#include <string>

namespace kelvane::test {

/// The bytes of `path`, or "<unreadable: PATH: reason>", which no comparison with a real
/// content takes for it.
std::string readAll(const std::filesystem::path& path);
/// Writes `bytes` over `path`; throws std::runtime_error with the system's reason when it cannot,
/// since a test that cannot set up its files has nothing to say.
void writeAll(const std::filesystem::path& path, const std::string& bytes);

} // namespace kelvane::test

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QFile>
#include <QString>

namespace kelvane::test {

inline QByteArray readAll(const QString& path)
{
    return QByteArray::fromStdString(readAll(QFile::encodeName(path).toStdString()));
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    writeAll(QFile::encodeName(path).toStdString(), bytes.toStdString());
}

} // namespace kelvane::test
#endif
