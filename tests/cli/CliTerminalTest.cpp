// kelvane-cli asking for the password on a terminal: a pseudo-terminal stands in for the user's,
// so the test can type, press Ctrl+D, stop the program as Ctrl+Z does and resume it, and read
// back what the terminal showed and whether it echoes.
#include "CliRunner.h"
#include "ProcessRunner.h"

#include "Vornaldec.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How long the test waits for the program before it gives up: a guard against a hang, not a
// measure of speed.
constexpr int patienceMs = 30000;

// The program under a pseudo-terminal as a shell with job control starts it: the child of
// forkpty stands for the shell (the session leader) and starts the program in a process group
// of its own in the foreground, so Ctrl+Z can stop it (a group without such a parent in its
// session would be orphaned, and the system would ignore the stop). The stand-in shell reports
// on a pipe: the program's pid, 'S' whenever it stops, and 'E' with the exit code at its end.
class PtyChild {
public:
    PtyChild(const QStringList& arguments, const QString& configHome)
    {
        std::vector<QByteArray> args{QByteArray(kelvane::test::cliPath())};
        for (const QString& a : arguments)
            args.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("XDG_CONFIG_HOME", configHome.toLocal8Bit().constData(), 1);
        int report[2];
        if (::pipe(report) != 0)
            return;
        const pid_t shell = forkpty(&master_, nullptr, nullptr, nullptr);
        if (shell == 0) {
            ::close(report[0]);
            const pid_t program = ::fork();
            if (program == 0) {
                ::close(report[1]);
                ::setpgid(0, 0);
                ::signal(SIGTTOU, SIG_IGN);
                ::tcsetpgrp(STDIN_FILENO, ::getpid());
                ::signal(SIGTTOU, SIG_DFL);
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            ::setpgid(program, program);
            (void)!::write(report[1], &program, sizeof program);
            for (;;) {
                int status = 0;
                if (::waitpid(program, &status, WUNTRACED) != program)
                    ::_exit(1);
                if (WIFSTOPPED(status)) {
                    (void)!::write(report[1], "S", 1);
                    continue;
                }
                const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                (void)!::write(report[1], "E", 1);
                (void)!::write(report[1], &code, sizeof code);
                ::_exit(0);
            }
        }
        ::close(report[1]);
        report_ = report[0];
        shell_ = shell;
        if (shell > 0 && !readReport(&pid_, sizeof pid_))
            pid_ = -1;
    }
    ~PtyChild()
    {
        if (pid_ > 0 && !ended_)
            ::kill(pid_, SIGKILL);
        if (shell_ > 0)
            ::waitpid(shell_, nullptr, 0);
        if (master_ >= 0)
            ::close(master_);
        if (report_ >= 0)
            ::close(report_);
    }

    bool started() const { return pid_ > 0 && master_ >= 0; }
    pid_t pid() const { return pid_; }

    /// Reads what the terminal shows until it holds `text` `count` times in all.
    bool waitFor(const QByteArray& text, int count = 1)
    {
        while (shown_.count(text) < count)
            if (!readSome())
                return false;
        return true;
    }
    void type(const QByteArray& keys) { (void)!::write(master_, keys.constData(), keys.size()); }
    bool echoes() const
    {
        termios mode{};
        return tcgetattr(master_, &mode) == 0 && (mode.c_lflag & ECHO);
    }
    /// Waits until the program stops (true) or ends.
    bool waitStopped()
    {
        char event = 0;
        return readReport(&event, 1) && event == 'S';
    }
    /// The exit code, or -1 when it ended otherwise; collects what it left on the terminal.
    int exitCode()
    {
        char event = 0;
        int code = -1;
        if (!readReport(&event, 1) || event != 'E' || !readReport(&code, sizeof code))
            return -1;
        ended_ = true;
        while (readSome()) {
        }
        return code;
    }
    const QByteArray& shown() const { return shown_; }

private:
    bool readReport(void* data, std::size_t size)
    {
        pollfd p{report_, POLLIN, 0};
        return ::poll(&p, 1, patienceMs) > 0 &&
               ::read(report_, data, size) == static_cast<ssize_t>(size);
    }
    bool readSome()
    {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, patienceMs) <= 0)
            return false;
        char block[512];
        const ssize_t n = ::read(master_, block, sizeof block);
        if (n <= 0) // EIO once the child has closed the terminal
            return false;
        shown_.append(block, n);
        return true;
    }

    int master_ = -1;
    int report_ = -1;
    pid_t shell_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    QByteArray shown_;
};

} // namespace

class CliTerminal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ctrlDAtFirstPromptEndsTheRun_data();
    void ctrlDAtFirstPromptEndsTheRun();
    void echoStaysOffAfterStopAndResume();
    void encryptToTheTerminalEndsWithALineBreak_data();
    void encryptToTheTerminalEndsWithALineBreak();
    void signalAtThePromptLeavesNoBackup_data();
    void signalAtThePromptLeavesNoBackup();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void CliTerminal::initTestCase()
{
    QVERIFY(dir_.isValid());
    QVERIFY(writeFile(path(u"plain"_s), "Meet me at noon.\r\n"));
}

void CliTerminal::ctrlDAtFirstPromptEndsTheRun_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("encrypt") << u"encrypt"_s;
    QTest::newRow("decrypt") << u"decrypt"_s;
}

