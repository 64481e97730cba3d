// Where kelvane-cli takes the password from: files, descriptors, the fallbackPassword setting;
// and which passwords it refuses.
#include "CliRunner.h"
#include "ProcessRunner.h"

#include "Vornaldec.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Encrypts this short text with a password from one source and decrypts it with the same password
// from another, to show which bytes the tool really takes as the password. initTestCase() makes
// the shared file "cipher" with the password "Zebra 42", and sources() opens it through a file,
// standard input or an inherited pipe. The encrypt() and decrypt() helpers name IN as a file,
// which leaves standard input free. runShell() serves the cases that need shell redirection, where
// password and text share one stream or the source never ends. The last tests cover refused
// passwords and the fallbackPassword setting, each row with a settings folder of its own.
const QByteArray plainText = "Meet me at noon.\r\n"_ba;
}

class CliPasswords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sources_data();
    void sources();
    void convertedToCodePage();
    void passwordAndTextShareAnInput_data();
    void passwordAndTextShareAnInput();
    void sourceWithoutLineEndingIsBounded_data();
    void sourceWithoutLineEndingIsBounded();
    void refused_data();
    void refused();
    void fallback_data();
    void fallback();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Encrypts the file "plain" at 128 bits, always the same size, so convertedToCodePage() can
    // name it when it decrypts through the library.
    CliResult encrypt(const QStringList& passwordArguments, const QString& configHome);
    // `cipher` is a file name inside dir_, not a path. The default is the text made by
    // initTestCase().
    CliResult decrypt(const QStringList& passwordArguments, const QString& configHome,
                      const QString& cipher = u"cipher"_s);
    QTemporaryDir dir_;
    QString config_;
};

void CliPasswords::initTestCase()
{
    QVERIFY(dir_.isValid());
    config_ = path(u"config"_s);
    QVERIFY(writeFile(path(u"plain"_s), plainText));
    QVERIFY(writeFile(path(u"pw"_s), "Zebra 42\n"));
    // Needs "plain" and "pw" on disk and config_ set, so it comes after them. If it fails there is
    // no cipher text and sources() has nothing to decrypt.
    const CliResult r = encrypt({u"--password-file"_s, path(u"pw"_s)}, config_);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(writeFile(path(u"cipher"_s), r.out));
}

CliResult CliPasswords::encrypt(const QStringList& passwordArguments, const QString& configHome)
{
    return runCli(QStringList{u"encrypt"_s, u"--key-size"_s, u"128"_s} + passwordArguments +
                      QStringList{path(u"plain"_s)},
                  {}, configHome);
}

CliResult CliPasswords::decrypt(const QStringList& passwordArguments, const QString& configHome,
                                const QString& cipher)
{
    // No key size or packing is named, so each decryption here also depends on the tool detecting
    // them.
    return runCli(QStringList{u"decrypt"_s} + passwordArguments + QStringList{path(cipher)}, {},
                  configHome);
}

void CliPasswords::sources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("decrypts");
    QTest::newRow("file, LF") << u"file"_s << "Zebra 42\n"_ba << true;
    QTest::newRow("file, CR LF") << u"file"_s << "Zebra 42\r\n"_ba << true;
    QTest::newRow("file without a line end") << u"file"_s << "Zebra 42"_ba << true;
    QTest::newRow("file, only the first line counts") << u"file"_s << "Zebra 42\nmore\n"_ba << true;
    // Only the line ending is taken off. "Zebra 42 " with its blank is another password, so the
    // decryption must fail.
    QTest::newRow("file, blanks are kept") << u"file"_s << "Zebra 42 \n"_ba << false;
    QTest::newRow("file, another password") << u"file"_s << "Zebra 43\n"_ba << false;
    QTest::newRow("descriptor 0, the text named as IN") << u"fd0"_s << "Zebra 42\n"_ba << true;
    QTest::newRow("descriptor 3, a pipe") << u"fd3"_s << "Zebra 42\r\n"_ba << true;
}

