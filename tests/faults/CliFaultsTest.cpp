// kelvane-cli against faults of its surroundings: a missing output folder, an input cut short,
// a reader that goes away, a full disk. Each run must end with the right exit code and a
// message, and must leave no partial output and any old output file exactly as it was.

#include "CliFixture.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvane::test;
namespace fs = std::filesystem;

namespace {

const std::string plainText = "A letter\r\nwith a second line, and codes \x01\x80\xff.\r\n";

class CliFaults : public CliFixture {};

// Everything the pipe at `fd` gives until its writers are gone; closes it.
std::string readToEnd(int fd)
{
    std::string out;
    char block[1 << 16];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
        out.append(block, std::size_t(n));
    ::close(fd);
    return out;
}

TEST_F(CliFaults, MissingOutputFolderIsAnInputOutputFailureAndWritesNothing)
{
    const std::string cipher = encrypt(plainText, 64, false);
    writeAll(dir / "cipher", cipher);
    writeAll(dir / "digits", "0123456789");
    const std::vector<std::vector<std::string>> runs = {
        {"encrypt", "--key-size", "128", "--password-file", passwordFile, dir / "cipher"},
        {"decrypt", "--password-file", passwordFile, dir / "cipher"},
        {"pack", dir / "digits"},
        {"scramble", "--rule", "switch", dir / "digits"},
    };
    for (std::vector<std::string> args : runs) {
        SCOPED_TRACE(args[0]);
        args.insert(args.end(), {"-o", dir / "missing" / "out"});
        const ProcessResult r = cli(args);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "missing"));
    }
}

struct Cut {
    const char* name;
    bool packed;
    std::vector<std::string> choice; // empty: detected
    // Where to cut the cipher text of `plainText` (64-bit keys: a header of 64 digits).
    std::size_t (*at)(const std::string& cipher);
};

const Cut cuts[] = {
    {"unpacked, inside the header",
     false,
     {"--key-size", "64", "--unpacked"},
     [](const std::string&) -> std::size_t { return 40; }},
    {"unpacked, inside the last group",
     false,
     {"--key-size", "64", "--unpacked"},
     [](const std::string& c) { return c.size() - 3; }},
    {"unpacked, inside a group, detected",
     false,
     {},
     [](const std::string& c) { return c.size() - 13; }},
    {"packed, one character short",
     true,
     {"--key-size", "64", "--packed"},
     [](const std::string& c) { return c.size() - 1; }},
    {"packed, between the two codes of a zero",
     true,
     {"--key-size", "64", "--packed"},
     [](const std::string& c) { return c.rfind("\x08\x07") + 1; }},
    {"packed, inside the header, detected",
     true,
     {},
     [](const std::string&) -> std::size_t { return 20; }},
};

class CliCutInput : public CliFixture, public ::testing::WithParamInterface<Cut> {};

TEST_P(CliCutInput, FailsAndKeepsTheOldOutput)
{
    const Cut& cut = GetParam();
    const std::string cipher = encrypt(plainText, 64, cut.packed);
    const std::size_t at = cut.at(cipher);
    ASSERT_LT(at, cipher.size());
    writeAll(dir / "cut", cipher.substr(0, at));
    const std::string old = "the old output, which must survive";
    writeAll(dir / "out", old);
    const auto before = dir.entries();

    std::vector<std::string> args{"decrypt", "--password-file", passwordFile, "--force",
                                  "-o",      dir / "out",       dir / "cut"};
    args.insert(args.begin() + 1, cut.choice.begin(), cut.choice.end());
    const ProcessResult toFile = cli(args);
    EXPECT_EQ(toFile.exitCode, 1) << toFile.err;
    EXPECT_FALSE(toFile.err.empty());
    EXPECT_EQ(readAll(dir / "out"), old);
    EXPECT_EQ(dir.entries(), before) << "no temporary file is left behind";

    args.erase(args.end() - 4, args.end() - 1); // --force -o OUT: standard output
    const ProcessResult toStdout = cli(args);
    EXPECT_EQ(toStdout.exitCode, 1);
    EXPECT_EQ(toStdout.out, "") << "nothing of a failed decryption reaches standard output";
    EXPECT_TRUE(fs::is_empty(tmp)) << "the held-back output is removed";
}

INSTANTIATE_TEST_SUITE_P(Cuts, CliCutInput, ::testing::ValuesIn(cuts),
                         [](const auto& info) { return testName(info.param.name); });

