// The program's command line: what it makes of its arguments, --help and --version without a
// display, and the file it names opened as Open opens one.

#include "CommandLine.h"
#include "Form1.h"
#include "ScriptedToolkit.h"
#include "TextEditor.h"
#include "WindowFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

// Lets the data tables hold optional values, so that a row can say "no file" or "no exit code"
// without a special value that could be mistaken for a real one.
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The defaults stand for a run that gave no result. No row expects an exit code of -1, so such a
// run fails the test at its first comparison.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `program` (a path under the build folder) run with no display and no platform named, as from
// a text console or over ssh without X forwarding.
Run runWithoutADisplay(const char* program, const QStringList& arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit these from the test's own environment, where a platform
    // may well be named so that the windows of the other tests can open.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(KELVANE_BINARY_DIR) + QLatin1Char('/') +
                    QString::fromLatin1(program),
                arguments);
    // Covers a program that does not start, one that crashes and one that hangs for a minute. In
    // the last case the destructor of QProcess kills the child on return.
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit)
        return {};
    return {child.exitCode(), child.readAllStandardOutput(), child.readAllStandardError()};
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheArguments_data();
    void readsTheArguments();
    void printsWithoutADisplay_data();
    void printsWithoutADisplay();
    void usageErrorIsReportedWithoutADisplay_data();
    void usageErrorIsReportedWithoutADisplay();
    void bothProgramsPrintTheSameVersion_data();
    void bothProgramsPrintTheSameVersion();
    void opensTheNamedFile_data();
    void opensTheNamedFile();
};

void CommandLineTest::readsTheArguments_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<std::optional<int>>("exitCode");
    using Args = QList<QByteArray>;
    // Two kinds of nothing: none means there is no file to open, goesOn means the program does not
    // exit but continues to its window. A row with an exit code names no file.
    const std::optional<QByteArray> none;
    const std::optional<int> goesOn;
    QTest::newRow("nothing") << Args{} << none << goesOn;
    QTest::newRow("one file") << Args{"a.txt"} << std::optional<QByteArray>("a.txt") << goesOn;
    // File names are kept as bytes, so a name that no text encoding accepts must come through
    // unchanged.
    QTest::newRow("bytes that are not UTF-8")
        << Args{"\xff\xfe.txt"} << std::optional<QByteArray>("\xff\xfe.txt") << goesOn;
    QTest::newRow("a lone dash is a file") << Args{"-"} << std::optional<QByteArray>("-") << goesOn;
    QTest::newRow("a dash name after --")
        << Args{"--", "-v"} << std::optional<QByteArray>("-v") << goesOn;
    QTest::newRow("two files") << Args{"a.txt", "b.txt"} << none << std::optional<int>(2);
    QTest::newRow("unknown option") << Args{"--bogus"} << none << std::optional<int>(2);
    // The file after --help is not reported back: the program prints and exits with 0.
    QTest::newRow("help") << Args{"--help", "a.txt"} << none << std::optional<int>(0);
    QTest::newRow("version") << Args{"-v"} << none << std::optional<int>(0);
}

void CommandLineTest::readsTheArguments()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(std::optional<int>, exitCode);
    // The parser gets its arguments as main() does, with the program's name in front, so the row's
    // own arguments start at index 1.
    arguments.prepend("kelvane");
    std::vector<char*> argv;
    // By reference, because argv keeps pointers into these arrays. A copy would be gone after each
    // turn, and the list must stay untouched until the parser has returned.
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    const CommandLine line = parseCommandLine(int(argv.size()), argv.data());
    QCOMPARE(line.file, file);
    QCOMPARE(line.exitCode, exitCode);
}

void CommandLineTest::printsWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output");
    // Anchored at the start alone, so the list of options below the usage line can change freely.
    // The version pattern is anchored at both ends and allows one line, whatever the number.
    QTest::newRow("--help") << QStringLiteral("--help")
                            << QStringLiteral("^Usage: kelvane \\[options\\] \\[FILE\\]\\n");
    QTest::newRow("--version") << QStringLiteral("--version")
                               << QStringLiteral("^kelvane \\S+\\n$");
}

void CommandLineTest::printsWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, output);
    const Run run = runWithoutADisplay("app/kelvane", {option});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QString::fromLocal8Bit(run.out).contains(QRegularExpression(output)));
    // Nothing on the error stream also means that the toolkit did not complain about the missing
    // display.
    QCOMPARE(run.err, QByteArray());
}

