#include "DiskNotice.h"

#include "StatusNotes.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace kelvane {

// A sentence about a file, with the file's name in the middle of it elided to the room the
// label has; the sentence ends elided only when not even that leaves room for it.
class NoticeText : public QLabel {
public:
    using QLabel::QLabel;

    void setSentence(const QString& pattern, const QString& name)
    {
        pattern_ = pattern;
        name_ = name;
        setAccessibleName(sentence());
        fit();
        updateGeometry();
    }
    QString sentence() const { return pattern_.isEmpty() ? QString() : pattern_.arg(name_); }

    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        return {fontMetrics().horizontalAdvance(sentence()) + margins.left() + margins.right(),
                QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        return {std::min(sizeHint().width(), 12 * fontMetrics().averageCharWidth()),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        setText(pattern_.isEmpty()
                    ? QString()
                    : fitSentence(fontMetrics(), pattern_, name_, contentsRect().width()));
    }

    QString pattern_;
    QString name_;
};

DiskNotice::DiskNotice(QWidget& window, QAction& reload, std::function<bool()> mayLook)
    : window_(window), mayLook_(std::move(mayLook)), label_(new NoticeText(this)),
      reloadButton_(new QToolButton(this))
{
    setObjectName(QStringLiteral("diskNotice"));
    label_->setObjectName(QStringLiteral("diskNoticeText"));
    reloadButton_->setObjectName(QStringLiteral("diskNoticeReload"));
    // The button shows the menu item's caption and key, and is enabled as the item is.
    reloadButton_->setDefaultAction(&reload);
    reloadButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // No taller than the status bar's text, so that the bar keeps its height when it shows.
    reloadButton_->setMaximumHeight(fontMetrics().height() + 4);
    reloadButton_->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_);
    row->addWidget(reloadButton_);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DiskNotice::look);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &DiskNotice::look);
    retry_.setSingleShot(true);
    retry_.setInterval(250);
    connect(&retry_, &QTimer::timeout, this, &DiskNotice::look);
    window_.installEventFilter(this);
    QWidget::hide();
}

void DiskNotice::watch(const QString& path, const std::optional<FileIdentity>& identity)
{
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty())
        watcher_.removePaths(watched);
    retry_.stop();
    path_ = identity ? path : QString();
    identity_ = identity;
    // The folder too: a file removed and written anew, or replaced by a rename, is a new file
    // that the watch on the old one does not see.
    if (!path_.isEmpty())
        watcher_.addPaths({path_, QFileInfo(path_).absolutePath()});
    show(State::Same);
}

void DiskNotice::look()
{
    if (path_.isEmpty())
        return;
    if (!mayLook_()) {
        retry_.start();
        return;
    }
    const std::optional<FileIdentity> now = FileIdentity::of(path_);
    // A file replaced by a rename is a new file to the watch, which dropped the old one.
    if (now && !watcher_.files().contains(path_))
        watcher_.addPath(path_);
    // A name that still stands for something (a link to a device, a folder) is not gone: Save
    // refuses to write into it, and the notice says why.
    const auto gone = [this] {
        return QFileInfo(path_).exists() ? State::NotAFile : State::Removed;
    };
    show(!now ? gone() : *now == *identity_ ? State::Same : State::Changed);
}

QString DiskNotice::text() const
{
    return label_->sentence();
}

void DiskNotice::show(State state)
{
    state_ = state;
    const QString name = QFileInfo(path_).fileName();
    label_->setToolTip(QDir::toNativeSeparators(path_));
    switch (state) {
    case State::Same:
        label_->setSentence({}, {});
        break;
    case State::Changed:
        label_->setSentence(tr("%1 was changed by another program."), name);
        break;
    case State::Removed:
        label_->setSentence(tr("%1 is no longer on disk."), name);
        break;
    case State::NotAFile:
        label_->setSentence(tr("%1 is no longer a regular file."), name);
        break;
    }
    reloadButton_->setVisible(state == State::Changed);
    setVisible(state != State::Same);
}

bool DiskNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::WindowActivate)
        look();
    return QWidget::eventFilter(watched, event);
}

} // namespace kelvane
