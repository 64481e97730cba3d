#pragma once
// Notices, when it happens, that another program changed or removed the document's file: a
// watch on the file and its folder, and a look each time the window comes back to the front (a
// watch misses changes on a network file system). While the file on
// disk is no longer the one read or written it says so in the status bar, with a button that
// reloads it where there is a file to reload. Where the bar is short of room the file's name
// gives way first, so that what happened stays readable.

#include "FileIdentity.h"

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QToolButton;

namespace kelvane {

class NoticeText;

class DiskNotice : public QWidget {
    Q_OBJECT
public:
    enum class State { Same, Changed, Removed, NotAFile };

    /// Looks again when `window` is activated; `reload` is what the button does. While
    /// `mayLook` says no (a command of the window reads or writes the file), nothing is looked
    /// at: the command says what the file is once it is over.
    DiskNotice(QWidget& window, QAction& reload, std::function<bool()> mayLook);

    /// The document is now `path` as `identity` found it after reading or writing; nothing is
    /// watched for an empty path (a new document) or no identity (its file is not there).
    void watch(const QString& path, const std::optional<FileIdentity>& identity);
    /// Compares the file with what was read or written and shows or hides the notice.
    void look();
    State state() const { return state_; }
    /// The notice as a sentence, with the file's whole name, however much of it shows.
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(State state);

    QWidget& window_;
    std::function<bool()> mayLook_;
    QFileSystemWatcher watcher_;
    QTimer retry_; // a look that had to wait for a command of the window
    NoticeText* label_;
    QToolButton* reloadButton_;
    QString path_;
    std::optional<FileIdentity> identity_;
    State state_ = State::Same;
};

} // namespace kelvane
