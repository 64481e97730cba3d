// A settings file that cannot serve: readFallbackPassword() says why and gives the default,
// never an empty password; kelvane-cli --fallback says it once and works with the default.
// The window's key layout and session choices are read the same way.

#include "Settings.h"
#include "CliFixture.h"
#include "Vornalenc.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;
namespace fs = std::filesystem;

namespace {

// One settings file and what reading it must give; both BadSettings tests run on each row, one
// through the function and one through the command line tool.
struct Case {
    const char* name;
    // The settings file's bytes; "<folder>" makes a folder at its path, "<fifo>" a named pipe
    // (which must not stall the reading), "<none>" no file.
    std::string content;
    // Matched as a substring, so the rest of the message can be reworded without touching the
    // table.
    const char* problem; // a part of the problem's wording; empty: no problem
    const char* password;
};

// Rows with a NUL byte pass an explicit length, because a std::string built from the bare literal
// would stop at the NUL; the count must follow any change to the text. In NulInsideTheValue, 10
// bytes of section line, 17 up to the equals sign and 5 of value make 32. The two bound rows sit
// on either side of 1024 KiB (1048576 bytes): 34 + 1048512 + 1 = 1048547 is 29 bytes under it, 34
// + 1048576 + 1 = 1048611 is 35 over.
const Case cases[] = {
    {"NoFile", "<none>", "", "glumpVKR"},
    {"NoKey", "[General]\nother=1\n", "", "glumpVKR"},
    {"Setting", "[General]\nfallbackPassword=Mine 2\n", "", "Mine 2"},
    {"Folder", "<folder>", "cannot be read", "glumpVKR"},
    {"NamedPipe", "<fifo>", "cannot be read", "glumpVKR"},
    {"EmptyValue", "[General]\nfallbackPassword=\n", "empty fallbackPassword", "glumpVKR"},
    {"QuotedEmptyValue", "[General]\nfallbackPassword=\"\"\n", "empty fallbackPassword",
     "glumpVKR"},
    {"NulInsideTheValue", std::string("[General]\nfallbackPassword=ab\0cd\n", 32),
     "not a text file", "glumpVKR"},
    {"BinaryGarbage", std::string("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff\xfe[\x00\x01", 14),
     "not a text file", "glumpVKR"},
    {"UnclosedSection", "[General\nfallbackPassword=abc\n", "not a valid settings file",
     "glumpVKR"},
    {"List", "[General]\nfallbackPassword=a, b\n", "not a single text", "glumpVKR"},
    {"RawBytes", "[General]\nfallbackPassword=@ByteArray(xy)\n", "not a single text", "glumpVKR"},
    {"OutsideTheCodePage", "[General]\nfallbackPassword=\xe6\x97\xa5\n", "code page", "glumpVKR"},
    {"JustUnderTheBound",
     "[General]\nfallbackPassword=Mine 2\n" + std::string((1 << 20) - 64, ';') + "\n", "",
     "Mine 2"},
    {"LargerThanTheBound",
     "[General]\nfallbackPassword=Mine 2\n" + std::string(1 << 20, ';') + "\n",
     "is larger than 1024 KiB, so it is not a settings file", "glumpVKR"},
};

void placeSettings(const fs::path& config, const std::string& content)
{
    const fs::path file = config / "Kelvane" / "Kelvane.conf";
    fs::create_directories(file.parent_path());
    // The markers are compared with the whole content; anything else is written byte for byte,
    // embedded NULs included.
    if (content == "<folder>")
        fs::create_directory(file);
    else if (content == "<fifo>")
        ::mkfifo(file.c_str(), 0600);
    else if (content != "<none>")
        writeAll(file, content);
}

class BadSettings : public CliFixture, public ::testing::WithParamInterface<Case> {
protected:
    // The base class is constructed first, so config is ready here, and the file is in place
    // before the test body runs.
    BadSettings() { placeSettings(config, GetParam().content); }
};

TEST_P(BadSettings, ReadFallbackPasswordSaysWhyAndUsesTheDefault)
{
    const Case& c = GetParam();
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The variable points at the fixture's folder only around this call; the checks below work on
    // the returned copy.
    const FallbackPassword read = readFallbackPassword();
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(read.bytes, c.password);
    EXPECT_FALSE(read.bytes.empty());
    // An empty part needs its own branch: contains() is true for an empty string, so it would
    // accept any message.
    if (*c.problem == '\0') {
        EXPECT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    } else {
        EXPECT_TRUE(read.problem.contains(QString::fromLatin1(c.problem)))
            << read.problem.toStdString();
        EXPECT_TRUE(read.problem.contains(QString::fromStdString(config.string())))
            << "the problem names the file";
    }
}

// Shows which password the tool really used by a round trip: encrypt with the fallback, then
// decrypt with the row's expected password given explicitly.
TEST_P(BadSettings, CommandLineToolSaysItOnceAndWorks)
{
    const Case& c = GetParam();
    const std::string plain = "fallback text\r\n";
    const ProcessResult enc = cli({"encrypt", "--key-size", "64", "--fallback"}, plain);
    // Fatal, since without the ciphertext the decryption below would say nothing about the
    // password.
    ASSERT_EQ(enc.exitCode, 0) << enc.err;
    if (*c.problem == '\0') {
        EXPECT_EQ(enc.err, "");
    } else {
        EXPECT_NE(enc.err.find(c.problem), std::string::npos) << enc.err;
        // One newline in all of standard error means the problem was reported once and nothing
        // else was printed.
        EXPECT_EQ(std::count(enc.err.begin(), enc.err.end(), '\n'), 1) << enc.err;
    }
    // The text opens with the password the fallback stood for, typed in.
    writeAll(dir / "cipher", enc.out);
    writeAll(passwordFile, std::string(c.password) + "\n");
    const ProcessResult dec = cli({"decrypt", "--password-file", passwordFile, dir / "cipher"});
    EXPECT_EQ(dec.exitCode, 0) << dec.err;
    // The comparison is exact, so the CR LF at the end must survive as well.
    EXPECT_EQ(dec.out, plain);
}

// The row's name becomes the test's name, so GoogleTest needs it to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, BadSettings, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's two choices, [Keys] layout and [Session] remember: the default without a word
// when they are absent, the default with a word when they cannot serve.
struct ChoiceCase {
    const char* name;
    std::string content;
    // Each choice has its own expected value and problem, as one can fail without the other.
    KeyLayout layout;
    const char* layoutProblem;
    bool remember;
    const char* rememberProblem;
};

// "Standard" with a capital is refused, so the layout's value is case-sensitive. A file that
// cannot be read at all (Folder, Binary) must be reported by both choices. Binary's length of 24
// is 7 + 15 + the NUL + the newline.
const ChoiceCase choiceCases[] = {
    {"NoFile", "<none>", KeyLayout::Menus, "", false, ""},
    {"OnlyGeneral", "[General]\nfallbackPassword=x\n", KeyLayout::Menus, "", false, ""},
    {"BothOn", "[General]\nfallbackPassword=x\n[Keys]\nlayout=standard\n[Session]\nremember=true\n",
     KeyLayout::Standard, "", true, ""},
    {"RememberOff", "[Session]\nremember=false\n", KeyLayout::Menus, "", false, ""},
    {"UnknownValues", "[Keys]\nlayout=Standard\n[Session]\nremember=yes\n", KeyLayout::Menus,
     "is not \"standard\"", false, "neither true nor false"},
    {"Lists", "[Keys]\nlayout=standard, menus\n[Session]\nremember=true, false\n", KeyLayout::Menus,
     "not a single text", false, "not a single text"},
    {"Folder", "<folder>", KeyLayout::Menus, "cannot be read", false, "cannot be read"},
    {"Binary", std::string("[Keys]\nlayout=standard\0\n", 24), KeyLayout::Menus, "not a text file",
     false, "not a text file"},
};

class Choices : public CliFixture, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    Choices() { placeSettings(config, GetParam().content); }
};

// Shared by both choices: an empty part demands no problem, any other must occur in the message.
void expectProblem(const QString& problem, const char* part)
{
    if (*part == '\0')
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    else
        EXPECT_TRUE(problem.contains(QString::fromLatin1(part))) << problem.toStdString();
}

TEST_P(Choices, DefaultUnlessSetAndSaysWhy)
{
    const ChoiceCase& c = GetParam();
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Both settings are read from the same file, one after the other, while the variable is set.
    const KeyLayoutSetting layout = readKeyLayout();
    const SessionSetting session = readSessionSetting();
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(layout.layout, c.layout);
    expectProblem(layout.problem, c.layoutProblem);
    EXPECT_EQ(session.remember, c.remember);
    expectProblem(session.problem, c.rememberProblem);
}

INSTANTIATE_TEST_SUITE_P(Files, Choices, ::testing::ValuesIn(choiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
