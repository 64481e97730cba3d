/*
 * Keeps the session in memory and writes the whole of it out at each change. The constructor loads
 * the values or deletes the file; each setter changes its field and calls save(), which leaves the
 * work to write() and turns the reason it returns into at most one notice. write() makes the
 * folder, lets QSettings format a temporary copy and passes those bytes to FileSaver. The notice
 * has to be set before the first change that fails, or that failure is told to nobody.
 */
#include "SessionState.h"

#include "FileSaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kelvane {

namespace {

// Makes `folder` and the folders above it that are missing: 0, or the errno of the step that
// failed (ENOTDIR where a plain file stands in the way).
int makeFolder(const QByteArray& folder)
{
    // Starting at index 1 steps over the root's slash. For /a/b the parts tried are /a and then
    // /a/b, where no further slash is found and the loop ends.
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        struct stat info {};
        if (::stat(part.constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return ENOTDIR;
        } else if (errno != ENOENT) {
            return errno;
        } else if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST) {
            // EEXIST does not get here: another process may have made the folder between the stat
            // and the mkdir, which serves as well.
            return errno;
        }
        if (slash < 0)
            return 0;
    }
}

} // namespace

QString SessionState::filePath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path is ignored like an empty one, as it would depend on the folder the program
    // was started in.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Kelvane/Session.conf");
}

SessionState::SessionState(bool remember) : remember_(remember)
{
    if (!remember_) {
        QFile::remove(filePath());
        return;
    }
    const QSettings state(filePath(), QSettings::IniFormat);
    geometry_ = state.value(QStringLiteral("window/geometry")).toByteArray();
    lastFolder_ = state.value(QStringLiteral("fileDialogs/folder")).toString();
    // The file may have been changed from outside, so the list is brought back to what
    // addRecentFile keeps: no path twice and at most maxRecentFiles, the earlier entry winning.
    for (const QString& path : state.value(QStringLiteral("recentFiles/files")).toStringList())
        if (!path.isEmpty() && !recent_.contains(path) && recent_.size() < maxRecentFiles)
            recent_.append(path);
}

void SessionState::setWindowGeometry(const QByteArray& geometry)
{
    geometry_ = geometry;
    save();
}

void SessionState::setLastFolder(const QString& folder)
{
    lastFolder_ = folder;
    save();
}

void SessionState::addRecentFile(const QString& path)
{
    // Removing the path first moves a known file to the front instead of listing it twice: A, B, C
    // with C added becomes C, A, B.
    recent_.removeAll(path);
    recent_.prepend(path);
    while (recent_.size() > maxRecentFiles)
        recent_.removeLast();
    save();
}

void SessionState::clearRecentFiles()
{
    recent_.clear();
    save();
}

void SessionState::setFailureNotice(std::function<void(const QString&)> notice)
{
    notice_ = std::move(notice);
}

void SessionState::save()
{
    if (!remember_)
        return;
    const QString why = write();
    if (why.isEmpty() || failureTold_)
        return;
    // Set before the call, so that a notice which itself changes the session cannot start a second
    // one.
    failureTold_ = true;
    if (notice_)
        notice_(QCoreApplication::translate("SessionState",
                                            "The session file %1 cannot be written: %2; the "
                                            "window's place and recent files are not kept.")
                    .arg(filePath(), why));
}

QString SessionState::write() const
{
    const auto reason = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    const QString path = filePath();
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
        const QString copy = scratch.filePath(QStringLiteral("Session.conf"));
        QSettings state(copy, QSettings::IniFormat);
        state.setValue(QStringLiteral("window/geometry"), geometry_);
        state.setValue(QStringLiteral("fileDialogs/folder"), lastFolder_);
        state.setValue(QStringLiteral("recentFiles/files"), recent_);
        // Writes now rather than in the destructor, so that status() tells the outcome and the
        // copy can be read back below.
        state.sync();
        if (state.status() != QSettings::NoError)
            return QCoreApplication::translate("SessionState", "its copy %1 cannot be written")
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
    // The names of the files opened are nobody else's business.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

} // namespace kelvane
