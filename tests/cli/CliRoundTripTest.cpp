// kelvane-cli driven as a script would: round trips at every key size, detection, packing,
// scrambling, the frozen texts under tests/data/cli.
#include "CliFixture.h"
#include "EveryCode.h"

#include "KeySizes.h"

#include <optional>

using namespace kelvane::test;
namespace fs = std::filesystem;

namespace {

// Runs the command-line tool as a child process and compares its exit code, standard output,
// standard error and output files with what is expected. CliRoundTrip carries the single scenarios
// and CliRoundTrips the table built by roundTripCases(); both take the folder, the password file
// and the run helpers from CliFixture. In the round trips, text goes through encrypt, and its
// result goes back through decrypt, once or more with differing options. The pack, scramble and
// frozen-text tests compare against fixed expected bytes instead, so an error that cancels itself
// out between two commands still shows.
class CliRoundTrip : public CliFixture {};

// One row of the round-trip table. The name also becomes part of the test's name, so no two rows
// may share one.
struct RoundTripCase {
    std::string name;
    int bits;
    bool packed;
    bool throughFiles;
    std::string plain;
    bool oneProcessor = false; // the tool then writes without its writer thread
};

std::vector<RoundTripCase> roundTripCases()
{
    std::vector<RoundTripCase> cases;
    bool files = false;
    for (const kelvane::KeySize& size : kelvane::key_sizes) {
        for (const bool packed : {false, true}) {
            // The flag flips on each case and every size has two cases, so here unpacked text goes
            // through files and packed text through pipes at each size. The opposite pairings come
            // from the one-processor loop below, which runs all four at 2048 bit.
            files = !files;
            cases.push_back({std::to_string(size.bits) + " bit, " +
                                 (packed ? "packed" : "unpacked") + ", every code, " +
                                 (files ? "files" : "pipes"),
                             size.bits, packed, files, every_code_text()});
        }
    }
    for (const bool files : {true, false})
        for (const bool packed : {false, true})
            cases.push_back({std::string("one processor, ") + (packed ? "packed, " : "unpacked, ") +
                                 (files ? "files" : "pipes"),
                             2048, packed, files, every_code_text(), true});
    cases.push_back({"empty text, unpacked", 2048, false, true, {}});
    cases.push_back({"empty text, packed", 64, true, false, {}});
    return cases;
}

class CliRoundTrips : public CliFixture, public ::testing::WithParamInterface<RoundTripCase> {};

// Encrypts, then decrypts both with the choices named and with detection.
TEST_P(CliRoundTrips, GiveThePlainTextBack)
{
    const RoundTripCase& c = GetParam();
    // Declared at function scope, so that once filled it lives through the encryption and both
    // decryptions; in other cases it stays empty.
    std::optional<OnOneProcessor> one;
    if (c.oneProcessor)
        one.emplace();
    const std::vector<std::string> pw{"--password-file", passwordFile};
    std::vector<std::string> encrypt{"encrypt", "--key-size", std::to_string(c.bits)};
    if (c.packed)
        encrypt.push_back("--pack");
    encrypt.insert(encrypt.end(), pw.begin(), pw.end());
    const fs::path plainFile = dir / "plain", cipherFile = dir / "cipher";
    std::string cipher;
    if (c.throughFiles) {
        writeAll(plainFile, c.plain);
        // The paths convert to std::string implicitly, as fs::path does on POSIX, so they can
        // stand in the same list as the options.
        encrypt.insert(encrypt.end(), {"-o", cipherFile, "--force", plainFile});
        const ProcessResult r = cli(encrypt);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "");
        cipher = readAll(cipherFile);
    } else {
        const ProcessResult r = cli(encrypt, c.plain);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        cipher = r.out;
    }
    // The header takes 8 digits for each of the key size's n units, and each plain byte adds 8
    // more. An empty text therefore leaves the header alone.
    const std::size_t header = 8 * std::size_t(kelvane::key_size_by_bits(c.bits)->n);
    // Only the unpacked length can be foretold: packed, it depends on how the digits happen to
    // fall into groups.
    if (!c.packed) {
        EXPECT_EQ(cipher.size(), header + 8 * c.plain.size());
    }

    const std::vector<std::string> named{"decrypt", "--key-size", std::to_string(c.bits),
                                         c.packed ? "--packed" : "--unpacked"};
    const std::vector<std::string> detected{"decrypt", "--key-size", "auto"};
    // Each list is copied, because the body appends the password and file arguments to it.
    for (std::vector<std::string> decrypt : {named, detected}) {
        // The size tells the two apart only before anything is appended: 4 words when named, 3
        // when detected.
        SCOPED_TRACE(decrypt.size() == 4 ? "named" : "detected");
        decrypt.insert(decrypt.end(), pw.begin(), pw.end());
        if (c.throughFiles) {
            // The second turn writes to the same file as the first, which is why --force is given.
            decrypt.insert(decrypt.end(), {"-o", dir / "back", "--force", cipherFile});
            const ProcessResult r = cli(decrypt);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            // Compared inside EXPECT_TRUE, so a mismatch does not print the whole text with its
            // control codes.
            EXPECT_TRUE(readAll(dir / "back") == c.plain);
        } else {
            decrypt.push_back("-");
            const ProcessResult r = cli(decrypt, cipher);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_TRUE(r.out == c.plain);
        }
    }
}

