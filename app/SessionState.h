#pragma once
// What the window keeps between runs when the settings file asks for it ([Session]
// remember=true): its size and place, the folder the file dialogs last showed, and the files
// last opened or saved. They are kept in $XDG_STATE_HOME/Kelvane/Session.conf (by default
// ~/.local/state/Kelvane/Session.conf). Without the setting nothing is read or written, and a
// file kept by an earlier run is removed, so that no trace of the files opened stays behind.
// A file that cannot be written loses nothing else: the first failure is told, once, to
// whoever asked through setFailureNotice.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kelvane {

class SessionState {
public:
    static constexpr int maxRecentFiles = 8;

    /// Reads the kept state when `remember` is set; otherwise removes it.
    explicit SessionState(bool remember);

    static QString filePath();
    bool remembers() const { return remember_; }
    /// Called with why, the first time the file cannot be written (with the system's reason);
    /// never again after that.
    void setFailureNotice(std::function<void(const QString&)> notice);

    /// As QWidget::saveGeometry gives it; empty when none was kept.
    QByteArray windowGeometry() const { return geometry_; }
    void setWindowGeometry(const QByteArray& geometry);
    /// Empty when none was kept.
    QString lastFolder() const { return lastFolder_; }
    void setLastFolder(const QString& folder);
    /// The latest first, each once, at most maxRecentFiles.
    QStringList recentFiles() const { return recent_; }
    void addRecentFile(const QString& path);
    void clearRecentFiles();

private:
    /// Writes the state at once, so that a crash keeps what came before it. Does nothing
    /// without the setting.
    void save();
    /// Empty when written, otherwise why not.
    QString write() const;

    bool remember_;
    bool failureTold_ = false;
    std::function<void(const QString&)> notice_;
    QByteArray geometry_;
    QString lastFolder_;
    QStringList recent_;
};

} // namespace kelvane
