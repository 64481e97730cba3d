#include "SessionState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace kelvane {

QString SessionState::filePath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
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

void SessionState::save() const
{
    if (!remember_)
        return;
    QDir().mkpath(QFileInfo(filePath()).path());
    QSettings state(filePath(), QSettings::IniFormat);
    state.setValue(QStringLiteral("window/geometry"), geometry_);
    state.setValue(QStringLiteral("fileDialogs/folder"), lastFolder_);
    state.setValue(QStringLiteral("recentFiles/files"), recent_);
    state.sync();
    // The names of the files opened are nobody else's business.
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace kelvane