// GoogleTest takes only letters, digits and underscores in these names, while the case names hold
// blanks and commas; testName() has to bridge that and keep them distinct.
INSTANTIATE_TEST_SUITE_P(Choices, CliRoundTrips, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) { return testName(info.param.name); });

// Several MiB cross the chunk and segment boundaries on the way in and out, and the plain text
// outgrows what standard output holds back in memory; detection sees only the first chunk.
TEST_F(CliRoundTrip, MultiChunkThroughPipes)
{
    std::string plain;
    const std::string line = every_code_text() + "\r\n";
    while (plain.size() < (4 << 20) + 12345) // past what standard output holds in memory
        plain += line;
    for (const bool oneProcessor : {false, true}) {
        std::optional<OnOneProcessor> one;
        if (oneProcessor)
            one.emplace();
        for (const bool packed : {false, true}) {
            SCOPED_TRACE(std::string(packed ? "packed" : "unpacked") +
                         (oneProcessor ? ", one processor" : ""));
            const std::string cipher = encrypt(plain, 1600, packed);
            // Neither key size nor packing is named, so the tool has to detect both.
            const ProcessResult dec = cli({"decrypt", "--password-file", passwordFile}, cipher);
            EXPECT_EQ(dec.err, "");
            EXPECT_EQ(dec.exitCode, 0);
            EXPECT_TRUE(dec.out == plain);
        }
    }
}

TEST_F(CliRoundTrip, PackAndUnpack)
{
    // Packing takes the longest run of digits worth at most 255 as one byte: 12345678 splits into
    // 123, 45, 67, 8. A zero where a group would start is written as the two bytes 08 07. That
    // cannot be mistaken for 8 followed by 7, since the digits 87 fit one group and become the
    // single byte 57 hex.
    const struct {
        const char* name;
        std::string digits;
        std::string packed;
    } cases[] = {
        {"longest groups up to 255", "12345678", "\x7B\x2D\x43\x08"},
        {"zero after a group joins it", "1000", "\x64\x08\x07"},
        {"255 then a zero group", "2550", "\xFF\x08\x07"},
        {"256 splits", "256", "\x19\x06"},
        {"leading zero is its own group", "08", "\x08\x07\x08"},
        {"zeros alone", "00", "\x08\x07\x08\x07"},
        {"group 10 gives LF", "2610", "\x1A\x0A"},
        {"group 13 gives CR", "2613", "\x1A\x0D"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult pack = cli({"pack"}, c.digits);
        EXPECT_EQ(pack.exitCode, 0);
        EXPECT_EQ(pack.out, c.packed);
        // Unpacks the expected bytes, not the output of pack, so each direction is checked by
        // itself. In the LF and CR cases the last byte is data and must not be dropped as a line
        // ending.
        const ProcessResult unpack = cli({"unpack"}, c.packed);
        EXPECT_EQ(unpack.exitCode, 0);
        EXPECT_EQ(unpack.out, c.digits);
    }
}

// An unpacked cipher text with blanks or line breaks after it (echo, a heredoc, an editor that
// ends files with a line break) decrypts as it is.
TEST_F(CliRoundTrip, LineBreaksAfterTheDigits)
{
    // The plain text ends in a line break of its own, which must survive while the one after the
    // digits is ignored.
    const std::string plain = "Dear Sir,\r\nthe end.\r\n";
    const std::string cipher = encrypt(plain, 128, false);
    const std::pair<const char*, std::string> endings[] = {
        {"LF (echo)", "\n"}, {"CR LF", "\r\n"}, {"blanks, tabs, lines", " \t\r\n\n"}};
    for (const auto& [name, ending] : endings) {
        for (const bool detected : {false, true}) {
            SCOPED_TRACE(std::string(name) + (detected ? ", detected" : ", named"));
            std::vector<std::string> decrypt{"decrypt", "--password-file", passwordFile};
            if (!detected)
                decrypt.insert(decrypt.end(), {"--key-size", "128", "--unpacked"});
            const ProcessResult dec = cli(decrypt, cipher + ending);
            EXPECT_EQ(dec.err, "");
            EXPECT_EQ(dec.exitCode, 0);
            EXPECT_EQ(dec.out, plain);
        }
    }
}

TEST_F(CliRoundTrip, PackIgnoresAFinalLineBreak)
{
    // The refused case also expects empty output: the valid digits before the break must not come
    // out as a partial result.
    const struct {
        const char* name;
        std::string digits;
        int exitCode;
        std::string packed;
    } cases[] = {
        {"echo 123", "123\n", 0, "\x7B"},
        {"CR LF and blanks", "123 \r\n", 0, "\x7B"},
        {"a line break inside is refused", "12\n3", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult r = cli({"pack"}, c.digits);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.packed);
    }
}

// The null device is written as the output comes: no temporary file holds it back, so a
// temporary folder that cannot be written does not fail the run. A pipe still needs one.
TEST_F(CliRoundTrip, PackIntoTheNullDeviceHoldsNothingBack)
{
    // 111 fits a byte and 1111 does not, so three digits make one byte: 15 MiB of digits give 5
    // MiB, more than standard output holds in memory.
    writeAll(dir / "digits", std::string(std::size_t(15) << 20, '1')); // 5 MiB packed
    const std::string script = R"(TMPDIR="$2" "$0" pack "$1" )";
    // A regular file stands in for the temporary folder. Creating anything beneath it fails even
    // for root, whom permission bits would not stop.
    const std::string digits = dir / "digits", notAFolder = dir / "not-a-folder";
    writeAll(notAFolder, "");
    for (const char* into : {">/dev/null", "-o /dev/null"}) {
        SCOPED_TRACE(into);
        const ProcessResult r = shell(script + into, {digits, notAFolder});
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitCode, 0);
    }
    // A pipeline reports the status of its last command, here wc. PIPESTATUS, a bash array, brings
    // back the tool's own.
    const ProcessResult piped =
        shell(script + "| wc -c >/dev/null; exit ${PIPESTATUS[0]}", {digits, notAFolder});
    EXPECT_NE(piped.exitCode, 0);
    EXPECT_NE(piped.err.find("temporary file"), std::string::npos) << piped.err;
}

