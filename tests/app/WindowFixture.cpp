/*
 * Gives the window tests their surroundings and their measurements. TestHome redirects the
 * settings folders, changeOnDisk() acts as another program would on a file, and ModalWatcher polls
 * for a modal window and hands it to the test's callbacks. The measuring functions compare the
 * space a widget has with the space it needs and describe each shortfall in words, so an empty
 * result means that everything fits. A QVERIFY that fails in a helper records the failure and
 * leaves that helper, but does not stop the test that called it.
 */
#include "WindowFixture.h"

#include "aboutFrm.h"
#include "adecrypt.h"
#include "aencrypt.h"
#include "EditCommands.h"
#include "FindBar.h"
#include "Form1.h"
#include "scramble.h"

#include "EveryCode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>

namespace kelvane::test {

QStringList strings(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

QByteArray awkwardBytes()
{
    return QByteArray::fromStdString(kelvane::test::every_code_text());
}

namespace {

// Sets the modification time of `path` to `time`, to the nanosecond.
bool setModified(const QString& path, const timespec& time)
{
    // The first entry is the access time and the second the modification time; both are set.
    const timespec times[2] = {time, time};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

timespec modified(const QString& path)
{
    // Zeroed first, so a path that cannot be examined gives time 0 and not stray memory.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

} // namespace

void changeOnDisk(DiskChange how, const QString& path)
{
    // Taken before anything is written, since writing moves the time on.
    const timespec before = modified(path);
    switch (how) {
    case Unchanged:
        break;
    case RewrittenInTheSameSecond: {
        // Same size, same inode, the same second: only the nanoseconds tell.
        writeAll(path, readAll(path).toUpper());
        timespec later = before;
        // Nanoseconds must stay below 1000000000, so the last value steps back instead of up: 5
        // becomes 6, but 999999999 becomes 999999998. Either way the second is unchanged.
        later.tv_nsec = later.tv_nsec == 999999999 ? later.tv_nsec - 1 : later.tv_nsec + 1;
        QVERIFY(setModified(path, later));
        break;
    }
    // The size grows by nine bytes and the time is left to the file system. The file is flushed
    // and closed when the block ends.
    case Appended: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(" and more");
        break;
    }
    case ReplacedByRename: {
        // The same size and time on a new inode.
        const QString other = path + QStringLiteral(".new");
        // Written while the old file still exists, so the two cannot share an inode.
        writeAll(other, readAll(path).toUpper());
        QVERIFY(setModified(other, before));
        // QFile::rename() refuses to replace an existing file, so the old one has to go first.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
        break;
    }
    case Removed:
        QVERIFY(QFile::remove(path));
        break;
    case ReplacedByDeviceLink:
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        break;
    }
}

std::unique_ptr<QDialog> makeDialog(const QString& kind, Form1& form)
{
    if (kind == QLatin1String("aencrypt"))
        return std::make_unique<aencrypt>(form);
    if (kind == QLatin1String("adecrypt"))
        return std::make_unique<adecrypt>(form);
    if (kind == QLatin1String("scramble"))
        return std::make_unique<scramble>(form);
    return std::make_unique<aboutFrm>(&form);
}

QStringList cutCaptions(const QWidget& dialog, int* checked)
{
    QStringList cut;
    // Direct children only: a caption nested inside another widget is not looked at.
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* label = qobject_cast<QLabel*>(child);
        if (!label && !qobject_cast<QAbstractButton*>(child))
            continue;
        // A wrapping label can always take more lines, so only its height at the present width
        // counts and its needed width is set to 0. Other captions need their hinted width and one
        // line of their font: a button that wants 90 pixels and has 80 is reported.
        const bool wraps = label && label->wordWrap();
        const int width = wraps ? 0 : child->sizeHint().width();
        const int height =
            wraps ? label->heightForWidth(label->width()) : child->fontMetrics().height();
        if (width > child->width() || height > child->height())
            cut.append(QStringLiteral("%1 needs %2 x %3, has %4 x %5")
                           .arg(child->objectName())
                           .arg(width)
                           .arg(height)
                           .arg(child->width())
                           .arg(child->height()));
        // Added to and never reset, so the caller sets the starting value and can sum over several
        // dialogs.
        if (checked)
            ++*checked;
    }
    return cut;
}

QString noteCutShort(const QStatusBar& bar)
{
    const QString note = bar.currentMessage();
    const auto* caret = bar.findChild<QLabel*>(QStringLiteral("caretStatus"));
    if (!caret || !caret->isVisible())
        return QStringLiteral("no caret's place is shown beside \"%1\"").arg(note);
    const int width = bar.fontMetrics().horizontalAdvance(note);
    // Keeps a gap of 8 pixels: with the label at 200, a note of 192 passes and one of 193 is
    // reported.
    if (width <= caret->x() - 8)
        return {};
    return QStringLiteral("\"%1\": %2 pixels before the caret's place at %3")
        .arg(note)
        .arg(width)
        .arg(caret->x());
}

QStringList findBarItemsCutShort(kelvane::Form1& form, bool replace, int width)
{
    kelvane::EditCommands& edit = form.editCommands();
    (replace ? edit.editReplace : edit.editFind)->trigger();
    // A width of 0 keeps the window as it is.
    if (width > 0)
        form.resize(width, form.height());
    // The bar's rows follow its width, and the tool bar their height, each a layout pass later.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::processEvents();
    kelvane::FindBar& bar = edit.findBar();
    QStringList cut;
    if (!bar.isVisible())
        return {QStringLiteral("the bar is not shown")};
    const int dozen = 12 * bar.fontMetrics().averageCharWidth();
    for (QLineEdit* line : {bar.findText, bar.replaceText}) {
        if (line == bar.replaceText && !replace)
            continue;
        // A line that is hidden although its mode needs it is reported with a width of 0.
        if (!line->isVisible() || line->width() < dozen)
            cut.append(QStringLiteral("%1 is %2 wide, less than a dozen characters (%3)")
                           .arg(line->objectName())
                           .arg(line->isVisible() ? line->width() : 0)
                           .arg(dozen));
    }
    for (QWidget* item : bar.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(item->parentWidget()))
            continue; // a line's own clear button
        const bool extension = item->objectName() == QLatin1String("qt_toolbar_ext_button");
        auto* button = qobject_cast<QToolButton*>(item);
        // A tool button is expected to show only while its default action is visible; without such
        // an action it is not measured. Other widgets count when they are labels or buttons.
        const bool wanted =
            extension ? false
            : button  ? button->defaultAction() && button->defaultAction()->isVisible()
                      : qobject_cast<QLabel*>(item) || qobject_cast<QAbstractButton*>(item);
        const QString name = button && button->defaultAction() ? button->defaultAction()->text()
                                                               : item->objectName();
        // QToolBar shows this button when items no longer fit and have moved into its pop-up.
        if (extension && item->isVisible()) {
            cut.append(QStringLiteral("items behind the extension button"));
            continue;
        }
        // Must come before the check of wanted, which is false for a hidden action and would skip
        // the button.
        if (button && button->defaultAction() && !button->defaultAction()->isVisible() &&
            button->isVisible())
            cut.append(QStringLiteral("%1 shows, though its action is hidden").arg(name));
        // isVisibleTo() asks whether the label is hidden within the bar itself; such a label is
        // left out on purpose and not cut.
        if (!wanted || (qobject_cast<QLabel*>(item) && !item->isVisibleTo(&bar)))
            continue;
        // Nested items have positions relative to their own parents, so the place is mapped to the
        // bar before it is compared with the bar's area.
        const QRect place(item->mapTo(&bar, QPoint(0, 0)), item->size());
        if (!item->isVisible() || item->width() < item->sizeHint().width() ||
            !bar.rect().contains(place))
            cut.append(QStringLiteral("%1 needs %2, has %3 at %4 in a bar of %5")
                           .arg(name)
                           .arg(item->sizeHint().width())
                           .arg(item->isVisible() ? item->width() : 0)
                           .arg(place.x())
                           .arg(bar.width()));
    }
    return cut;
}

// The old values are read in the initializer list, before the body overwrites the variables.
TestHome::TestHome(const QByteArray& settings)
    : oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldState_(qgetenv("XDG_STATE_HOME"))
{
    QTemporaryDir dir;
    // The local object would otherwise delete the folder when the constructor ends; the destructor
    // removes it instead.
    dir.setAutoRemove(false);
    path_ = dir.path();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path_ + QStringLiteral("/config")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(path_ + QStringLiteral("/state")));
    if (!settings.isEmpty()) {
        QDir().mkpath(path_ + QStringLiteral("/config/Kelvane"));
        writeAll(path_ + QStringLiteral("/config/Kelvane/Kelvane.conf"), settings);
    }
}

TestHome::~TestHome()
{
    // qgetenv() gives an empty value for an unset variable too, so one that was empty or unset
    // ends up unset.
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("XDG_STATE_HOME", oldState_);
    if (oldConfig_.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    if (oldState_.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    QDir(path_).removeRecursively();
}

QStringList TestHome::files() const
{
    QStringList names;
    // Hidden files are included, so a dot file left behind shows up; empty folders do not.
    QDirIterator it(path_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(path_).relativeFilePath(it.next()));
    names.sort();
    return names;
}

ModalWatcher::ModalWatcher(Step inspect, Step finish)
    : inspect_(std::move(inspect)), finish_(std::move(finish))
{
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
    timer_.start();
}

ModalWatcher::~ModalWatcher() = default;

void ModalWatcher::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A window can already be modal before it is on screen; the next tick, 10 ms later, looks
    // again.
    if (!modal || !modal->isVisible())
        return;
    // Stopped before the callbacks, because they may process events and would otherwise enter
    // poll() again. It is not restarted, so one watcher deals with one window and seen() is 0 or
    // 1.
    timer_.stop();
    ++seen_;
    if (inspect_)
        inspect_(modal);
    if (finish_)
        finish_(modal);
    else
        modal->close();
}

} // namespace kelvane::test
