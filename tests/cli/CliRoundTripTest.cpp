// kelvane-cli driven as a script would: round trips at every key size, detection, packing,
// scrambling, the frozen texts under tests/data/cli.
#include "CliRunner.h"

#include "KeySizes.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Sends data through kelvane-cli and back and expects the same bytes, once with the key size and
// packing named and once with the tool detecting them. Cipher texts are made anew in the tests,
// while pack, unpack and scramble are compared with fixed results written in the rows.
// frozenTexts() decrypts stored files, which catches a change that encryption and decryption would
// share and a round trip would hide. The tests share one temporary folder and reuse its file names
// from row to row, so runs that write files pass --force.
class CliRoundTrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void multiChunkThroughPipes_data();
    void multiChunkThroughPipes();
    void packAndUnpack_data();
    void packAndUnpack();
    void lineBreaksAfterTheDigits_data();
    void lineBreaksAfterTheDigits();
    void packIgnoresAFinalLineBreak_data();
    void packIgnoresAFinalLineBreak();
    void scramble_data();
    void scramble();
    void frozenTexts_data();
    void frozenTexts();
    void version();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
    QString passwordFile_;
};

void CliRoundTrip::initTestCase()
{
    QVERIFY(dir_.isValid());
    passwordFile_ = path(u"password"_s);
    QVERIFY(writeFile(passwordFile_, "Zebra 42\n"));
}

void CliRoundTrip::roundTrip_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("packed");
    QTest::addColumn<bool>("throughFiles");
    QTest::addColumn<QByteArray>("plain");
    bool files = false;
    // Takes the sizes from the library's own table, so a size added there is tested without a
    // change here.
    for (const kelvane::KeySize& size : kelvane::key_sizes) {
        for (const bool packed : {false, true}) {
            // Flips for each row. As every size adds two rows, the unpacked ones go through files
            // and the packed ones through pipes; another value in the inner loop would change that
            // pairing.
            files = !files;
            QTest::addRow("%d bit, %s, every code, %s", size.bits, packed ? "packed" : "unpacked",
                          files ? "files" : "pipes")
                << size.bits << packed << files << everyCode();
        }
    }
    // With an empty text the cipher text is the header alone, and decrypting it must succeed and
    // give nothing.
    QTest::newRow("empty text, unpacked") << 2048 << false << true << QByteArray();
    QTest::newRow("empty text, packed") << 64 << true << false << QByteArray();
}

// Encrypts, then decrypts both with the choices named and with detection.
void CliRoundTrip::roundTrip()
{
    QFETCH(int, bits);
    QFETCH(bool, packed);
    QFETCH(bool, throughFiles);
    QFETCH(QByteArray, plain);
    const QString config = path(u"config"_s);
    const QStringList password{u"--password-file"_s, passwordFile_};

    QStringList encrypt{u"encrypt"_s, u"--key-size"_s, QString::number(bits)};
    if (packed)
        encrypt << u"--pack"_s;
    encrypt << password;
    const QString plainFile = path(u"plain"_s);
    const QString cipherFile = path(u"cipher"_s);
    QByteArray cipher;
    if (throughFiles) {
        QVERIFY(writeFile(plainFile, plain));
        const CliResult r =
            runCli(encrypt + QStringList{u"-o"_s, cipherFile, u"--force"_s, plainFile}, {}, config);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray());
        cipher = readFile(cipherFile);
    } else {
        const CliResult r = runCli(encrypt, plain, config);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray());
        cipher = r.out;
    }
    // The header takes 8 digits for each of the size's n, which at 256 bits makes 256 digits.
    // After it come 8 digits for each byte of text. A packed length depends on how the digits fall
    // into groups, so it is not checked.
    const int header = 8 * kelvane::key_size_by_bits(bits)->n;
    if (!packed)
        QCOMPARE(cipher.size(), header + 8 * plain.size());

    const QStringList named{u"decrypt"_s, u"--key-size"_s, QString::number(bits),
                            packed ? u"--packed"_s : u"--unpacked"_s};
    const QStringList detected{u"decrypt"_s, u"--key-size"_s, u"auto"_s};
    // The same cipher text is decrypted twice. If only the second pass fails, the detection is at
    // fault and not the cipher.
    for (const QStringList& decrypt : {named, detected}) {
        if (throughFiles) {
            const QString back = path(u"back"_s);
            const CliResult r =
                runCli(decrypt + password + QStringList{u"-o"_s, back, u"--force"_s, cipherFile},
                       {}, config);
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(readFile(back), plain);
        } else {
            // "-" names standard input as IN explicitly; other tests leave IN out for the same
            // effect.
            const CliResult r = runCli(decrypt + password + QStringList{u"-"_s}, cipher, config);
            // Compared before the exit code, so that a failure shows the tool's message and not
            // just a number.
            QCOMPARE(r.err, QByteArray());
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.out, plain);
        }
    }
}