// Each rule gives its result, and undoes itself when run again.
TEST_F(CliRoundTrip, Scramble)
{
    const std::string withBreak = "ab\r\ncd";
    // switch swaps neighbours and leaves an odd last byte in place. reverse-1 turns the whole text
    // round. reverse-2 turns each half round by itself, the first half being the shorter when the
    // length is odd: abcde splits into ab and cde and gives baedc.
    const struct {
        const char* name;
        const char* rule;
        std::string text;
        std::string scrambled;
    } cases[] = {
        {"switch moves CR and LF like letters", "switch", withBreak, "ba\n\rdc"},
        {"reverse-1", "reverse-1", withBreak, "dc\n\rba"},
        {"reverse-2", "reverse-2", withBreak, "\rbadc\n"},
        {"reverse-2, odd length", "reverse-2", "abcde", "baedc"},
        {"switch, odd length", "switch", "abcde", "badce"},
        {"empty", "reverse-1", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(dir / "scramble-in", c.text);
        const ProcessResult once = cli({"scramble", "--rule", c.rule, "-o", dir / "scramble-out",
                                        "--force", dir / "scramble-in"});
        EXPECT_EQ(once.exitCode, 0) << once.err;
        EXPECT_EQ(readAll(dir / "scramble-out"), c.scrambled);
        // The second run takes the expected text through standard input and output, so the files
        // and the pipes are both exercised.
        const ProcessResult twice = cli({"scramble", "--rule", c.rule}, c.scrambled);
        EXPECT_EQ(twice.exitCode, 0);
        EXPECT_EQ(twice.out, c.text);
    }
}

// Texts encrypted once and kept: a change of the format fails here.
TEST_F(CliRoundTrip, FrozenTexts)
{
    const fs::path data = fs::path(KELVANE_TEST_DATA) / "cli";
    // The round trips would still pass if encrypt and decrypt changed together; stored cipher
    // texts catch that. An empty choice leaves key size and packing to detection.
    const struct {
        const char* name;
        const char* cipherFile;
        std::vector<std::string> choice;
    } cases[] = {
        {"64 bit, unpacked", "letter-64.txt", {"--key-size", "64", "--unpacked"}},
        {"64 bit, unpacked, detected", "letter-64.txt", {}},
        {"1600 bit, packed", "letter-1600-packed.txt", {"--key-size", "1600", "--packed"}},
        {"1600 bit, packed, detected", "letter-1600-packed.txt", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> decrypt{"decrypt"};
        decrypt.insert(decrypt.end(), c.choice.begin(), c.choice.end());
        decrypt.insert(decrypt.end(),
                       {"--password-file", data / "letter-password.txt", data / c.cipherFile});
        const ProcessResult r = cli(decrypt);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, readAll(data / "letter.txt"));
    }
}

TEST_F(CliRoundTrip, VersionAndHelp)
{
    const ProcessResult r = cli({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // The version is written out here, so it has to be changed along with the tool's.
    EXPECT_NE(r.out.find("1.04"), std::string::npos) << r.out;
    // Searching backwards from position 0 can match only at the very start, so nothing may come
    // before the usage line. The search for PASSWORD minds case, so the lower-case option names do
    // not trip it.
    const ProcessResult help = cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Named as it is typed, not by the path it was started from.
    EXPECT_EQ(help.out.rfind("Usage: kelvane-cli [options] command [IN]\n", 0), 0u) << help.out;
    // The password's place in the synopsis names its three sources, not a bare slot.
    EXPECT_NE(help.out.find("[--password-file FILE | --password-fd N | --fallback]"),
              std::string::npos)
        << help.out;
    EXPECT_EQ(help.out.find("PASSWORD"), std::string::npos) << help.out;
}

} // namespace
