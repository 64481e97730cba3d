// The window's file commands against faults of the file system: a save into a missing folder,
// onto a full disk, over a folder; an open of a file that vanished after the dialog, of a
// folder, of special files that cannot be read; a save stopped in the middle by a signal.
// Each time the document, its state and the files on disk stay as they were, and the message
// gives the system's reason.

#include "FileCommands.h"
#include "FileReader.h"
#include "Files.h"
#include "Form1.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

const QByteArray savedText = "the text on disk\r\n";
const std::string editedText = "the edited text, not yet saved\r\n";

// What a failed command must leave as it was.
struct WindowState {
    explicit WindowState(Form1& form)
        : text(form.Text1->text()), changed(form.docChanged), path(form.docPath),
          caption(form.windowTitle()), saveEnabled(form.saveFile->isEnabled())
    {
    }
    std::string text;
    bool changed;
    QString path;
    QString caption;
    bool saveEnabled;
};

#define COMPARE_STATE(form, before)                                                                \
    do {                                                                                           \
        const WindowState after(form);                                                             \
        QCOMPARE(after.text, (before).text);                                                       \
        QCOMPARE(after.changed, (before).changed);                                                 \
        QCOMPARE(after.path, (before).path);                                                       \
        QCOMPARE(after.caption, (before).caption);                                                 \
        QCOMPARE(after.saveEnabled, (before).saveEnabled);                                         \
    } while (0)

