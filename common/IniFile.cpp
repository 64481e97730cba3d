#include "IniFile.h"

#include "FileReader.h"
#include "FileSaver.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kelvane {
namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes `folder` and the folders above it that are missing: 0, or the errno of the step that
// failed (ENOTDIR where a plain file stands in the way).
int makeFolder(const QByteArray& folder)
{
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        struct stat info {};
        if (::stat(part.constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return ENOTDIR;
        } else if (errno != ENOENT) {
            return errno;
        } else if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            return errno;
        }
        if (slash < 0)
            return 0;
    }
}

} // namespace

IniRead readIniFile(const QString& path, qint64 largest)
{
    std::string bytes;
    const ReadResult r =
        readOwnFile(QFile::encodeName(path).toStdString(), bytes, std::uint64_t(largest));
    switch (r.status) {
    case ReadResult::Status::Done:
        break;
    case ReadResult::Status::NotRegular:
        return {std::nullopt,
                QCoreApplication::translate("IniFile", "cannot be read: it is not a regular file")};
    case ReadResult::Status::TooLarge:
        return {std::nullopt, QCoreApplication::translate(
                                  "IniFile", "is larger than %1 KiB, so it is not a settings file")
                                  .arg(largest >> 10)};
    case ReadResult::Status::Failed:
        if (r.error == ENOENT)
            return {};
        return {std::nullopt,
                QCoreApplication::translate("IniFile", "cannot be read: %1").arg(reason(r.error))};
    }
    // QSettings stops a value at a NUL byte without a word, which would cut a password short.
    if (bytes.find('\0') != std::string::npos)
        return {std::nullopt, QCoreApplication::translate("IniFile", "is not a text file")};
    // QSettings reads only a file it opens itself: it gets a private copy of the bytes checked.
    const QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("copy.conf"));
    QFile out(copy);
    if (!scratch.isValid() || !out.open(QIODevice::WriteOnly) ||
        out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !out.flush())
        return {std::nullopt,
                QCoreApplication::translate("IniFile", "cannot be read: %1")
                    .arg(scratch.isValid() ? out.errorString() : scratch.errorString())};
    out.close();
    const QSettings settings(copy, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return {std::nullopt,
                QCoreApplication::translate("IniFile", "is not a valid settings file")};
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return {std::move(values), {}};
}

QString writeIniFile(const QString& path, const QVariantMap& values)
{
    if (const int error = makeFolder(QFile::encodeName(QFileInfo(path).path())))
        return reason(error);
    // QSettings gives the text its own format but says no more than "access error" when it
    // cannot write, so it writes a private copy, and the file is saved from that, which tells
    // why a save failed.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return scratch.errorString();
    QByteArray content;
    {
        const QString copy = scratch.filePath(QStringLiteral("copy.conf"));
        QSettings settings(copy, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return QCoreApplication::translate("IniFile", "its copy %1 cannot be written")
                .arg(copy);
        QFile written(copy);
        if (!written.open(QIODevice::ReadOnly))
            return written.errorString();
        content = written.readAll();
    }
    FileSaver out;
    if (!out.open(QFile::encodeName(path).toStdString()) ||
        !out.write({content.constData(), std::size_t(content.size())}) || !out.commit())
        return reason(out.error());
    // What the program keeps of a user's work is nobody else's business.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

} // namespace kelvane