void CliTerminal::ctrlDAtFirstPromptEndsTheRun()
{
    QFETCH(QString, command);
    QStringList arguments{command};
    if (command == u"encrypt"_s)
        arguments << u"--key-size"_s << u"64"_s;
    arguments << u"-o"_s << path(command + u".out"_s) << path(u"plain"_s);
    PtyChild child(arguments, path(u"config"_s));
    QVERIFY(child.started());
    QVERIFY2(child.waitFor("Password: "), child.shown().constData());
    child.type("\x04");
    QCOMPARE(child.exitCode(), 2);
    QVERIFY2(!child.shown().contains("Repeat"), child.shown().constData());
    QVERIFY2(child.shown().contains("no password given"), child.shown().constData());
    QVERIFY(!QFile::exists(path(command + u".out"_s)));
}

// Ctrl+Z at the prompt gives the shell its echo back; after fg the prompt is shown again with
// echo off, and what is typed then is never shown (it was echoed in clear).
void CliTerminal::echoStaysOffAfterStopAndResume()
{
    PtyChild child(
        {u"encrypt"_s, u"--key-size"_s, u"64"_s, u"-o"_s, path(u"cipher"_s), path(u"plain"_s)},
        path(u"config"_s));
    QVERIFY(child.started());
    QVERIFY(child.waitFor("Password: "));
    QVERIFY(!child.echoes());
    ::kill(child.pid(), SIGTSTP);
    QVERIFY(child.waitStopped());
    QVERIFY(child.echoes());
    ::kill(child.pid(), SIGCONT);
    QVERIFY2(child.waitFor("Password: ", 2), child.shown().constData());
    QVERIFY(!child.echoes());
    child.type("Zebra 42\n");
    QVERIFY(child.waitFor("Repeat the password: "));
    QVERIFY(!child.echoes());
    child.type("Zebra 42\n");
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(!child.shown().contains("Zebra"), child.shown().constData());
    const std::string plain = kelvane::Vornaldec::decrypt_text(
        readFile(path(u"cipher"_s)).toStdString(), *kelvane::key_size_by_bits(64), "Zebra 42",
        "glumpVKR", false);
    QCOMPARE(QByteArray::fromStdString(plain), "Meet me at noon.\r\n"_ba);
}

void CliTerminal::encryptToTheTerminalEndsWithALineBreak_data()
{
    QTest::addColumn<bool>("toTerminal");
    QTest::newRow("standard output a terminal: a line break") << true;
    QTest::newRow("standard output a file: the digits alone") << false;
}

// The digits end with a line break on a terminal, so the shell's prompt does not stick to them;
// a file gets the cipher text alone.
void CliTerminal::encryptToTheTerminalEndsWithALineBreak()
{
    QFETCH(bool, toTerminal);
    QVERIFY(writeFile(path(u"pw"_s), "Zebra 42\n"));
    QStringList arguments{u"encrypt"_s, u"--key-size"_s, u"64"_s, u"--password-file"_s,
                          path(u"pw"_s)};
    if (!toTerminal)
        arguments << u"-o"_s << path(u"to-file"_s) << u"--force"_s;
    arguments << path(u"plain"_s);
    PtyChild child(arguments, path(u"config"_s));
    QVERIFY(child.started());
    QCOMPARE(child.exitCode(), 0);
    const QByteArray digits = toTerminal ? child.shown() : readFile(path(u"to-file"_s));
    const qsizetype length = 64 + 8 * 18;
    QCOMPARE(digits.size(), toTerminal ? length + 2 : length); // the terminal shows LF as CR LF
    if (toTerminal)
        QVERIFY(digits.endsWith("\r\n"));
    const std::string plain = kelvane::Vornaldec::decrypt_text(digits.left(length).toStdString(),
                                                               *kelvane::key_size_by_bits(64),
                                                               "Zebra 42", "glumpVKR", false);
    QCOMPARE(QByteArray::fromStdString(plain), "Meet me at noon.\r\n"_ba);
}

void CliTerminal::signalAtThePromptLeavesNoBackup_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP (the terminal closed)") << int(SIGHUP);
}

// Regression: a signal at the prompt ended the program without the handler that removes its
// temporary files, so the copy of the old content put aside for a file written in place (one
// with a second link) stayed beside it. The terminal gets its echo back as well.
void CliTerminal::signalAtThePromptLeavesNoBackup()
{
    QFETCH(int, signal);
    QTemporaryDir outDir;
    const QString out = outDir.filePath(u"out"_s);
    QVERIFY(writeFile(out, "the old content"));
    QCOMPARE(::link(QFile::encodeName(out).constData(),
                    QFile::encodeName(outDir.filePath(u"link"_s)).constData()),
             0);
    PtyChild child(
        {u"encrypt"_s, u"--key-size"_s, u"64"_s, u"-o"_s, out, u"--force"_s, path(u"plain"_s)},
        path(u"config"_s));
    QVERIFY(child.started());
    QVERIFY2(child.waitFor("Password: "), child.shown().constData());
    ::kill(child.pid(), signal);
    QCOMPARE(child.exitCode(), -1);
    QVERIFY(child.echoes());
    QCOMPARE(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"link"_s, u"out"_s}));
    QCOMPARE(readFile(out), "the old content"_ba);
}

QTEST_GUILESS_MAIN(CliTerminal)
#include "CliTerminalTest.moc"