void CliRoundTrip::multiChunkThroughPipes_data()
{
    QTest::addColumn<bool>("packed");
    QTest::newRow("unpacked") << false;
    QTest::newRow("packed") << true;
}

// Several MiB cross the chunk and segment boundaries on the way in and out, and the plain text
// outgrows what standard output holds back in memory; detection sees only the first chunk.
void CliRoundTrip::multiChunkThroughPipes()
{
    QFETCH(bool, packed);
    QByteArray plain;
    const QByteArray line = everyCode() + "\r\n";
    // At least 4206649 bytes. Unpacked, at 8 digits a byte, the cipher text then has more than 33
    // million digits.
    while (plain.size() < (4 << 20) + 12345) // past what standard output holds in memory
        plain += line;
    const QString config = path(u"config"_s);
    const QStringList password{u"--password-file"_s, passwordFile_};
    QStringList encrypt{u"encrypt"_s, u"--key-size"_s, u"1600"_s};
    if (packed)
        encrypt << u"--pack"_s;
    const CliResult enc = runCli(encrypt + password, plain, config);
    QCOMPARE(enc.exitCode, 0);
    // Names neither size nor packing, so a wrong guess from the start of the text would spoil all
    // that follows.
    const CliResult dec = runCli(QStringList{u"decrypt"_s} + password, enc.out, config);
    QCOMPARE(dec.err, QByteArray());
    QCOMPARE(dec.exitCode, 0);
    QVERIFY(dec.out == plain);
}

void CliRoundTrip::packAndUnpack_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<QByteArray>("packed");
    // Each byte holds the longest run of digits whose value is at most 255: 123, then 45 because
    // 456 is too large, then 67, then 8, which are 7B 2D 43 08.
    QTest::newRow("longest groups up to 255") << "12345678"_ba
                                              << "\x7B\x2D\x43\x08"_ba;
    // 100 becomes 0x64 and the last zero the pair 08 07. That pair cannot be mistaken for the
    // groups 8 and 7, because the digits "87" would be joined into one byte.
    QTest::newRow("zero after a group joins it") << "1000"_ba
                                                 << "\x64\x08\x07"_ba;
    // 255 is the largest group, so the zero after it stands alone and again becomes 08 07.
    QTest::newRow("255 then a zero group") << "2550"_ba
                                           << "\xFF\x08\x07"_ba;
    // 256 is one too large for a byte, so it splits into 25 and 6, which are 19 06.
    QTest::newRow("256 splits") << "256"_ba
                                << "\x19\x06"_ba;
    // A group does not begin with a zero, or "08" would become the single byte 8 and unpack
    // without its zero.
    QTest::newRow("leading zero is its own group") << "08"_ba
                                                   << "\x08\x07\x08"_ba;
    QTest::newRow("zeros alone") << "00"_ba
                                 << "\x08\x07\x08\x07"_ba;
    // 261 is too large, so the groups are 26 and 10. The result ends in a real LF byte, which
    // unpack has to read as data and not drop as a final line break.
    QTest::newRow("group 10 gives LF") << "2610"_ba
                                       << "\x1A\x0A"_ba;
    QTest::newRow("group 13 gives CR") << "2613"_ba
                                       << "\x1A\x0D"_ba;
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void CliRoundTrip::packAndUnpack()
{
    QFETCH(QByteArray, digits);
    QFETCH(QByteArray, packed);
    const QString config = path(u"config"_s);
    const CliResult pack = runCli({u"pack"_s}, digits, config);
    QCOMPARE(pack.exitCode, 0);
    QCOMPARE(pack.out, packed);
    // Unpacks the expected bytes and not pack.out, so each direction is held to the row on its
    // own.
    const CliResult unpack = runCli({u"unpack"_s}, packed, config);
    QCOMPARE(unpack.exitCode, 0);
    QCOMPARE(unpack.out, digits);
}