void CliPasswords::sources()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, content);
    QFETCH(bool, decrypts);
    CliCall call{{u"decrypt"_s}, {}, config_, -1, {}};
    // -1 marks a descriptor that was not opened; the close after the run relies on it in the rows
    // that use no pipe.
    int pipeFds[2] = {-1, -1};
    if (source == u"file"_s) {
        QVERIFY(writeFile(path(u"source"_s), content));
        call.arguments << u"--password-file"_s << path(u"source"_s);
    } else if (source == u"fd0"_s) {
        call.arguments << u"--password-fd"_s << u"0"_s;
        // Standard input carries the password alone, since the text is named as IN further down.
        call.input = content;
    } else {
        QCOMPARE(::pipe(pipeFds), 0);
        // Written before the tool starts, with nobody reading yet. That works because the few
        // bytes fit in the pipe's buffer; a long content would block here. Closing the write end
        // afterwards lets the reader see the end of the data.
        QCOMPARE(::write(pipeFds[1], content.constData(), size_t(content.size())),
                 ssize_t(content.size()));
        ::close(pipeFds[1]);
        // The read end has to stay open until runCli() returns. The tool is told to find it as
        // descriptor 3, whatever its number is in this process.
        call.extraFd = pipeFds[0];
        call.arguments << u"--password-fd"_s << u"3"_s;
    }
    call.arguments << path(u"cipher"_s);
    const CliResult r = runCli(call);
    if (pipeFds[0] >= 0)
        ::close(pipeFds[0]);
    // A wrong password is a failed decryption, code 1, and not a usage error; nothing may appear
    // on standard output.
    QCOMPARE(r.exitCode, decrypts ? 0 : 1);
    QCOMPARE(r.out, decrypts ? plainText : QByteArray());
}

// The password is typed in UTF-8 and used in the code page's bytes, as the window uses it.
void CliPasswords::convertedToCodePage()
{
    QVERIFY(writeFile(path(u"euro"_s), "\xE2\x82\xAC\xC3\xBC\n")); // "€ü"
    const CliResult r = encrypt({u"--password-file"_s, path(u"euro"_s)}, config_);
    QCOMPARE(r.exitCode, 0);
    // Decrypted through the library with the expected bytes, 0x80 for the euro sign and 0xFC for
    // the u with diaeresis. The tool itself could not show this: it would convert the password the
    // same way both times, and a wrong conversion would cancel out.
    const std::string plain = kelvane::Vornaldec::decrypt_text(
        r.out.toStdString(), *kelvane::key_size_by_bits(128), "\x80\xFC", "glumpVKR", false);
    QCOMPARE(QByteArray::fromStdString(plain), plainText);
}

// Runs `script` in a shell with $CLI the tool and $DIR the test's folder.
static CliResult runShell(const QString& script, const QString& dir, const QString& configHome)
{
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"CLI"_s, QString::fromLocal8Bit(kelvane::test::cliPath()));
    env.insert(u"DIR"_s, dir);
    env.insert(u"XDG_CONFIG_HOME"_s, configHome);
    shell.setProcessEnvironment(env);
    // The shell gets a session of its own and with it no controlling terminal, so the tool cannot
    // stop to ask for a password on the terminal the tests run from.
    shell.setChildProcessModifier([] { ::setsid(); });
    shell.start(u"/bin/sh"_s, {u"-c"_s, script});
    // Scripts that do not redirect standard input meet its end at once and do not wait for data.
    shell.closeWriteChannel();
    CliResult result;
    if (!shell.waitForFinished(120000))
        shell.kill();
    result.out = shell.readAllStandardOutput();
    result.err = shell.readAllStandardError();
    // A shell ended by a signal has no exit code of its own; -1 equals none of the codes the tests
    // expect.
    result.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    return result;
}