// Every command whose output outgrows a pipe's buffer meets the reader going away.
TEST_F(CliFaults, ClosedOutputPipeEndsWithAnInputOutputFailure)
{
    const std::string plain = lettersOf(256 * 1024);
    const std::string cipher = encrypt(plain, 2048, true);
    std::string digits(plain.size() * 4, '7');
    const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
        {{"encrypt", "--key-size", "64", "--password-file", passwordFile}, plain},
        {{"decrypt", "--password-file", passwordFile, "-"}, cipher},
        {{"pack"}, digits},
        {{"unpack"}, plain},
        {{"scramble", "--rule", "reverse-1"}, plain},
    };
    for (const bool oneProcessor : {false, true}) {
        std::optional<OnOneProcessor> one; // no writer thread: the failure comes from write()
        if (oneProcessor)
            one.emplace();
        for (const auto& [args, input] : runs) {
            SCOPED_TRACE(args[0] + (oneProcessor ? ", one processor" : ""));
            const ProcessResult r = cliIntoClosedPipe(args, input);
            EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
        }
    }
}

TEST_F(CliFaults, FullDiskOnStandardOutput)
{
    for (const bool oneProcessor : {false, true}) {
        SCOPED_TRACE(oneProcessor ? "one processor" : "all processors");
        std::optional<OnOneProcessor> one;
        if (oneProcessor)
            one.emplace();
        const ProcessResult r = shell(
            R"("$0" "$@" >/dev/full)",
            {"encrypt", "--key-size", "64", "--password-file", passwordFile}, lettersOf(1 << 20));
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    }
}

// -o onto a device that reports a full disk: the device stays what it is and the run fails.
TEST_F(CliFaults, FullDiskAsOutputFile)
{
    const fs::path device = makeFullDevice(dir.path());
    if (device.empty())
        GTEST_SKIP() << "this system does not let the test make a device node";
    writeAll(dir / "plain", lettersOf(1 << 20));
    const ProcessResult r = cli({"encrypt", "--key-size", "64", "--password-file", passwordFile,
                                 "--force", "-o", device, dir / "plain"});
    EXPECT_TRUE(isCharacterDevice(device)) << "the device node was replaced by a file";
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
}

} // namespace

// Decrypting into a pipe holds the output back until the whole text has decoded; what it holds
// meanwhile is never the plain text on disk. The run goes where unnamed temporary files are
// missing, so any temporary it makes has a name in the temporary folder, and that folder is
// searched once the first output arrives: by then everything has been checked.
class CliHoldBack : public CliFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(CliHoldBack, NoPlainTextReachesTheTemporaryFolder)
{
    const bool inputFromPipe = GetParam();
    const std::string marker = "Plain-Marker-7731";
    std::string plain;
    while (plain.size() < (std::size_t(5) << 20)) // more than is held in memory
        plain += marker + " of a long letter.\r\n";
    const std::string cipher = encrypt(plain, 64, false);
    ASSERT_EQ(cipher.size(), 64 + 8 * plain.size());
    writeAll(dir / "cipher", cipher);

    int input[2], output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    const std::string pw = passwordFile, cipherFile = dir / "cipher";
    const std::string tmpEnv = "TMPDIR=" + tmp.string(),
                      configEnv = "XDG_CONFIG_HOME=" + config.string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        for (const int fd : {input[0], input[1], output[0], output[1]})
            ::close(fd);
        ::putenv(const_cast<char*>(tmpEnv.c_str()));
        ::putenv(const_cast<char*>(configEnv.c_str()));
        ::execl(KELVANE_NO_UNNAMED, KELVANE_NO_UNNAMED, cliPath(), "decrypt", "--key-size", "64",
                "--unpacked", "--password-file", pw.c_str(),
                inputFromPipe ? "-" : cipherFile.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    if (inputFromPipe) {
        // The tool reads all of it before it writes anything, so this cannot dead-lock.
        for (std::size_t done = 0; done < cipher.size();) {
            const ssize_t n = ::write(input[1], cipher.data() + done, cipher.size() - done);
            ASSERT_GT(n, 0);
            done += std::size_t(n);
        }
    }
    ::close(input[1]);

    pollfd ready{output[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 120000), 1) << "no output"; // a guard against a hang only
    for (const auto& entry : fs::directory_iterator(tmp)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(readAll(entry.path()).find(marker), std::string::npos) << entry.path();
        }
    }