void CliRoundTrip::lineBreaksAfterTheDigits_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<bool>("detected");
    // The last ending mixes blanks, a tab and several line breaks, so taking off a single line
    // ending would not be enough.
    const std::pair<const char*, QByteArray> endings[] = {
        {"LF (echo)", "\n"_ba}, {"CR LF", "\r\n"_ba}, {"blanks, tabs, lines", " \t\r\n\n"_ba}};
    for (const auto& [name, ending] : endings)
        for (const bool detected : {false, true})
            QTest::addRow("%s, %s", name, detected ? "detected" : "named") << ending << detected;
}

// An unpacked cipher text with blanks or line breaks after it (echo, a heredoc, an editor that
// ends files with a line break) decrypts as it is.
void CliRoundTrip::lineBreaksAfterTheDigits()
{
    QFETCH(QByteArray, ending);
    QFETCH(bool, detected);
    const QString config = path(u"config"_s);
    const QStringList password{u"--password-file"_s, passwordFile_};
    const QByteArray plain = "Dear Sir,\r\nthe end.\r\n"_ba;
    const CliResult enc =
        runCli(QStringList{u"encrypt"_s, u"--key-size"_s, u"128"_s} + password, plain, config);
    QCOMPARE(enc.exitCode, 0);
    QStringList decrypt{u"decrypt"_s};
    if (!detected)
        decrypt << u"--key-size"_s << u"128"_s << u"--unpacked"_s;
    // In the detected rows nothing tells the tool that the text is unpacked, so the ending must
    // not lead it to the packed reading.
    const CliResult dec = runCli(decrypt + password, enc.out + ending, config);
    QCOMPARE(dec.err, QByteArray());
    QCOMPARE(dec.exitCode, 0);
    QCOMPARE(dec.out, plain);
}

void CliRoundTrip::packIgnoresAFinalLineBreak_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("packed");
    QTest::newRow("echo 123") << "123\n"_ba << 0 << "\x7B"_ba;
    QTest::newRow("CR LF and blanks") << "123 \r\n"_ba << 0 << "\x7B"_ba;
    // Only what follows the last digit is ignored. A break between digits is an error, and the
    // "12" before it must not come out packed.
    QTest::newRow("a line break inside is refused") << "12\n3"_ba << 1 << QByteArray();
}

void CliRoundTrip::packIgnoresAFinalLineBreak()
{
    QFETCH(QByteArray, digits);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, packed);
    const CliResult r = runCli({u"pack"_s}, digits, path(u"config"_s));
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, packed);
}

void CliRoundTrip::scramble_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("scrambled");
    const QByteArray withBreak = "ab\r\ncd"_ba;
    // Neighbours change places two by two, so CR LF, being one such pair, turns into LF CR.
    QTest::newRow("switch moves CR and LF like letters")
        << u"switch"_s << withBreak << "ba\n\rdc"_ba;
    // The whole text runs backwards, its line break included.
    QTest::newRow("reverse-1") << u"reverse-1"_s << withBreak << "dc\n\rba"_ba;
    // Each half is reversed on its own: "ab\r" becomes "\rba" and "\ncd" becomes "dc\n".
    QTest::newRow("reverse-2") << u"reverse-2"_s << withBreak << "\rbadc\n"_ba;
    // With five characters the first half is "ab" and the second "cde", so the middle one belongs
    // to the second half: "ba" and "edc".
    QTest::newRow("reverse-2, odd length") << u"reverse-2"_s << "abcde"_ba
                                           << "baedc"_ba;
    // The last character has no partner and stays where it is.
    QTest::newRow("switch, odd length") << u"switch"_s << "abcde"_ba
                                        << "badce"_ba;
    QTest::newRow("empty") << u"reverse-1"_s << QByteArray() << QByteArray();
}