// A window with docs/a.txt open and edited.
class Session {
public:
    Session()
    {
        QDir(dir.path()).mkdir(QStringLiteral("docs"));
        writeAll(a(), savedText);
        toolkit.chooseFile(a());
        form.fileCommands().openFile_Click();
        form.Text1->setText(editedText);
        toolkit.clear();
    }
    QString a() const { return dir.filePath(QStringLiteral("docs/a.txt")); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    Form1 form;
};

enum Target { MissingFolder, FullDevice, Folder, Vanished, Socket, Fifo, ProcMem, SmallDisk, Huge };

// Makes the thing at `path` that the row is about; false when the system does not allow it.
bool make(Target target, const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    switch (target) {
    case FullDevice:
        return ::mknod(p.constData(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
    case Folder:
        if (!QDir().mkpath(path))
            return false;
        writeAll(path + QStringLiteral("/inside.txt"), savedText);
        return true;
    case Vanished:
        writeAll(path, savedText);
        return true;
    case SmallDisk: {
        // A tmpfs of 64 KB over the file's folder (unmounted by the test).
        const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
        return ::geteuid() == 0 && QDir().mkpath(QFileInfo(path).path()) &&
               ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    case Huge: {
        // Sparse, and larger than the memory the process can take.
        const std::uint64_t size =
            std::max<std::uint64_t>(std::uint64_t(40) << 30, memoryForDocument() + (1ull << 30));
        writeAll(path, {});
        return ::truncate(p.constData(), off_t(size)) == 0;
    }
    case Fifo:
        return ::mkfifo(p.constData(), 0666) == 0;
    case Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(p.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, p.constData(), std::size_t(p.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    default:
        return true;
    }
}

// What the row's path is on disk, to compare before and after.
QString describe(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("character device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("socket");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("named pipe");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder of ") +
               QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(u',');
    return QStringLiteral("file of ") + QString::number(st.st_size) + QStringLiteral(" bytes");
}

// Whether process `pid` holds open a non-empty regular file, other than `file`, on the same
// file system: the new content on its way (the temporary file may have no name at all).
bool writingBesides(qint64 pid, const QString& file)
{
    struct stat old {};
    if (::stat(QFile::encodeName(file).constData(), &old) != 0)
        return false;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd :
         QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st {};
        if (::stat(QFile::encodeName(fds + u'/' + fd).constData(), &st) == 0 &&
            S_ISREG(st.st_mode) && st.st_dev == old.st_dev && st.st_ino != old.st_ino &&
            st.st_size > 0)
            return true;
    }
    return false;
}

// letter.txt of 300 KB in a folder of its own, and with `linked` a second hard link to it,
// link.txt, so that a save writes it in place.
struct OldFile {
    explicit OldFile(bool withLink)
        : file(dir.filePath(QStringLiteral("letter.txt"))),
          link(dir.filePath(QStringLiteral("link.txt"))),
          old(QByteArray(300000, 'o') + "\r\nthe old file\r\n")
    {
        writeAll(file, old);
        linked = withLink && ::link(QFile::encodeName(file).constData(),
                                    QFile::encodeName(link).constData()) == 0;
    }
    QTemporaryDir dir;
    QString file;
    QString link;
    QByteArray old;
    bool linked = false;
};

} // namespace

class WindowFaultsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveAs_data();
    void saveAs();
    void open_data();
    void open();
    void interruptedSave_data();
    void interruptedSave();
    void saveKeepsWhatTheFileWas();
    void openOfAGrowingFileEnds();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void staleTemporaryOfAKilledSaveIsRemoved();
    void saveEndedBySignal_data();
    void saveEndedBySignal();
    void halfSavedFile_data();
    void halfSavedFile();
};

void WindowFaultsTest::saveAs_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("into a missing folder") << int(MissingFolder) << QStringLiteral("nowhere/b.txt")
                                           << QStringLiteral("No such file or directory");
    QTest::newRow("onto a full file system") << int(SmallDisk) << QStringLiteral("small/b.txt")
                                             << QStringLiteral("No space left on device");
    QTest::newRow("onto a full disk")
        << int(FullDevice) << QStringLiteral("full") << QStringLiteral("No space left on device");
    QTest::newRow("over a folder")
        << int(Folder) << QStringLiteral("folder") << QStringLiteral("directory");
    QTest::newRow("onto a named pipe")
        << int(Fifo) << QStringLiteral("pipe") << QStringLiteral("not a regular file");
}

void WindowFaultsTest::saveAs()
{
    QFETCH(int, target);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Session s;
    const QString path = s.path(name);
    if (!make(Target(target), path))
        QSKIP("this system does not let the test make it");
    struct Unmount {
        QByteArray folder;
        ~Unmount()
        {
            if (!folder.isEmpty())
                ::umount2(folder.constData(), MNT_DETACH);
        }
    } unmount{target == SmallDisk ? QFile::encodeName(QFileInfo(path).path()) : QByteArray()};
    if (target == SmallDisk)
        s.form.Text1->setText(std::string(200000, 'x'));
    const QString onDisk = describe(path);
    const WindowState before(s.form);
    s.toolkit.chooseFile(path).answer(Toolkit::Button::Ok);

    const bool saved = s.form.fileCommands().saveas_Click();

    QCOMPARE(describe(path), onDisk);
    QCOMPARE(saved, false);
    QCOMPARE(s.toolkit.messageTexts().size(), 1);
    const QString message = s.toolkit.messageTexts().first();
    QVERIFY2(message.startsWith(QStringLiteral("The file %1 could not be saved:\r\n").arg(path)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    COMPARE_STATE(s.form, before);
    QCOMPARE(readAll(s.a()), savedText);
}

void WindowFaultsTest::open_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("vanished after the dialog")
        << int(Vanished) << QStringLiteral("b.txt") << QStringLiteral("No such file or directory");
    QTest::newRow("a folder") << int(Folder) << QStringLiteral("folder")
                              << QStringLiteral("directory");
    QTest::newRow("a socket") << int(Socket) << QStringLiteral("sock")
                              << QStringLiteral("not a regular file");
    // Regression: opening a pipe that nobody writes to used to block the window for good.
    QTest::newRow("a named pipe") << int(Fifo) << QStringLiteral("pipe")
                                  << QStringLiteral("not a regular file");
    QTest::newRow("a device that never ends")
        << int(FullDevice) << QStringLiteral("full") << QStringLiteral("not a regular file");
    QTest::newRow("larger than memory") << int(Huge) << QStringLiteral("huge.txt")
                                        << QStringLiteral("There is not enough memory for this.");
    QTest::newRow("a file whose reading fails")
        << int(ProcMem) << QStringLiteral("/proc/self/mem") << QStringLiteral("Input/output error");
}

void WindowFaultsTest::open()
{
    QFETCH(int, target);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Session s;
    const QString path = name.startsWith(u'/') ? name : s.path(name);
    if (!make(Target(target), path))
        QSKIP("this system does not let the test make it");
    const WindowState before(s.form);
    s.toolkit.answer(Toolkit::Button::No).chooseFile(path).answer(Toolkit::Button::Ok);
    if (target == Vanished) {
        s.toolkit.onRequest = [&](const ScriptedToolkit::Request& r) {
            if (r.kind == ScriptedToolkit::Kind::OpenFile)
                QFile::remove(path);
        };
    }

    s.form.openFile->trigger();

    const QStringList messages = s.toolkit.messageTexts();
    QCOMPARE(messages.size(), 2); // the save-changes prompt, then the failure
    QVERIFY2(messages[1].startsWith(QStringLiteral("The file %1 could not be read:\r\n").arg(path)),
             qPrintable(messages[1]));
    QVERIFY2(messages[1].contains(reason), qPrintable(messages[1]));
    COMPARE_STATE(s.form, before);
    QCOMPARE(readAll(s.a()), savedText);
}

void WindowFaultsTest::interruptedSave_data()
{
    QTest::addColumn<qint64>("limit"); // 0: killed with SIGKILL while the file grows
    QTest::addColumn<int>("signal");
    QTest::newRow("killed while writing") << qint64(0) << int(SIGKILL);
    QTest::newRow("file size limit reached") << qint64(1 << 20) << int(SIGXFSZ);
}

// Save in another process, stopped before it could finish: the old file stays whole.
void WindowFaultsTest::interruptedSave()
{
    QFETCH(qint64, limit);
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("letter.txt"));
    const QByteArray old = QByteArray(300000, 'o') + "\r\nthe old file\r\n";
    writeAll(file, old);

    QProcess helper;
    QStringList args{file, QString::number(qint64(128) << 20)};
    if (limit > 0)
        args << QString::number(limit);
    helper.start(QStringLiteral(KELVANE_SAVE_HELPER), args);
    QVERIFY(helper.waitForStarted());
    QVERIFY2(helper.waitForReadyRead(60000), helper.readAllStandardError().constData());
    QCOMPARE(helper.readLine().trimmed(), QByteArray("saving"));
    if (limit == 0) {
        // Kill as soon as the new content has begun to reach the disk beside the old file.
        const qint64 pid = helper.processId();
        bool growing = false;
        while (!growing && !helper.waitForFinished(1))
            growing = writingBesides(pid, file);
        if (!growing)
            QSKIP("the save ended before the test could stop it");
        ::kill(pid_t(pid), SIGKILL);
    }
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    QCOMPARE(helper.exitCode(), signal);
    QCOMPARE(readAll(file), old);
}

// Regression: Save replaced the file with a new one, which lost its group, extended attributes
// and set-id bits and left its other hard link with the old text.
void WindowFaultsTest::saveKeepsWhatTheFileWas()
{
    if (::geteuid() != 0)
        QSKIP("changing groups needs root");
    Session s;
    const QByteArray a = QFile::encodeName(s.a());
    const QByteArray link = QFile::encodeName(s.path(QStringLiteral("docs/link.txt")));
    QCOMPARE(::chown(a.constData(), 0, 65534), 0);
    QCOMPARE(::chmod(a.constData(), 02640), 0);
    const bool attributes = ::setxattr(a.constData(), "user.origin", "scanner", 7, 0) == 0;

    for (const bool linked : {false, true}) {
        if (linked)
            QCOMPARE(::link(a.constData(), link.constData()), 0);
        QVERIFY(s.form.fileCommands().saveFile_Click());
        struct stat st {};
        QCOMPARE(::stat(a.constData(), &st), 0);
        QCOMPARE(st.st_gid, gid_t(65534));
        QCOMPARE(st.st_mode & 07777, mode_t(02640));
        QCOMPARE(readAll(s.a()), QByteArray::fromStdString(editedText));
        if (attributes) {
            char value[16] = {};
            QCOMPARE(::getxattr(a.constData(), "user.origin", value, sizeof value), ssize_t(7));
            QCOMPARE(QByteArray(value), QByteArray("scanner"));
        }
        if (linked)
            QCOMPARE(readAll(QFile::decodeName(link)), QByteArray::fromStdString(editedText));
    }
    QCOMPARE(QDir(s.path(QStringLiteral("docs"))).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("a.txt"), QStringLiteral("link.txt")}));
    QVERIFY(s.toolkit.messageTexts().isEmpty());
}