void CliPasswords::passwordAndTextShareAnInput_data()
{
    QTest::addColumn<QString>("encrypt");
    const QString enc = u"\"$CLI\" encrypt --key-size 64 "_s;
    // echo ends the password with a line feed and cat sends the letter right after it, the same
    // bytes that the file "both" holds.
    const QString pipe = u"(echo 'Zebra 42'; cat \"$DIR/letter\") | "_s;
    const QString file = u" <\"$DIR/both\""_s;
    QTest::newRow("--password-file /dev/stdin, a pipe")
        << pipe + enc + u"--password-file /dev/stdin"_s;
    // 3<&0 makes descriptor 3 a copy of standard input. Both read from one stream, so whatever the
    // password takes is missing from the text.
    QTest::newRow("--password-fd 3 3<&0, a pipe") << pipe + enc + u"--password-fd 3 3<&0"_s;
    QTest::newRow("--password-fd 0, a pipe") << pipe + enc + u"--password-fd 0"_s;
    // On Linux, opening /dev/stdin gives a second reading position when standard input is a
    // regular file, but the same stream when it is a pipe. The pipe row therefore does not cover
    // this case.
    QTest::newRow("--password-file /dev/stdin, a file")
        << enc + u"--password-file /dev/stdin"_s + file;
    // The shell applies redirections from left to right, so the file has to come before 3<&0; the
    // other way round, descriptor 3 would copy the old standard input.
    QTest::newRow("--password-fd 3 3<&0, a file") << enc + u"--password-fd 3"_s + file + u" 3<&0"_s;
}

// A password read from the input that also carries the text takes its first line and not a
// byte more, so the text after it is encrypted whole (it was cut by a block of 4096 bytes).
void CliPasswords::passwordAndTextShareAnInput()
{
    QFETCH(QString, encrypt);
    QByteArray letter;
    // The loop stops at 8920 bytes, more than two blocks of 4096. The lines are numbered, so a
    // lost or repeated piece changes the text.
    for (int i = 0; letter.size() < 8893; ++i)
        letter += "Line " + QByteArray::number(i) + " of a letter longer than a block.\r\n";
    QVERIFY(writeFile(path(u"letter"_s), letter));
    QVERIFY(writeFile(path(u"both"_s), "Zebra 42\n" + letter));
    const CliResult enc = runShell(encrypt, dir_.path(), config_);
    QCOMPARE(enc.exitCode, 0);
    QVERIFY(writeFile(path(u"shared-cipher"_s), enc.out));
    // Reading the password from its own file shows that the shared input gave exactly "Zebra 42"
    // and nothing of the letter.
    const CliResult dec =
        decrypt({u"--password-file"_s, path(u"pw"_s)}, config_, u"shared-cipher"_s);
    QCOMPARE(dec.exitCode, 0);
    QCOMPARE(dec.out.size(), letter.size());
    QCOMPARE(dec.out, letter);
}

void CliPasswords::sourceWithoutLineEndingIsBounded_data()
{
    QTest::addColumn<QString>("source");
    // /dev/zero gives neither a line ending nor an end of file, so only a limit inside the tool
    // can finish the reading.
    QTest::newRow("--password-file /dev/zero") << u"--password-file /dev/zero"_s;
    QTest::newRow("--password-fd on /dev/zero") << u"--password-fd 3 3</dev/zero"_s;
    QTest::newRow("a file of 70000 bytes without a line ending")
        << u"--password-file \"$DIR/long\""_s;
}

// A source with no line ending (it grew without bound) stops at 64 KiB with a usage error.
void CliPasswords::sourceWithoutLineEndingIsBounded()
{
    QFETCH(QString, source);
    // 70000 is past the limit of 64 * 1024 = 65536 bytes. Unlike /dev/zero this source does end,
    // but it must be refused too and not cut to the limit.
    QVERIFY(writeFile(path(u"long"_s), QByteArray(70000, 'a')));
    const CliResult r = runShell(u"\"$CLI\" encrypt --key-size 64 "_s + source + u" </dev/null"_s,
                                 dir_.path(), config_);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.contains("no line ending within its first 64 KiB"), r.err.constData());
}

void CliPasswords::refused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("saying");
    QTest::newRow("encrypt, empty file") << u"encrypt"_s << QByteArray() << "anyone"_ba;
    // Only the first line counts, and it is empty once CR LF is taken off; the text on the second
    // line must not be used in its place.
    QTest::newRow("encrypt, empty line") << u"encrypt"_s << "\r\nsecond"_ba
                                         << "anyone"_ba;
    QTest::newRow("encrypt, one blank") << u"encrypt"_s << " \n"_ba
                                        << "anyone"_ba;
    // The same blank password as in the row above, but when decrypting the message has to point to
    // --fallback.
    QTest::newRow("decrypt, one blank") << u"decrypt"_s << " \n"_ba
                                        << "--fallback"_ba;
    // These three bytes are valid UTF-8 for a character the code page lacks. The next row starts
    // with 0xFF, which never occurs in UTF-8, so the two reach different checks.
    QTest::newRow("encrypt, outside the code page") << u"encrypt"_s << "\xE6\x97\xA5x\n"_ba
                                                    << "code page"_ba;
    QTest::newRow("decrypt, not UTF-8") << u"decrypt"_s << "\xFFpass\n"_ba
                                        << "UTF-8"_ba;
}

