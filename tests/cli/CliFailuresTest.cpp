// kelvane-cli's failures: the exit code of each class, the message on standard error only, and
// that a failed run loses nothing: no partial output, an existing OUT untouched.
#include "CliRunner.h"
#include "ProcessRunner.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs kelvane-cli as a child process, mainly in ways that must fail, and compares exit code,
// standard output and a fragment of the error text. initTestCase() comes first: it writes the
// password files and makes the cipher texts that later data functions cut, alter and name in their
// rows. The expected codes are 2 for a usage error, 1 for a text that cannot be processed and 3
// for input or output trouble. The other tests look at what a failure leaves behind: an existing
// OUT, plain text decoded before the damage was met, and a pipe whose reader has gone.
class CliFailures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exitCodes_data();
    void exitCodes();
    void existingOutput_data();
    void existingOutput();
    void damagedTextWritesNothing_data();
    void damagedTextWritesNothing();
    void brokenPipe();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QStringList expand(QStringList arguments) const;
    QTemporaryDir dir_;
    // Handed to each run as its settings folder. Nothing here creates it, so the settings of the
    // account running the tests cannot change a result.
    QString config_;
    // "Hello, world!\r\n" encrypted at 64 bits, unpacked. It is also saved as the file "cipher",
    // for rows that name it as IN.
    QByteArray cipher_;
    // A long 256-bit text with one group of digits overwritten, far from its start.
    QByteArray damaged_;
};

void CliFailures::initTestCase()
{
    QVERIFY(dir_.isValid());
    config_ = path(u"config"_s);
    QVERIFY(writeFile(path(u"pw"_s), "right\n"));
    QVERIFY(writeFile(path(u"wrongpw"_s), "wrong\n"));
    const CliResult r =
        runCli({u"encrypt"_s, u"--key-size"_s, u"64"_s, u"--password-file"_s, path(u"pw"_s)},
               "Hello, world!\r\n", config_);
    QCOMPARE(r.exitCode, 0);
    cipher_ = r.out;
    QVERIFY(writeFile(path(u"cipher"_s), cipher_));

    const CliResult big =
        runCli({u"encrypt"_s, u"--key-size"_s, u"256"_s, u"--password-file"_s, path(u"pw"_s)},
               QByteArray(400000, 'x'), config_);
    QCOMPARE(big.exitCode, 0);
    damaged_ = big.out;
    // The header takes 256 digits and each byte of text 8, so 400000 bytes give 3200256 digits.
    // The damage is placed by this count: if the layout changes, the test must stop here and not
    // overwrite some other spot.
    QCOMPARE(damaged_.size(), 256 + 8 * 400000);
    // An odd group never comes from a right key.
    damaged_.replace(256 + 8 * 300000, 8, "99999999");
}

// "@name" stands for a file of the temporary folder, "@" for the folder itself.
QStringList CliFailures::expand(QStringList arguments) const
{
    // The list is a copy, so the row keeps its "@" names. Only a leading '@' counts; other
    // arguments, empty ones included, pass unchanged.
    for (QString& argument : arguments)
        if (argument.startsWith(u'@'))
            argument = path(argument.mid(1));
    return arguments;
}