// Each rule gives its result, and undoes itself when run again.
void CliRoundTrip::scramble()
{
    QFETCH(QString, rule);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, scrambled);
    const QString config = path(u"config"_s);
    const QString in = path(u"scramble-in"_s);
    const QString out = path(u"scramble-out"_s);
    QVERIFY(writeFile(in, text));
    // This run goes through files and the next through pipes, so both ways must carry CR and LF
    // unchanged.
    const CliResult once =
        runCli({u"scramble"_s, u"--rule"_s, rule, u"-o"_s, out, u"--force"_s, in}, {}, config);
    QCOMPARE(once.exitCode, 0);
    QCOMPARE(readFile(out), scrambled);
    // Applying a rule twice must restore the text: "abcde" gives "baedc" under reverse-2, and that
    // gives "abcde" again.
    const CliResult twice = runCli({u"scramble"_s, u"--rule"_s, rule}, scrambled, config);
    QCOMPARE(twice.exitCode, 0);
    QCOMPARE(twice.out, text);
}

void CliRoundTrip::frozenTexts_data()
{
    QTest::addColumn<QString>("cipherFile");
    QTest::addColumn<QStringList>("choice");
    QTest::newRow("64 bit, unpacked")
        << u"letter-64.txt"_s << QStringList{u"--key-size"_s, u"64"_s, u"--unpacked"_s};
    // The same file as in the row above without the choices, so a failure here alone points to the
    // detection.
    QTest::newRow("64 bit, unpacked, detected") << u"letter-64.txt"_s << QStringList{};
    QTest::newRow("1600 bit, packed")
        << u"letter-1600-packed.txt"_s << QStringList{u"--key-size"_s, u"1600"_s, u"--packed"_s};
    QTest::newRow("1600 bit, packed, detected") << u"letter-1600-packed.txt"_s << QStringList{};
}

// Texts encrypted once and kept: a change of the format fails here.
void CliRoundTrip::frozenTexts()
{
    QFETCH(QString, cipherFile);
    QFETCH(QStringList, choice);
    // KELVANE_TEST_DATA has to be defined by the build as a string literal, since it is joined
    // with "/cli/" at compile time.
    const QString data = QStringLiteral(KELVANE_TEST_DATA "/cli/");
    // Nothing is encrypted here. If encryption and decryption changed together, the round trips
    // would still pass, but these stored texts would no longer open.
    const CliResult r = runCli(
        QStringList{u"decrypt"_s} + choice +
            QStringList{u"--password-file"_s, data + u"letter-password.txt"_s, data + cipherFile},
        {}, path(u"config"_s));
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, readFile(data + u"letter.txt"_s));
}

void CliRoundTrip::version()
{
    const CliResult r = runCli({u"--version"_s}, {}, path(u"config"_s));
    QCOMPARE(r.exitCode, 0);
    // Has to be raised together with the tool's version number.
    QVERIFY2(r.out.contains("1.04"), r.out.constData());
    const CliResult help = runCli({u"--help"_s}, {}, path(u"config"_s));
    QCOMPARE(help.exitCode, 0);
    // The password's place in the synopsis names its three sources, not a bare slot.
    QVERIFY2(help.out.contains("[--password-file FILE | --password-fd N | --fallback]"),
             help.out.constData());
    // The comparison is case-sensitive, so options such as --password-file do not trip it; only a
    // placeholder in capitals would.
    QVERIFY2(!help.out.contains("PASSWORD"), help.out.constData());
}

// Starts without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(CliRoundTrip)
#include "CliRoundTripTest.moc"