void CliPasswords::refused()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, saying);
    QVERIFY(writeFile(path(u"refused"_s), content));
    const CliResult r = command == u"encrypt"_s
                            ? encrypt({u"--password-file"_s, path(u"refused"_s)}, config_)
                            : decrypt({u"--password-file"_s, path(u"refused"_s)}, config_);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.contains(saying), r.err.constData());
    const QByteArray firstLine = content.left(content.indexOf('\n')).trimmed();
    // An empty or blank first line trims to nothing, and contains() is true for an empty text, so
    // the check would fail without cause. It does run for the last two rows, whose first lines
    // have 4 and 5 bytes.
    if (firstLine.size() > 1)
        QVERIFY2(!r.err.contains(firstLine), "the password must not be shown");
}

void CliPasswords::fallback_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty: no settings file
    QTest::addColumn<QByteArray>("samePassword");
    QTest::addColumn<QByteArray>("problem");
    QTest::newRow("no settings file: the default") << QByteArray() << "glumpVKR"_ba << QByteArray();
    QTest::newRow("the setting") << "[General]\nfallbackPassword=Custom 7\n"_ba
                                 << "Custom 7"_ba << QByteArray();
    QTest::newRow("an empty setting: the default, with a note")
        << "[General]\nfallbackPassword=\n"_ba
        << "glumpVKR"_ba
        << "empty fallbackPassword"_ba;
}

// --fallback encrypts with the setting; the text then decrypts with --fallback under the same
// settings and with the setting's value typed as the password, but not under other settings.
void CliPasswords::fallback()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, samePassword);
    QFETCH(QByteArray, problem);
    // A fresh settings folder for each row, so the row without a settings file really has none.
    QTemporaryDir home;
    if (!settings.isEmpty()) {
        QVERIFY(QDir(home.path()).mkpath(u"Kelvane"_s));
        QVERIFY(writeFile(home.filePath(u"Kelvane/Kelvane.conf"_s), settings));
    }
    const CliResult enc = encrypt({u"--fallback"_s}, home.path());
    QCOMPARE(enc.exitCode, 0);
    if (problem.isEmpty()) {
        QCOMPARE(enc.err, QByteArray());
    } else {
        QVERIFY2(enc.err.contains(problem), enc.err.constData());
        // The note is a single line, and the exit code above stays 0: an empty setting does not
        // stop the encryption.
        QCOMPARE(enc.err.count('\n'), 1);
    }
    const QString cipher = u"fallback-cipher"_s;
    QVERIFY(writeFile(path(cipher), enc.out));

    // A failed decryption leaves standard output empty, so comparing the text is enough to catch
    // it.
    QCOMPARE(decrypt({u"--fallback"_s}, home.path(), cipher).out, plainText);
    QVERIFY(writeFile(path(u"same"_s), samePassword + '\n'));
    QCOMPARE(decrypt({u"--password-file"_s, path(u"same"_s)}, home.path(), cipher).out, plainText);
    // "Other" is neither the default nor "Custom 7", so the text of each row must fail to decrypt
    // under these settings.
    QTemporaryDir otherHome;
    QVERIFY(QDir(otherHome.path()).mkpath(u"Kelvane"_s));
    QVERIFY(writeFile(otherHome.filePath(u"Kelvane/Kelvane.conf"_s),
                      "[General]\nfallbackPassword=Other\n"));
    QCOMPARE(decrypt({u"--fallback"_s}, otherHome.path(), cipher).exitCode, 1);
}

QTEST_GUILESS_MAIN(CliPasswords)
#include "CliPasswordsTest.moc"
