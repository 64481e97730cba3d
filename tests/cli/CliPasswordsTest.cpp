// Where kelvane-cli takes the password from: files, descriptors, the fallbackPassword setting;
// and which passwords it refuses.
#include "CliFixture.h"

#include "Vornaldec.h"

#include <unistd.h>

using namespace kelvane::test;
namespace fs = std::filesystem;

namespace {

// Shared by the fixture, which encrypts it, and the tests, which compare decrypted output with it.
// The CR LF at its end must come back unchanged.
const std::string plainText = "Meet me at noon.\r\n";

// Each test starts with the file "cipher", which the tool itself made with the password "Zebra
// 42". The helpers differ only in command and arguments and meet in runWith(), where the settings
// folder is chosen, so a test can vary password source and settings separately.
class CliPasswords : public CliFixture {
protected:
    CliPasswords()
    {
        writeAll(passwordFile, "Zebra 42\n");
        writeAll(dir / "plain", plainText);
        const ProcessResult r = encrypt({"--password-file", passwordFile}, config);
        // A constructor cannot use the ASSERT macros, because they return from the function. After
        // a failure here the test still runs, but it is already marked as failed.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        writeAll(dir / "cipher", r.out);
    }

    // The password arguments go between the options and IN, so a caller can pass any source, a
    // file or --fallback, without repeating the rest.
    ProcessResult encrypt(const std::vector<std::string>& passwordArguments,
                          const fs::path& configHome) const
    {
        std::vector<std::string> arguments{"encrypt", "--key-size", "128"};
        arguments.insert(arguments.end(), passwordArguments.begin(), passwordArguments.end());
        arguments.push_back(dir / "plain");
        return runWith(arguments, configHome);
    }

    // Gives no key size and no packing, so the tool has to detect both. That is why the same
    // helper also reads texts encrypted with 64 bits.
    ProcessResult decrypt(const std::vector<std::string>& passwordArguments,
                          const fs::path& configHome, const std::string& cipher = "cipher") const
    {
        std::vector<std::string> arguments{"decrypt"};
        arguments.insert(arguments.end(), passwordArguments.begin(), passwordArguments.end());
        arguments.push_back(dir / cipher);
        return runWith(arguments, configHome);
    }

