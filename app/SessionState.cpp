/*
 * Loads the kept values once, in the constructor, and from then on writes the whole session file
 * anew through save() and write() after each change, so the members hold the state and the file is
 * a copy of it. With remember off the setters still change the members for this run, but save()
 * returns before anything reaches the disk. write() reports failure as text, and save() passes on
 * just the first one.
 */
#include "SessionState.h"

#include "IniFile.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace kelvane {

namespace {

// Eight names, a folder and a window's place; far more is no session file of the program's.
constexpr qint64 largestSessionFile = qint64(1) << 20;

const QString geometryKey = QStringLiteral("window/geometry");
const QString folderKey = QStringLiteral("fileDialogs/folder");
const QString recentKey = QStringLiteral("recentFiles/files");
const QString zoomKey = QStringLiteral("editor/zoom");
const QString lineNumbersKey = QStringLiteral("view/lineNumbers");

} // namespace

QString SessionState::filePath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path would depend on the folder the program was started from, so it counts as
    // unset, as the XDG rules ask.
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
    const IniRead kept = readIniFile(filePath(), largestSessionFile);
    if (!kept.values) {
        if (!kept.why.isEmpty())
            readProblem_ = QCoreApplication::translate(
                               "SessionState", "The session file %1 %2; nothing was taken from it.")
                               .arg(filePath(), kept.why);
        return;
    }
    const QVariantMap& values = *kept.values;
    geometry_ = values.value(geometryKey).toByteArray();
    lastFolder_ = values.value(folderKey).toString();
    // The file may have been edited by hand, so the list's rules are enforced again here: empty
    // and repeated paths are dropped, and the first eight of the rest are kept.
    for (const QString& path : values.value(recentKey).toStringList())
        if (!path.isEmpty() && !recent_.contains(path) && recent_.size() < maxRecentFiles)
            recent_.append(path);
    // A missing key gives an empty string and 12.5 is no int, so both leave zoom_ at 0.
    bool whole = false;
    const int zoom = values.value(zoomKey).toString().toInt(&whole);
    if (whole && zoom >= EditorZoomSetting::minZoom && zoom <= EditorZoomSetting::maxZoom)
        zoom_ = zoom;
    lineNumbers_ = values.value(lineNumbersKey).toBool();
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
    // Removing first moves a known path to the front: A, B, C with C added becomes C, A, B.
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

void SessionState::setZoom(int zoom)
{
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    save();
}

void SessionState::setLineNumbers(bool shown)
{
    if (shown == lineNumbers_)
        return;
    lineNumbers_ = shown;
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
    // Set even while no notice is registered, so setFailureNotice has to be called before the
    // first setter for a failure to be heard.
    failureTold_ = true;
    if (notice_)
        notice_(QCoreApplication::translate("SessionState",
                                            "The session file %1 cannot be written: %2; the "
                                            "window's place and recent files are not kept.")
                    .arg(filePath(), why));
}

QString SessionState::write() const
{
    return writeIniFile(filePath(), {{geometryKey, geometry_},
                                     {folderKey, lastFolder_},
                                     {recentKey, recent_},
                                     {zoomKey, zoom_},
                                     {lineNumbersKey, lineNumbers_}});
}

} // namespace kelvane
