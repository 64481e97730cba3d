// kelvane-cli against faults of its surroundings: a missing output folder, an input cut short,
// a reader that goes away, a full disk. Each run must end with the right exit code and a
// message, and must leave no partial output and any old output file exactly as it was.

#include "CliFixture.h"

#include <csignal>

using namespace kelvane::test;
namespace fs = std::filesystem;

namespace {

const std::string plainText = "A letter\r\nwith a second line, and codes \x01\x80\xff.\r\n";

std::string lettersOf(std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "All work and no play makes a dull text.\r\n";
    text.resize(size);
    return text;
}

class CliFaults : public CliFixture {};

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

INSTANTIATE_TEST_SUITE_P(Cuts, CliCutInput, ::testing::ValuesIn(cuts), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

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
    for (const auto& [args, input] : runs) {
        SCOPED_TRACE(args[0]);
        const ProcessResult r = cliIntoClosedPipe(args, input);
        EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
    }
}

TEST_F(CliFaults, FullDiskOnStandardOutput)
{
    std::vector<std::string> shell{
        "-c", R"("$0" "$@" >/dev/full)", cliPath(),   "encrypt", "--key-size",
        "64", "--password-file",         passwordFile};
    const ProcessResult r = runProcess({"/bin/bash",
                                        shell,
                                        lettersOf(1 << 20),
                                        {{"XDG_CONFIG_HOME", config}, {"TMPDIR", tmp}},
                                        {},
                                        -1,
                                        {}});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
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