void CliFailures::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    // A fragment that standard error must contain. Many rows share an exit code, so this is what
    // tells the intended failure from another one of the same class.
    QTest::addColumn<QByteArray>("saying");
    const QStringList pw{u"--password-file"_s, u"@pw"_s};
    // Names no password source, so that rows can add one, two or none.
    const QStringList enc64 = QStringList{u"encrypt"_s, u"--key-size"_s, u"64"_s};

    QTest::newRow("usage: unknown option")
        << (enc64 + pw + QStringList{u"--bogus"_s}) << QByteArray() << 2 << "bogus"_ba;
    QTest::newRow("usage: unknown key size")
        << QStringList{u"encrypt"_s, u"--key-size"_s, u"100"_s, u"--password-file"_s, u"@pw"_s}
        << QByteArray() << 2 << "'100'"_ba;
    QTest::newRow("usage: no command") << QStringList{} << QByteArray() << 2 << "command"_ba;
    QTest::newRow("usage: unknown command")
        << QStringList{u"frobnicate"_s} << QByteArray() << 2 << "frobnicate"_ba;
    QTest::newRow("usage: encrypt without a key size")
        << (QStringList{u"encrypt"_s} + pw) << QByteArray() << 2 << "--key-size"_ba;
    QTest::newRow("usage: two password sources")
        << (enc64 + pw + QStringList{u"--fallback"_s}) << QByteArray() << 2 << "only one"_ba;
    QTest::newRow("usage: packed and unpacked")
        << (QStringList{u"decrypt"_s, u"--packed"_s, u"--unpacked"_s} + pw) << QByteArray() << 2
        << "--unpacked"_ba;
    QTest::newRow("usage: unknown rule") << QStringList{u"scramble"_s, u"--rule"_s, u"sideways"_s}
                                         << QByteArray() << 2 << "sideways"_ba;
    QTest::newRow("usage: option of another command")
        << QStringList{u"pack"_s, u"--rule"_s, u"switch"_s} << QByteArray() << 2 << "rule"_ba;
    // Without a password source the tool would have to ask for the password. It must end with an
    // error and not wait, even though text is there on standard input.
    QTest::newRow("usage: no password source, no terminal")
        << enc64 << "text"_ba << 2 << "no terminal"_ba;

    QTest::newRow("i/o: missing input") << QStringList{u"pack"_s, u"@missing"_s} << QByteArray()
                                        << 3 << "No such file or directory"_ba;
    QTest::newRow("i/o: input is a folder")
        << QStringList{u"unpack"_s, u"@"_s} << QByteArray() << 3 << "Is a directory"_ba;
    QTest::newRow("i/o: output folder missing")
        << QStringList{u"pack"_s, u"-o"_s, u"@none/out"_s} << "12"_ba << 3 << "cannot create"_ba;
    QTest::newRow("i/o: missing password file")
        << (enc64 + QStringList{u"--password-file"_s, u"@missing"_s}) << "text"_ba << 3
        << "No such file or directory"_ba;

    // A null QString stands for an empty argument, which differs from one left out: plain "pack"
    // works from standard input to standard output. An empty OUT or IN, as an unset shell variable
    // gives, must be refused and not taken for that default.
    QTest::newRow("usage: empty OUT")
        << QStringList{u"pack"_s, u"-o"_s, QString()} << "12"_ba << 2 << "empty OUT"_ba;
    QTest::newRow("usage: empty IN")
        << QStringList{u"pack"_s, QString()} << "12"_ba << 2 << "IN is empty"_ba;
    // 128 is a valid size, so the refusal rests on the repetition and not on the value.
    QTest::newRow("usage: a key size given twice")
        << (enc64 + pw + QStringList{u"--key-size"_s, u"128"_s}) << "text"_ba << 2
        << "--key-size is given more than once"_ba;
    // The short and the long spelling count as one option, and the message uses the long name.
    QTest::newRow("usage: OUT given twice, short and long")
        << QStringList{u"pack"_s, u"-o"_s, u"@a"_s, u"--output"_s, u"@b"_s} << "12"_ba << 2
        << "--output is given more than once"_ba;
    QTest::newRow("usage: a flag given twice")
        << QStringList{u"pack"_s, u"--force"_s, u"--force"_s} << "12"_ba << 2
        << "--force is given more than once"_ba;
    // "@" becomes the temporary folder itself, which exists; --force allows replacing a file but
    // must not get past this check.
    QTest::newRow("usage: OUT is a folder, even with --force")
        << QStringList{u"pack"_s, u"--force"_s, u"-o"_s, u"@"_s} << "12"_ba << 2
        << "is a folder; name a file to write to"_ba;

    // Positions in messages count from 1: in "12a4" the letter has index 2 and is reported at
    // position 3.
    QTest::newRow("failed: pack of a non-digit")
        << QStringList{u"pack"_s} << "12a4"_ba << 1 << "position 3"_ba;
    const QStringList named64{u"decrypt"_s, u"--key-size"_s, u"64"_s, u"--unpacked"_s};
    QTest::newRow("failed: wrong password")
        << (named64 + QStringList{u"--password-file"_s, u"@wrongpw"_s, u"@cipher"_s})
        << QByteArray() << 1 << "does not match"_ba;
    // With no key size named the tool has to find one. Under a wrong password none fits, so the
    // message speaks of key sizes and not of a mismatch.
    QTest::newRow("failed: wrong password, detected")
        << QStringList{u"decrypt"_s, u"--password-file"_s, u"@wrongpw"_s, u"@cipher"_s}
        << QByteArray() << 1 << "no key size"_ba;
    // The file was made at 64 bits, unpacked. This row names the wrong size and the next one the
    // wrong packing; both messages must repeat the choice that was tried.
    QTest::newRow("failed: wrong key size")
        << QStringList{u"decrypt"_s,         u"--key-size"_s, u"128"_s,    u"--unpacked"_s,
                       u"--password-file"_s, u"@pw"_s,        u"@cipher"_s}
        << QByteArray() << 1 << "128 bit"_ba;
    QTest::newRow("failed: wrong packing")
        << QStringList{u"decrypt"_s,         u"--key-size"_s, u"64"_s,     u"--packed"_s,
                       u"--password-file"_s, u"@pw"_s,        u"@cipher"_s}
        << QByteArray() << 1 << "64 bit, packed"_ba;
    // Nothing is named here, so the message has to account for both readings: as digits the text
    // fails at its first character, as packed it fits no key size.
    QTest::newRow("failed: not an encrypted text")
        << (QStringList{u"decrypt"_s} + pw) << "Dear Sir,\r\n"_ba << 1
        << "not an encrypted text: position 1 holds 'D', where a digit must stand; read as "
           "packed, it decodes under no key size"_ba;
    QTest::newRow("failed: empty input, detected")
        << (QStringList{u"decrypt"_s} + pw) << QByteArray() << 1
        << "the input is not an encrypted text: it holds no digits"_ba;
    QTest::newRow("failed: empty input, named")
        << (named64 + pw) << QByteArray() << 1 << "not an encrypted text"_ba;
    QTest::newRow("failed: a letter, unpacked and detected size")
        << (QStringList{u"decrypt"_s, u"--unpacked"_s} + pw) << "12a4"_ba << 1
        << "not an encrypted text: position 3 holds 'a', where a digit must stand"_ba;
    // Where the tool's parallel decryption cuts the body into segments (65536 digits after the
    // header of 256 digits), a blank is refused at its own position like anywhere else.
    QTest::newRow("failed: a blank where two segments meet")
        << QStringList{u"decrypt"_s,    u"--key-size"_s,      u"256"_s,
                       u"--unpacked"_s, u"--password-file"_s, u"@pw"_s}
        << (damaged_.left(65792) + ' ' + damaged_.mid(65792)) << 1
        << "position 65793 holds a blank, where a digit must stand"_ba;
    // left(70) and mid(71) drop the digit at index 70 and the "x" takes its place. The length
    // stays right, so the letter at position 71 is the only thing wrong.
    QTest::newRow("failed: a letter, named")
        << (named64 + pw) << (cipher_.left(70) + "x" + cipher_.mid(71)) << 1
        << "not an encrypted text: position 71 holds 'x'"_ba;
    QTest::newRow("failed: text cut inside its header")
        << (named64 + pw) << cipher_.left(40) << 1 << "cannot decrypt"_ba;
}