    const std::string out = readToEnd(output[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(out == plain) << out.size() << " bytes instead of " << plain.size();
    EXPECT_TRUE(fs::is_empty(tmp));
}

INSTANTIATE_TEST_SUITE_P(Inputs, CliHoldBack, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromPipe" : "FromFile"; });

// Standard output that is a regular file is written as the output is made and cut back to
// where it began when the input turns out bad (a damaged cipher text; a letter deep in digits to
// pack), so the file is as it was before the run.
// The input of a decryption into a pipe, changed between the pass that checks it and the one
// that decrypts it. strace holds the tool for three seconds at its second lseek, the rewind
// for the second pass; the test changes the file meanwhile, once the first pass has read all.
struct Change {
    const char* name;
    void (*apply)(const fs::path& file, const std::string& other);
    bool nothingOut; // the change is at the start: not a byte goes out
};

const Change changes[] = {
    {"another text under the same password in its place",
     [](const fs::path& file, const std::string& other) { writeAll(file, other); }, true},
    {"cut on a group boundary",
     [](const fs::path& file, const std::string&) {
         ASSERT_EQ(::truncate(file.c_str(), off_t(64 + 8 * (std::size_t(5) << 20))), 0);
     },
     false},
    {"a digit changed near the end",
     [](const fs::path& file, const std::string&) {
         std::string cipher = readAll(file);
         cipher[cipher.size() - 100] = cipher[cipher.size() - 100] == '0' ? '1' : '0';
         writeAll(file, cipher);
     },
     false},
    {"a group appended",
     [](const fs::path& file, const std::string&) {
         const std::string cipher = readAll(file);
         writeAll(file, cipher + cipher.substr(cipher.size() - 8));
     },
     false},
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.name;
}

class CliChangedInput : public CliFixture, public ::testing::WithParamInterface<Change> {};

// Regression: the second pass decrypted whatever the file held by then: another text under the
// same password came out whole with exit 0, a text cut on a group boundary came out short with
// exit 0, a damaged one after megabytes of plain text. Now nothing goes out that the first
// pass did not check, and the run fails at the first block that differs.
TEST_P(CliChangedInput, SecondPassDecryptsOnlyWhatWasChecked)
{
    if (!fs::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    const std::string plain = lettersOf(std::size_t(6) << 20); // more than is held in memory
    const fs::path file = dir / "letter.kel";
    writeAll(file, encrypt(plain, 64, false));
    const std::string other = encrypt(lettersOf(std::size_t(6) << 20 | 1).substr(1), 64, false);
    int output[2], secret[2];
    ASSERT_EQ(::pipe(output), 0);
    ASSERT_EQ(::pipe(secret), 0);
    ASSERT_EQ(::write(secret[1], (password + "\n").data(), password.size() + 1),
              ssize_t(password.size() + 1));
    ::close(secret[1]);
    const std::string errors = dir / "errors", name = file;
    const std::string tmpEnv = "TMPDIR=" + tmp.string(),
                      configEnv = "XDG_CONFIG_HOME=" + config.string();
    // LeakSanitizer cannot work under ptrace; a sanitizer build's other checks still run.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string sanitizerEnv =
        "ASAN_OPTIONS=" + std::string(sanitizer && *sanitizer ? sanitizer : "") +
        (sanitizer && *sanitizer ? ":" : "") + "detect_leaks=0";
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        ::dup2(output[1], 1);
        ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::dup2(secret[0], 3);
        ::putenv(const_cast<char*>(tmpEnv.c_str()));
        ::putenv(const_cast<char*>(configEnv.c_str()));
        ::putenv(const_cast<char*>(sanitizerEnv.c_str()));
        ::execl("/usr/bin/strace", "strace", "-qq", "-o", "/dev/null", "-e", "trace=lseek", "-e",
                "inject=lseek:delay_enter=3000000:when=2", cliPath(), "decrypt", "--key-size", "64",
                "--unpacked", "--password-fd", "3", name.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(secret[0]);
    // The tool, strace's child, once its descriptor of the file stands at the end: the first
    // pass has read it all, and the rewind is held.
    const auto readEverything = [&] {
        const std::string children = readAll("/proc/" + std::to_string(tracer) + "/task/" +
                                             std::to_string(tracer) + "/children");
        const std::string tool = "/proc/" + std::to_string(std::atoi(children.c_str()));
        std::error_code ignored;
        for (const auto& fd : fs::directory_iterator(tool + "/fd", ignored)) {
            if (fs::read_symlink(fd.path(), ignored) != file)
                continue;
            const std::string info = readAll(tool + "/fdinfo/" + fd.path().filename().string());
            return info.rfind("pos:", 0) == 0 &&
                   std::stoull(info.substr(4)) == std::uint64_t(fs::file_size(file));
        }
        return false;
    };
    bool held = false;
    for (int tries = 0; tries < 60000 && !held; ++tries) {
        held = readEverything();
        if (!held)
            ::usleep(1000);
    }
    if (!held) {
        ::kill(tracer, SIGKILL);
        ::waitpid(tracer, nullptr, 0);
        ::close(output[0]);
        GTEST_SKIP() << "strace did not hold the tool here: " << readAll(errors);
    }

    GetParam().apply(file, other);
    const std::string out = readToEnd(output[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(tracer, &status, 0), tracer);

    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3) << readAll(errors);
    EXPECT_NE(readAll(errors).find("it changed after the whole text was checked"),
              std::string::npos)
        << readAll(errors);
    EXPECT_TRUE(plain.compare(0, out.size(), out) == 0) << "not the start of the checked text";
    EXPECT_LT(out.size(), plain.size());
    if (GetParam().nothingOut) {
        EXPECT_EQ(out.size(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, CliChangedInput, ::testing::ValuesIn(changes),
                         [](const auto& info) { return testName(info.param.name); });

TEST_F(CliFaults, FailedRunLeavesStandardOutputFileAsItWas)
{
    std::string cipher = encrypt(lettersOf(1 << 20), 64, false);
    cipher[cipher.size() - 3] = 'x';
    writeAll(dir / "damaged", cipher);
    std::string digits(std::size_t(8) << 20, '7');
    digits[digits.size() - 5] = 'x';
    writeAll(dir / "digits", digits);
    const std::string decrypt =
        R"("$0" decrypt --key-size 64 --unpacked --password-file "$1" "$2" )";
    const std::string pack = R"("$0" pack "$4" )";
    for (const std::string& command : {decrypt, pack}) {
        writeAll(dir / "out", "kept\n");
        fs::remove(dir / "fresh");
        // The shell opens the output, as a script's redirection does: appended to, or fresh.
        const auto runInto = [&](const char* redirection, const fs::path& out) {
            return shell(command + redirection + R"("$3")",
                         {passwordFile, dir / "damaged", out, dir / "digits"});
        };
        const ProcessResult r = runInto(">>", dir / "out");
        EXPECT_NE(r.exitCode, 0) << command;
        EXPECT_EQ(readAll(dir / "out"), "kept\n") << command;
        const ProcessResult fresh = runInto(">", dir / "fresh");
        EXPECT_NE(fresh.exitCode, 0) << command;
        EXPECT_EQ(fs::file_size(dir / "fresh"), 0u) << command;
    }
}

// Names from the command line are the bytes given: one that is not UTF-8 names that file, never
// another one that a decoding of it into Unicode and back would give.
TEST_F(CliFaults, NamesThatAreNotUtf8AreUsedAsGiven)
{
    const std::string in = "in\xff.txt", out = "out\xe9.txt", pw = "pw\xfe";
    writeAll(dir / in, "12345");
    writeAll(dir / pw, password + "\n");
    const ProcessResult pack = cli({"pack", "-o", dir / out, dir / in});
    ASSERT_EQ(pack.exitCode, 0) << pack.err;
    EXPECT_TRUE(fs::exists(dir / out));
    const ProcessResult enc = cli({"encrypt", "--key-size", "64", "--password-file", dir / pw, "-o",
                                   dir / "cipher\x80", dir / in});
    ASSERT_EQ(enc.exitCode, 0) << enc.err;
    const ProcessResult dec = cli({"decrypt", "--password-file", dir / pw, dir / "cipher\x80"});
    EXPECT_EQ(dec.exitCode, 0) << dec.err;
    EXPECT_EQ(dec.out, "12345");
    const std::vector<std::string> expected{"cipher\x80", "config", in, out, "password", pw, "tmp"};
    std::vector<std::string> names = dir.entries();
    EXPECT_EQ(names, expected);
}

// Started with a standard descriptor closed, the tool never takes a file it opens later for it:
// a command that needs the closed one says so, the others work as usual.
TEST_F(CliFaults, ClosedStandardDescriptors)
{
    writeAll(dir / "digits", "12345");
    writeAll(dir / "cipher", encrypt(plainText, 64, false));
    struct Case {
        const char* name;
        const char* script; // $0 the tool, $1 the password file, $2 the folder
        int exitCode;
        const char* saying;  // in standard error
        const char* written; // standard output, or the file "out" when the script writes one
    };
    const Case cases[] = {
        {"standard output closed", R"("$0" pack "$2/digits" >&-)", 3, "standard output is closed",
         ""},
        {"standard input closed", R"("$0" pack <&-)", 3, "standard input is closed", ""},
        {"standard input closed, IN named", R"("$0" pack "$2/digits" <&-)", 0, "", "\x7B\x2D"},
        {"standard output closed, OUT named",
         R"("$0" decrypt --password-file "$1" -o "$2/out" --force "$2/cipher" >&-)", 0, "",
         plainText.c_str()},
        {"standard error closed", R"("$0" decrypt --password-file "$1" "$2/cipher" 2>&-)", 0, "",
         plainText.c_str()},
        {"password descriptor closed", R"("$0" decrypt --password-fd 0 "$2/cipher" <&-)", 3,
         "descriptor 0 of the password is closed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "out");
        const ProcessResult r = shell(c.script, {passwordFile, dir.path()});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.saying), std::string::npos) << r.err;
        const bool toFile = std::string(c.script).find("-o ") != std::string::npos;
        EXPECT_EQ(toFile ? readAll(dir / "out") : r.out, c.written);
        EXPECT_EQ(readAll(passwordFile), password + "\n");
        EXPECT_EQ(readAll(dir / "digits"), "12345");
    }
}
