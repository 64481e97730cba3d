#pragma once
// What the window tests share: a settings folder of their own and a watcher that deals with the
// modal window a command opens, so that no test waits for a person.

#include "Files.h"

#include <QByteArray>
#include <QObject>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>

class QDialog;
class QWidget;

namespace kelvane {
class Form1;
}

namespace kelvane::test {

/// The literals as strings (the project builds without implicit casts from char*).
QStringList strings(std::initializer_list<const char*> items);

/// Every byte value once, then lone and paired line ends: what a file must keep exactly.
QByteArray awkwardBytes();

/// What another program does to a file the window holds.
enum DiskChange {
    Unchanged,
    RewrittenInTheSameSecond, ///< same size and inode, the time differs by a nanosecond
    Appended,
    ReplacedByRename, ///< a new inode of the same size and time
    Removed,
    ReplacedByDeviceLink, ///< a symbolic link to /dev/null in its place
};
/// Does `how` to the file at `path`; a rewritten or replaced file holds its text in capitals.
void changeOnDisk(DiskChange how, const QString& path);

/// A new dialog of `form`: "aencrypt", "adecrypt", "scramble" or else the about box.
std::unique_ptr<QDialog> makeDialog(const QString& kind, kelvane::Form1& form);

/// The captions of `dialog`'s labels and buttons that are cut: a caption is whole when its box
/// is as wide as the caption wants and as tall as a line of its font (a wrapped one: as tall as
/// its lines). `checked` counts the captions looked at.
QStringList cutCaptions(const QWidget& dialog, int* checked = nullptr);

/// What of the find bar of `form`, opened by Find (or Replace), is cut short in the window's
/// size (or in `width`, when it is given): a text line narrower than a dozen characters, a button,
/// box or label narrower than it wants or outside the bar, an item behind the bar's extension
/// button, a button of a hidden action that shows.
QStringList findBarItemsCutShort(kelvane::Form1& form, bool replace, int width = 0);

/// Empty when the status bar's note is drawn whole before the caret's place (the bar cuts a
/// note off at its first permanent widget); otherwise the note, its width and the room it had.
QString noteCutShort(const QStatusBar& bar);

/// Points XDG_CONFIG_HOME and XDG_STATE_HOME at a fresh folder for its lifetime, with the
/// settings file holding `settings` (no file when it is empty).
class TestHome {
public:
    explicit TestHome(const QByteArray& settings = {});
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;
    QString path() const { return path_; }
    /// Every file under the folder, relative to it, sorted.
    QStringList files() const;

private:
    QString path_;
    QByteArray oldConfig_;
    QByteArray oldState_;
};

/// Watches for a modal window while a command runs. When one shows, `inspect` looks at it
/// and `finish` ends it (by default: close it as the title-bar button does). It polls only
/// while an event loop runs, which a modal window always brings, so no test can hang on one.
class ModalWatcher : public QObject {
public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalWatcher(Step inspect = {}, Step finish = {});
    ~ModalWatcher() override;
    int seen() const { return seen_; }

private:
    void poll();
    Step inspect_;
    Step finish_;
    QTimer timer_;
    int seen_ = 0;
};

} // namespace kelvane::test