void CliFailures::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, saying);
    const CliResult r = runCli(expand(arguments), input, config_);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("kelvane-cli: "), r.err.constData());
    QVERIFY2(r.err.contains(saying), r.err.constData());
    // Only the row whose OUT is a folder has this word in its fragment. --force cannot help there,
    // so the message must not suggest it.
    if (saying.contains("folder"))
        QVERIFY2(!r.err.contains("--force"), r.err.constData());
}

void CliFailures::existingOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("replaced");
    const QStringList decrypt{u"decrypt"_s, u"--key-size"_s, u"64"_s, u"--unpacked"_s,
                              u"@cipher"_s};
    QTest::newRow("kept without --force")
        << (decrypt + QStringList{u"--password-file"_s, u"@pw"_s}) << 2 << false;
    QTest::newRow("replaced with --force")
        << (decrypt + QStringList{u"--password-file"_s, u"@pw"_s, u"--force"_s}) << 0 << true;
    // --force permits the overwriting, but the wrong password has to be noticed before OUT is
    // touched, or the old content would be gone.
    QTest::newRow("kept when the decryption fails, even with --force")
        << (decrypt + QStringList{u"--password-file"_s, u"@wrongpw"_s, u"--force"_s}) << 1 << false;
}

void CliFailures::existingOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, replaced);
    // A folder for this row alone, so that its listing can be compared exactly.
    QTemporaryDir outDir;
    const QString out = outDir.filePath(u"out.txt"_s);
    QVERIFY(writeFile(out, "the old content"));
    const CliResult r = runCli(expand(arguments) + QStringList{u"-o"_s, out}, {}, config_);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(readFile(out), replaced ? "Hello, world!\r\n"_ba : "the old content"_ba);
    // A temporary file left beside OUT, hidden or not, would appear as a second entry.
    QCOMPARE(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.txt"_s});
}