void CommandLineTest::usageErrorIsReportedWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")}
                                    << QStringLiteral("kelvane: Unknown option '--bogus'.\n");
    QTest::newRow("an unknown single-dash word is named whole")
        << QStringList{QStringLiteral("-x.txt")}
        << QStringLiteral("kelvane: Unknown option '-x.txt'.\n");
    QTest::newRow("two files") << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}
                               << QStringLiteral("kelvane: only one file can be opened\n");
    // The toolkit option and its value are passed over, so the message must name -x and neither
    // -style nor fusion.
    QTest::newRow("unknown option after a toolkit option")
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-x")}
        << QStringLiteral("kelvane: Unknown option '-x'.\n");
    QTest::newRow("a toolkit option's value is not a second file")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("none"), QStringLiteral("a.txt"),
                       QStringLiteral("b.txt")}
        << QStringLiteral("kelvane: only one file can be opened\n");
}

void CommandLineTest::usageErrorIsReportedWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = runWithoutADisplay("app/kelvane", arguments);
    QCOMPARE(run.exitCode, 2);
    // The message belongs on the error stream, and standard output stays empty, so a script that
    // reads it gets no stray text.
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromLocal8Bit(run.err), message);
}

void CommandLineTest::bothProgramsPrintTheSameVersion_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("output");
    // The number is written out in both rows and again in the window title expected by
    // opensTheNamedFile, so a new version has to be entered in each of these places.
    QTest::newRow("kelvane") << QByteArray("app/kelvane") << QByteArray("kelvane 1.04\n");
    QTest::newRow("kelvane-cli") << QByteArray("cli/kelvane-cli")
                                 << QByteArray("kelvane-cli 1.04 (Kelvane 1.04)\n");
}

void CommandLineTest::bothProgramsPrintTheSameVersion()
{
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, output);
    const Run run = runWithoutADisplay(program.constData(), {QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, output);
}

void CommandLineTest::opensTheNamedFile_data()
{
    // The folder does not exist yet when the table is built, so the test puts its path in place of
    // %d, in the name and in the message.
    QTest::addColumn<QByteArray>("name"); // %d: the temporary folder
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message");
    QTest::newRow("full path") << QByteArray("%d/a.txt") << true << QString();
    QTest::newRow("relative to the current folder") << QByteArray("a.txt") << true << QString();
    QTest::newRow("missing") << QByteArray("%d/none.txt") << false
                             << QStringLiteral("The file %d/none.txt could not be "
                                               "read:\r\nNo such file or directory");
    QTest::newRow("a folder") << QByteArray("%d") << false
                              << QStringLiteral("The file %d could not be read:\r\nIs a directory");
    // The byte ff has no place in UTF-8, so the message shows the replacement character U+FFFD
    // instead.
    QTest::newRow("name not UTF-8")
        << QByteArray("%d/\xff.txt") << false
        << QStringLiteral("The file %d/\ufffd.txt could not be read:\r\nIts name is not valid "
                          "UTF-8.");
}

void CommandLineTest::opensTheNamedFile()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, opened);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // With symbolic links resolved, the folder is spelled as the current folder will be. Otherwise
    // the path made from a relative name could differ from the one expected.
    const QString folder = QDir(dir.path()).canonicalPath();
    writeAll(folder + QStringLiteral("/a.txt"), awkwardBytes());
    const QByteArray odd = QFile::encodeName(folder) + "/\xff.txt";
    // Created through the system call because a QString cannot carry the byte ff. The file has to
    // exist, so that the row fails for its name and not because nothing is there.
    const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);

    ScriptedToolkit toolkit;
    // An answer is prepared just for the rows that expect a message.
    if (!opened)
        toolkit.answer(Toolkit::Button::Ok);
    Form1 form;
    openFromCommandLine(form, name.replace("%d", QFile::encodeName(folder)));
    // Restored after the opening, which needs the folder for the relative name, but before the
    // comparisons: a failed QCOMPARE returns at once and would leave later tests in a folder that
    // is then deleted.
    QDir::setCurrent(previous);
    ::unlink(odd.constData());

    QCOMPARE(toolkit.messageTexts(),
             message.isEmpty() ? QStringList()
                               : QStringList{message.replace(QStringLiteral("%d"), folder)});
    // Both rows that open a file expect the full path, so a relative name must have been
    // completed. After a failure the window stays untitled, empty and unchanged.
    QCOMPARE(form.docPath, opened ? folder + QStringLiteral("/a.txt") : Form1::untitled);
    QCOMPARE(form.windowTitle(),
             opened ? QStringLiteral("a.txt - Kelvane 1.04") : Form1::untitledCaption());
    QCOMPARE(QByteArray::fromStdString(form.Text1->text()), opened ? awkwardBytes() : QByteArray());
    QCOMPARE(form.docChanged, false);
}

QTEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