// Regression: Open of a file that another program keeps appending to never ended.
void WindowFaultsTest::openOfAGrowingFileEnds()
{
    Session s;
    const QString log = s.path(QStringLiteral("log.txt"));
    // Large enough that the read takes a while, so the writer appends while it runs.
    writeAll(log, QByteArray(64 << 20, 'a'));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND);
        // Bounded, so a read that never ends fails the test instead of filling the disk.
        const std::string more(1 << 16, 'b');
        for (std::size_t written = 0; !stop && written < (std::size_t(1) << 30);
             written += more.size())
            if (::write(fd, more.data(), more.size()) < 0)
                break;
        ::close(fd);
    });
    while (QFileInfo(log).size() == (64 << 20))
        std::this_thread::yield();
    s.toolkit.answer(Toolkit::Button::No).chooseFile(log);

    s.form.openFile->trigger();
    stop = true;
    writer.join();

    QCOMPARE(s.form.docPath, log);
    QVERIFY(s.form.Text1->size() >= std::size_t(64 << 20));
    QVERIFY(s.form.Text1->textView().substr(0, 64 << 20) == std::string(64 << 20, 'a'));
    const QString notice = s.form.statusBar()->currentMessage();
    QVERIFY2(notice.contains(QStringLiteral("grew while it was opened")), qPrintable(notice));
}