    ProcessResult runWith(const std::vector<std::string>& arguments,
                          const fs::path& configHome) const
    {
        ProcessCall call = cliCall(arguments);
        // Leads the tool to the settings under this folder, so the settings of the user who runs
        // the tests have no influence.
        call.environment["XDG_CONFIG_HOME"] = configHome;
        return runProcess(call);
    }
};

TEST_F(CliPasswords, Sources)
{
    const struct {
        const char* name;
        const char* source;
        std::string content;
        // False means the source is read without trouble but yields another password: "Zebra 42 "
        // keeps its trailing blank and so does not fit. The run then ends with 1, not with the
        // usage code 2.
        bool decrypts;
    } cases[] = {
        {"file, LF", "file", "Zebra 42\n", true},
        {"file, CR LF", "file", "Zebra 42\r\n", true},
        {"file without a line end", "file", "Zebra 42", true},
        {"file, only the first line counts", "file", "Zebra 42\nmore\n", true},
        {"file, blanks are kept", "file", "Zebra 42 \n", false},
        {"file, another password", "file", "Zebra 43\n", false},
        {"descriptor 0, the text named as IN", "fd0", "Zebra 42\n", true},
        {"descriptor 3, a pipe", "fd3", "Zebra 42\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessCall call = cliCall({"decrypt"});
        // -1 marks that no pipe was opened, which the clean-up after the run checks.
        int pipeFds[2] = {-1, -1};
        const std::string source = c.source;
        if (source == "file") {
            writeAll(dir / "source", c.content);
            call.arguments.insert(call.arguments.end(), {"--password-file", dir / "source"});
        } else if (source == "fd0") {
            call.arguments.insert(call.arguments.end(), {"--password-fd", "0"});
            // Standard input carries the password here, so the encrypted text has to be named as
            // IN.
            call.input = c.content;
        } else {
            ASSERT_EQ(::pipe(pipeFds), 0);
            // Written before the tool starts, which cannot block because the few bytes fit into
            // the pipe's buffer. The writing end is then closed, so the reader meets the end of
            // the data instead of waiting for more.
            ASSERT_EQ(::write(pipeFds[1], c.content.data(), c.content.size()),
                      ssize_t(c.content.size()));
            ::close(pipeFds[1]);
            call.fd3Descriptor = pipeFds[0];
            call.arguments.insert(call.arguments.end(), {"--password-fd", "3"});
        }
        call.arguments.push_back(dir / "cipher");
        const ProcessResult r = runProcess(call);
        // Closed only after the run, as the tool reads from this end through its descriptor 3.
        if (pipeFds[0] >= 0)
            ::close(pipeFds[0]);
        EXPECT_EQ(r.exitCode, c.decrypts ? 0 : 1) << r.err;
        EXPECT_EQ(r.out, c.decrypts ? plainText : "");
    }
}

// The password is typed in UTF-8 and used in the code page's bytes, as the window uses it.
TEST_F(CliPasswords, ConvertedToCodePage)
{
    writeAll(dir / "euro", "\xE2\x82\xAC\xC3\xBC\n"); // "€ü"
    const ProcessResult r = encrypt({"--password-file", dir / "euro"}, config);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Decrypts through the library with the code page's bytes, so the tool's own conversion is not
    // used a second time, where an error could cancel itself out. The five UTF-8 bytes have to
    // become two: 0x80 for the euro sign and 0xFC for the u with two dots.
    const std::string plain = kelvane::Vornaldec::decrypt_text(
        r.out, *kelvane::key_size_by_bits(128), "\x80\xFC", "glumpVKR", false);
    EXPECT_EQ(plain, plainText);
}

// A password read from the input that also carries the text takes its first line and not a
// byte more, so the text after it is encrypted whole (it was cut by a block of 4096 bytes).
TEST_F(CliPasswords, PasswordAndTextShareAnInput)
{
    std::string letter;
    // The loop ends at 8893 bytes or a little more, which is over two blocks of 4096. The numbered
    // lines all differ, so a lost, doubled or swapped piece changes the text.
    for (int i = 0; letter.size() < 8893; ++i)
        letter += "Line " + std::to_string(i) + " of a letter longer than a block.\r\n";
    writeAll(dir / "letter", letter);
    // For the cases that redirect a regular file: password line and text follow each other, as the
    // pipe delivers them.
    writeAll(dir / "both", "Zebra 42\n" + letter);
    // $0 the tool, $1 the fixture's folder.
    const std::string enc = R"("$0" encrypt --key-size 64 )";
    const std::string pipe = R"((echo 'Zebra 42'; cat "$1/letter") | )";
    const std::string file = R"( <"$1/both")";
    // The shell handles redirections from left to right, so in the last script 3<&0 has to come
    // after the file's redirection; before it, descriptor 3 would be a copy of the old standard
    // input.
    const std::pair<const char*, std::string> scripts[] = {
        {"--password-file /dev/stdin, a pipe", pipe + enc + "--password-file /dev/stdin"},
        {"--password-fd 3 3<&0, a pipe", pipe + enc + "--password-fd 3 3<&0"},
        {"--password-fd 0, a pipe", pipe + enc + "--password-fd 0"},
        {"--password-file /dev/stdin, a file", enc + "--password-file /dev/stdin" + file},
        {"--password-fd 3 3<&0, a file", enc + "--password-fd 3" + file + " 3<&0"},
    };
    for (const auto& [name, script] : scripts) {
        SCOPED_TRACE(name);
        const ProcessResult r = shell(script, {dir.path()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        writeAll(dir / "shared-cipher", r.out);
        const ProcessResult dec =
            decrypt({"--password-file", passwordFile}, config, "shared-cipher");
        EXPECT_EQ(dec.exitCode, 0) << dec.err;
        // The size is compared on its own because it shows at once how much is missing. The
        // comparison of the content uses EXPECT_TRUE, so a failure does not print the whole letter
        // twice.
        EXPECT_EQ(dec.out.size(), letter.size());
        EXPECT_TRUE(dec.out == letter);
    }
}

// A source with no line ending (it grew without bound) stops at 64 KiB with a usage error.
TEST_F(CliPasswords, SourceWithoutLineEndingIsBounded)
{
    // 64 KiB are 65536 bytes, so 70000 is past the limit. Unlike /dev/zero this source does end,
    // and it must be refused all the same.
    writeAll(dir / "long", std::string(70000, 'a'));
    const std::pair<const char*, std::string> sources[] = {
        {"--password-file /dev/zero", "--password-file /dev/zero"},
        {"--password-fd on /dev/zero", "--password-fd 3 3</dev/zero"},
        {"a file of 70000 bytes without a line ending", R"(--password-file "$1/long")"},
    };
    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        // Standard input is empty, so the tool cannot wait for a text, and the refusal comes from
        // the password source alone.
        const ProcessResult r =
            shell(R"("$0" encrypt --key-size 64 )" + source + " </dev/null", {dir.path()});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("no line ending within its first 64 KiB"), std::string::npos) << r.err;
    }
}

TEST_F(CliPasswords, Refused)
{
    // `saying` is a word that the message must contain. An empty password and a single blank are
    // refused with the same word when encrypting, while decrypting with a blank points to
    // --fallback.
    const struct {
        const char* name;
        const char* command;
        std::string content;
        const char* saying;
    } cases[] = {
        {"encrypt, empty file", "encrypt", "", "anyone"},
        {"encrypt, empty line", "encrypt", "\r\nsecond", "anyone"},
        {"encrypt, one blank", "encrypt", " \n", "anyone"},
        {"decrypt, one blank", "decrypt", " \n", "--fallback"},
        {"encrypt, outside the code page", "encrypt", "\xE6\x97\xA5x\n", "code page"},
        {"decrypt, not UTF-8", "decrypt", "\xFFpass\n", "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(dir / "refused", c.content);
        const std::vector<std::string> source{"--password-file", dir / "refused"};
        const ProcessResult r =
            std::string(c.command) == "encrypt" ? encrypt(source, config) : decrypt(source, config);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.saying), std::string::npos) << r.err;
        // Takes the password out of the content to look for it in the message: up to the line
        // feed, or everything if there is none, then without white space at both ends.
        // "\r\nsecond" leaves nothing, "\xFFpass\n" leaves "\xFFpass".
        std::string firstLine = c.content.substr(0, c.content.find('\n'));
        // The cast matters: std::isspace is undefined for negative values, and bytes such as 0xE6
        // are negative where char is signed.
        while (!firstLine.empty() && std::isspace(static_cast<unsigned char>(firstLine.back())))
            firstLine.pop_back();
        while (!firstLine.empty() && std::isspace(static_cast<unsigned char>(firstLine[0])))
            firstLine.erase(0, 1);
        // An empty string is found in every text and a single character in almost any message, so
        // only longer passwords can be checked this way.
        if (firstLine.size() > 1) {
            EXPECT_EQ(r.err.find(firstLine), std::string::npos) << "the password must not be shown";
        }
    }
}

// --fallback encrypts with the setting; the text then decrypts with --fallback under the same
// settings and with the setting's value typed as the password, but not under other settings.
TEST_F(CliPasswords, Fallback)
{
    const struct {
        const char* name;
        std::string settings; // empty: no settings file
        // The password that --fallback is expected to stand for under these settings.
        std::string samePassword;
        // Part of the note expected on standard error; empty means that nothing may be written
        // there.
        std::string problem;
    } cases[] = {
        {"no settings file: the default", "", "glumpVKR", ""},
        {"the setting", "[General]\nfallbackPassword=Custom 7\n", "Custom 7", ""},
        {"an empty setting: the default, with a note", "[General]\nfallbackPassword=\n", "glumpVKR",
         "empty fallbackPassword"},
    };
    const auto settingsIn = [](const fs::path& home, const std::string& content) {
        fs::create_directories(home / "Kelvane");
        writeAll(home / "Kelvane" / "Kelvane.conf", content);
    };
    // Its setting differs from the password used in every row, so decrypting with it has to fail
    // each time.
    const TempDir otherHome;
    settingsIn(otherHome.path(), "[General]\nfallbackPassword=Other\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row; without settings it stays empty, which is the case of the
        // missing file.
        const TempDir home;
        if (!c.settings.empty())
            settingsIn(home.path(), c.settings);
        const ProcessResult enc = encrypt({"--fallback"}, home.path());
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        if (c.problem.empty()) {
            EXPECT_EQ(enc.err, "");
        } else {
            EXPECT_NE(enc.err.find(c.problem), std::string::npos) << enc.err;
            // Exactly one line feed, so the note is a single line and is not repeated.
            EXPECT_EQ(std::count(enc.err.begin(), enc.err.end(), '\n'), 1) << enc.err;
        }
        writeAll(dir / "fallback-cipher", enc.out);

        EXPECT_EQ(decrypt({"--fallback"}, home.path(), "fallback-cipher").out, plainText);
        writeAll(dir / "same", c.samePassword + '\n');
        // A typed password gives the plain text too, so --fallback is only another way to name a
        // password and leaves no special mark that decrypting would need.
        EXPECT_EQ(decrypt({"--password-file", dir / "same"}, home.path(), "fallback-cipher").out,
                  plainText);
        // 1 is the code for a password that does not fit: the setting is read properly but holds
        // another value.
        EXPECT_EQ(decrypt({"--fallback"}, otherHome.path(), "fallback-cipher").exitCode, 1);
    }
}

} // namespace