void CliFailures::damagedTextWritesNothing_data()
{
    QTest::addColumn<QStringList>("choice");
    QTest::addColumn<bool>("toFile");
    const QStringList named{u"--key-size"_s, u"256"_s, u"--unpacked"_s};
    QTest::newRow("named choice, to a file") << named << true;
    QTest::newRow("named choice, to standard output") << named << false;
    QTest::newRow("detected choice, to a file") << QStringList{} << true;
    QTest::newRow("detected choice, to standard output") << QStringList{} << false;
}

// The damage sits megabytes into the text: chunks before it decode, and must still not appear.
void CliFailures::damagedTextWritesNothing()
{
    QFETCH(QStringList, choice);
    QFETCH(bool, toFile);
    QTemporaryDir outDir;
    QStringList arguments =
        QStringList{u"decrypt"_s} + choice + QStringList{u"--password-file"_s, path(u"pw"_s)};
    if (toFile)
        arguments << u"-o"_s << outDir.filePath(u"plain.txt"_s);
    const CliResult r = runCli(arguments, damaged_, config_);
    QCOMPARE(r.exitCode, 1);
    // 300000 of the 400000 groups are good, so a tool that wrote plain text as it decoded would
    // have put some of it here.
    QCOMPARE(r.out, QByteArray());
    // The header, then 300000 good groups.
    QVERIFY2(r.err.contains("digit 2400257"), r.err.constData());
    // Neither plain.txt nor a temporary file may remain. When the output goes to standard output,
    // the folder must stay empty as well.
    QCOMPARE(QDir(outDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void CliFailures::brokenPipe()
{
    const QString big = path(u"big"_s);
    // 2 << 20 is 2 MiB. At 8 digits a byte that gives over 16 million digits, far more than a pipe
    // holds, so the tool is still writing when head leaves after 10 bytes.
    QVERIFY(writeFile(big, QByteArray(2 << 20, 'y')));
    // With -c, the first argument after the script becomes $0, here the tool's path. PIPESTATUS
    // exists in bash and not in plain sh; without it the shell would return the exit code of head.
    const QString script =
        uR"("$0" encrypt --key-size 64 --password-file "$1" "$2" | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}")"_s;
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set by hand because this run does not go through runCli().
    env.insert(u"XDG_CONFIG_HOME"_s, config_);
    shell.setProcessEnvironment(env);
    shell.start(u"bash"_s,
                {u"-c"_s, script, QString::fromUtf8(kelvane::test::cliPath()), path(u"pw"_s), big});
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    // The same code as other output trouble. Had SIGPIPE ended the tool, bash would report 128 +
    // 13 = 141.
    QCOMPARE(shell.exitCode(), 3);
    const QByteArray err = shell.readAllStandardError();
    QVERIFY2(err.contains("kelvane-cli: cannot write to standard output"), err.constData());
}

// The class is declared in a .cpp file, so the code moc generates for it must be included below,
// after the class.
QTEST_GUILESS_MAIN(CliFailures)
#include "CliFailuresTest.moc"