void WindowFaultsTest::namesThatAreNotUtf8_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("open") << true;
    QTest::newRow("save as") << false;
}

// Regression: with caf\xe9.txt and caf\xef\xbf\xbd.txt side by side, the window showed both
// as "caf\ufffd.txt" and Open of the first opened the second.
void WindowFaultsTest::namesThatAreNotUtf8()
{
    QFETCH(bool, open);
    Session s;
    const QByteArray folder = QFile::encodeName(s.path(QStringLiteral("docs")));
    const QByteArray latin = folder + "/caf\xe9.txt";
    const QByteArray shown = folder + "/caf\xef\xbf\xbd.txt";
    for (const QByteArray& name : {latin, shown}) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, name.constData(), size_t(name.size())), ssize_t(name.size()));
        ::close(fd);
    }
    struct Remove { // QTemporaryDir cannot remove names that are not UTF-8
        QByteArrayList names;
        ~Remove()
        {
            for (const QByteArray& name : names)
                ::unlink(name.constData());
        }
    } remove{{latin, shown}};
    const QString chosen = QFile::decodeName(latin);
    QCOMPARE(chosen, QFile::decodeName(shown)); // the window cannot tell them apart
    const WindowState before(s.form);
    if (open) {
        s.toolkit.answer(Toolkit::Button::No).chooseFile(chosen).answer(Toolkit::Button::Ok);
        s.form.openFile->trigger();
    } else {
        s.toolkit.chooseFile(chosen).answer(Toolkit::Button::Ok);
        QCOMPARE(s.form.fileCommands().saveas_Click(), false);
    }

    const QStringList messages = s.toolkit.messageTexts();
    QVERIFY(!messages.isEmpty());
    QVERIFY2(messages.last().contains(QStringLiteral("not written in UTF-8")),
             qPrintable(messages.last()));
    COMPARE_STATE(s.form, before);
    for (const QByteArray& name : {latin, shown}) {
        const int fd = ::open(name.constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        QCOMPARE(QByteArray(buffer, int(n)), name);
    }
}

