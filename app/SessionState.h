#pragma once
// What the window keeps between runs when the settings file asks for it ([Session]
// remember=true): its size and place, the folder the file dialogs last showed, the files last
// opened or saved, the editor's zoom and whether the lines are numbered. They are kept in
// $XDG_STATE_HOME/Kelvane/Session.conf (by default ~/.local/state/Kelvane/Session.conf), read and
// written as IniFile does, so that no pipe or huge file put there can hold up the window. Without
// the setting nothing is read or written, and a file kept by an earlier run is removed, so that no
// trace of the files opened stays behind. A file that cannot be read or written loses nothing else:
// readProblem() says why nothing was read, and the first failure to write is told, once, to whoever
// asked through setFailureNotice.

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
    /// Why a kept file could not be read (nothing was taken from it); empty when it was read or
    /// there was none.
    QString readProblem() const { return readProblem_; }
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
    /// The editor's zoom; 0 when none was kept or the kept one is not a whole number in range.
    int zoom() const { return zoom_; }
    void setZoom(int zoom);
    /// View > Line Numbers; off when nothing was kept.
    bool lineNumbers() const { return lineNumbers_; }
    void setLineNumbers(bool shown);

private:
    /// Writes the state at once, so that a crash keeps what came before it. Does nothing
    /// without the setting.
    void save();
    /// Empty when written, otherwise why not.
    QString write() const;

    bool remember_;
    bool failureTold_ = false;
    QString readProblem_;
    std::function<void(const QString&)> notice_;
    QByteArray geometry_;
    QString lastFolder_;
    QStringList recent_;
    int zoom_ = 0;
    bool lineNumbers_ = false;
};

} // namespace kelvane