// Where the file system has no unnamed temporary files, a save killed with SIGKILL leaves its
// named temporary, mode 0600; the next save in that folder removes it.
void WindowFaultsTest::staleTemporaryOfAKilledSaveIsRemoved()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("letter.txt"));
    const QByteArray old = "the old file\r\n";
    writeAll(file, old);
    QProcess helper;
    helper.start(QStringLiteral(KELVANE_NO_UNNAMED),
                 {QStringLiteral(KELVANE_SAVE_HELPER), file, QString::number(qint64(128) << 20)});
    QVERIFY(helper.waitForStarted());
    QVERIFY2(helper.waitForReadyRead(60000), helper.readAllStandardError().constData());
    QCOMPARE(helper.readLine().trimmed(), QByteArray("saving"));
    // Whatever the save puts beside the file, under any name.
    const auto temporaries = [&] {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("letter.txt"));
        names.removeAll(QStringLiteral("other.txt"));
        return names;
    };
    bool growing = false;
    while (!growing && !helper.waitForFinished(1))
        growing = !temporaries().isEmpty() &&
                  QFileInfo(dir.filePath(temporaries().constFirst())).size() > 0;
    if (!growing)
        QSKIP("the save ended before the test could stop it");
    ::kill(pid_t(helper.processId()), SIGKILL);
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(readAll(file), old);
    const QStringList left = temporaries();
    QCOMPARE(left.size(), 1);
    QCOMPARE(QFileInfo(dir.filePath(left.first())).permissions(),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);

    ScriptedToolkit toolkit;
    Form1 form;
    form.Text1->setText("another letter");
    toolkit.chooseFile(dir.filePath(QStringLiteral("other.txt")));
    QVERIFY(form.fileCommands().saveas_Click());
    QCOMPARE(temporaries(), QStringList());
}

void WindowFaultsTest::saveEndedBySignal_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<int>("signal");
    QTest::newRow("named temporary, SIGTERM") << false << int(SIGTERM);
    QTest::newRow("named temporary, SIGINT") << false << int(SIGINT);
    QTest::newRow("in place (two links), SIGTERM") << true << int(SIGTERM);
    QTest::newRow("in place (two links), SIGHUP") << true << int(SIGHUP);
}

// A save ended by a signal in the middle, where the file system has no unnamed temporaries:
// no temporary is left, and a file written in place gets its old content back.
void WindowFaultsTest::saveEndedBySignal()
{
    QFETCH(bool, inPlace);
    QFETCH(int, signal);
    const OldFile f(inPlace);
    QVERIFY(!inPlace || f.linked);
    const QString &file = f.file, &link = f.link;
    const QByteArray& old = f.old;
    const QTemporaryDir& dir = f.dir;
    const auto others = [&] {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("letter.txt"));
        names.removeAll(QStringLiteral("link.txt"));
        return names;
    };
    QProcess helper;
    helper.start(QStringLiteral(KELVANE_NO_UNNAMED),
                 {QStringLiteral(KELVANE_SAVE_HELPER), file, QString::number(qint64(128) << 20)});
    QVERIFY(helper.waitForStarted());
    QVERIFY2(helper.waitForReadyRead(60000), helper.readAllStandardError().constData());
    QCOMPARE(helper.readLine().trimmed(), QByteArray("saving"));
    // Until the save is under way: its backup made, or its temporary growing.
    bool writing = false;
    while (!writing && !helper.waitForFinished(1)) {
        if (inPlace) {
            // The backup of the old content is whole: the writing over the file follows.
            const QStringList names = others();
            writing = !names.isEmpty() &&
                      QFileInfo(dir.filePath(names.first())).size() == qint64(old.size());
            if (writing)
                ::usleep(2000);
        } else {
            const QStringList names = others();
            writing = !names.isEmpty() && QFileInfo(dir.filePath(names.first())).size() > 0;
        }
    }
    if (!writing)
        QSKIP("the save ended before the test could stop it");
    ::kill(pid_t(helper.processId()), signal);
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    QCOMPARE(helper.exitCode(), signal);
    QCOMPARE(readAll(file), old);
    if (inPlace)
        QCOMPARE(readAll(link), old);
    QCOMPARE(others(), QStringList());
}

void WindowFaultsTest::halfSavedFile_data()
{
    QTest::addColumn<QString>("command"); // "open", or "saveas" onto the file
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("putBack"); // the file has its old content again
    QTest::addColumn<bool>("copyStays");
    QTest::newRow("Open, Yes: the old content back")
        << "open" << int(Toolkit::Button::Yes) << true << false;
    QTest::newRow("Open, No: the file as it is, the copy gone")
        << "open" << int(Toolkit::Button::No) << false << false;
    QTest::newRow("Open, Cancel: nothing opened, both kept")
        << "open" << int(Toolkit::Button::Cancel) << false << true;
    QTest::newRow("Save As onto it, Yes: saved, the copy gone")
        << "saveas" << int(Toolkit::Button::Yes) << false << false;
    QTest::newRow("Save As onto it, No: nothing written, both kept")
        << "saveas" << int(Toolkit::Button::No) << false << true;
}

// Regression: a save in place killed with SIGKILL after its first piece left the file half new,
// half old, and its backup beside it for ever; opening the file later said nothing, and a later
// save of it left the backup too. Opening or saving over such a file now says so, and offers to
// put the old content back; the copy goes once the user chose.
void WindowFaultsTest::halfSavedFile()
{
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, putBack);
    QFETCH(bool, copyStays);
    const OldFile f(true); // a second link: written in place
    QVERIFY(f.linked);
    const QString &file = f.file, &link = f.link;
    const QByteArray& old = f.old;
    const QTemporaryDir& dir = f.dir;
    QProcess helper;
    helper.start(QStringLiteral(KELVANE_SAVE_HELPER), {file, QString::number(qint64(128) << 20)});
    QVERIFY(helper.waitForStarted());
    QVERIFY2(helper.waitForReadyRead(60000), helper.readAllStandardError().constData());
    QCOMPARE(helper.readLine().trimmed(), QByteArray("saving"));
    // Killed once the new content has begun to reach the file itself (its first bytes only are
    // read, so that the test keeps up with the save).
    const auto start = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
    };
    bool overwritten = false;
    while (!overwritten && !helper.waitForFinished(0))
        overwritten = start() == "NNNN";
    if (!overwritten)
        QSKIP("the save ended before the test could stop it");
    ::kill(pid_t(helper.processId()), SIGKILL);
    QVERIFY(helper.waitForFinished(60000));
    const QByteArray half = readAll(file);
    QVERIFY(half != old);
    const auto copies = [&] {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("letter.txt"));
        names.removeAll(QStringLiteral("link.txt"));
        return names;
    };
    QCOMPARE(copies().size(), 1);
    const QString copy = dir.filePath(copies().first());

    ScriptedToolkit toolkit;
    Form1 form;
    toolkit.chooseFile(file).answer(Toolkit::Button(answer));
    if (command == QStringLiteral("open")) {
        form.openFile->trigger();
    } else {
        form.Text1->setText("a new letter");
        form.saveas->trigger();
    }

    const QStringList messages = toolkit.messageTexts();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("The last save of %1 did not finish").arg(file)),
             qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(copy), qPrintable(messages[0]));
    QCOMPARE(toolkit.pendingAnswers(), 0);
    QCOMPARE(copies().isEmpty(), !copyStays);
    const bool opened = command == QStringLiteral("open") && answer != int(Toolkit::Button::Cancel);
    const bool saved = command == QStringLiteral("saveas") && answer == int(Toolkit::Button::Yes);
    const QByteArray onDisk = saved ? QByteArray("a new letter") : putBack ? old : half;
    QVERIFY(readAll(file) == onDisk);
    QVERIFY(readAll(link) == onDisk);
    QCOMPARE(form.docPath, opened || saved ? file : Form1::untitled);
    if (opened)
        QVERIFY(form.Text1->text() == onDisk.toStdString());
}

QTEST_MAIN(WindowFaultsTest)
#include "WindowFaultsTest.moc"
