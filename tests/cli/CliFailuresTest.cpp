// kelvane-cli's failures: the exit code of each class, the message on standard error only, and
// that a failed run loses nothing: no partial output, an existing OUT untouched.
#include "CliFixture.h"

using namespace kelvane::test;
namespace fs = std::filesystem;

namespace {

// Prepares what the failure cases need: a wrong password, a good 64 bit text both in memory and as
// the file "cipher", and a damaged long text. The tests name files as "@name", which expand()
// turns into real paths just before a run.
class CliFailures : public CliFixture {
protected:
    CliFailures()
    {
        writeAll(dir / "wrongpw", "wrong\n");
        cipher = encrypt("Hello, world!\r\n", 64, false);
        writeAll(dir / "cipher", cipher);
    }

    // A long text with one odd group (which never comes from a right key) 300000 groups in.
    std::string damagedText() const
    {
        // One character becomes 8 digits after a header of 256 digits, so 400000 characters give
        // 256 + 3200000 = 3200256 digits. The size check guards this layout, as the next step
        // relies on it to overwrite exactly one group.
        std::string damaged = encrypt(std::string(400000, 'x'), 256, false);
        EXPECT_EQ(damaged.size(), 256u + 8 * 400000);
        // The offset is 256 + 8 * 300000 = 2400256 counted from 0, so messages that count from 1
        // name digit 2400257.
        damaged.replace(256 + 8 * 300000, 8, "99999999");
        return damaged;
    }

    // "@name" stands for a file of the fixture's folder, "@" for the folder itself.
    std::vector<std::string> expand(std::vector<std::string> arguments) const
    {
        // "@cipher" becomes the path of that file and "@" the folder's own path; an empty argument
        // stays empty, as the cases with an empty IN or OUT need. The list is taken by value, so
        // the caller's table is not changed.
        for (std::string& argument : arguments)
            if (!argument.empty() && argument[0] == '@')
                argument = argument == "@" ? dir.path() : dir / argument.substr(1);
        return arguments;
    }

    std::string cipher;
};

// One run of the tool: the arguments still in "@" form, the text for standard input, and the
// expected exit code. `saying` is only a part of the message, so its other wording may change.
struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    int exitCode;
    std::string saying;
};

TEST_F(CliFailures, ExitCodeAndMessageOfEachClass)
{
    const std::string pw = "--password-file", pwFile = passwordFile;
    // Names both the key size and the packing, so the tool has nothing to detect. Cases without
    // these options take the detecting path, whose messages differ.
    const std::vector<std::string> named64{"decrypt", "--key-size", "64", "--unpacked", pw, pwFile};
    // Works on a copy of the base arguments, so enc64 can be extended differently in several rows.
    const auto with = [](std::vector<std::string> a, std::initializer_list<std::string> more) {
        a.insert(a.end(), more);
        return a;
    };
    const std::vector<std::string> enc64{"encrypt", "--key-size", "64"};
    const std::string damaged = damagedText();
    // The codes follow the class in the name: 2 for usage, 3 for i/o, 1 for a text or password
    // that fails. Positions in messages count from 1 while substr counts from 0: in "12a4" the
    // letter has index 2 and position 3, the x put at index 70 is position 71, and the blank
    // inserted at 256 + 65536 = 65792 is position 65793.
    const ExitCase cases[] = {
        {"usage: unknown option", with(enc64, {pw, pwFile, "--bogus"}), "", 2,
         "Unknown option '--bogus'."},
        {"usage: an unknown single-dash word is named whole",
         {"pack", "-o", "-out", "-x.txt"},
         "",
         2,
         "Unknown option '-x.txt'."},
        {"usage: unknown key size", {"encrypt", "--key-size", "100", pw, pwFile}, "", 2, "'100'"},
        {"usage: no command", {}, "", 2, "command"},
        {"usage: unknown command", {"frobnicate"}, "", 2, "frobnicate"},
        {"usage: encrypt without a key size", {"encrypt", pw, pwFile}, "", 2, "--key-size"},
        {"usage: two password sources", with(enc64, {pw, pwFile, "--fallback"}), "", 2, "only one"},
        {"usage: packed and unpacked",
         {"decrypt", "--packed", "--unpacked", pw, pwFile},
         "",
         2,
         "--unpacked"},
        {"usage: unknown rule", {"scramble", "--rule", "sideways"}, "", 2, "sideways"},
        {"usage: option of another command", {"pack", "--rule", "switch"}, "", 2, "rule"},
        {"usage: no password source, no terminal", enc64, "text", 2, "no terminal"},

        {"i/o: missing input", {"pack", "@missing"}, "", 3, "No such file or directory"},
        {"i/o: input is a folder", {"unpack", "@"}, "", 3, "Is a directory"},
        {"i/o: output folder missing", {"pack", "-o", "@none/out"}, "12", 3, "cannot create"},
        {"i/o: missing password file", with(enc64, {pw, "@missing"}), "text", 3,
         "No such file or directory"},

        {"usage: empty OUT", {"pack", "-o", ""}, "12", 2, "empty OUT"},
        {"usage: empty IN", {"pack", ""}, "12", 2, "IN is empty"},
        {"usage: a key size given twice", with(enc64, {pw, pwFile, "--key-size", "128"}), "text", 2,
         "--key-size is given more than once"},
        {"usage: OUT given twice, short and long",
         {"pack", "-o", "@a", "--output", "@b"},
         "12",
         2,
         "--output is given more than once"},
        {"usage: a flag given twice",
         {"pack", "--force", "--force"},
         "12",
         2,
         "--force is given more than once"},
        {"usage: OUT is a folder, even with --force",
         {"pack", "--force", "-o", "@"},
         "12",
         2,
         "is a folder; name a file to write to"},

        {"failed: pack of a non-digit", {"pack"}, "12a4", 1, "position 3"},
        {"failed: wrong password",
         {"decrypt", "--key-size", "64", "--unpacked", pw, "@wrongpw", "@cipher"},
         "",
         1,
         "does not match"},
        {"failed: wrong password, detected",
         {"decrypt", pw, "@wrongpw", "@cipher"},
         "",
         1,
         "no key size"},
        {"failed: wrong key size",
         {"decrypt", "--key-size", "128", "--unpacked", pw, pwFile, "@cipher"},
         "",
         1,
         "128 bit"},
        {"failed: wrong packing",
         {"decrypt", "--key-size", "64", "--packed", pw, pwFile, "@cipher"},
         "",
         1,
         "64 bit, packed"},
        {"failed: not an encrypted text",
         {"decrypt", pw, pwFile},
         "Dear Sir,\r\n",
         1,
         "not an encrypted text: position 1 holds 'D', where a digit must stand; read as "
         "packed, it decodes under no key size"},
        {"failed: empty input, detected",
         {"decrypt", pw, pwFile},
         "",
         1,
         "the input is not an encrypted text: it is empty"},
        {"failed: only line breaks, detected",
         {"decrypt", pw, pwFile},
         "\r\n\n",
         1,
         "the input is not an encrypted text: it holds only blanks and line breaks"},
        {"failed: empty input, named", named64, "", 1,
         "the input is not an encrypted text: it is empty"},
        {"failed: a letter, unpacked and detected size",
         {"decrypt", "--unpacked", pw, pwFile},
         "12a4",
         1,
         "not an encrypted text: position 3 holds 'a', where a digit must stand"},
        // Where the tool's parallel decryption cuts the body into segments (65536 digits after
        // the header of 256 digits), a blank is refused at its own position like anywhere else.
        {"failed: a blank where two segments meet",
         {"decrypt", "--key-size", "256", "--unpacked", pw, pwFile},
         damaged.substr(0, 65792) + ' ' + damaged.substr(65792),
         1,
         "position 65793 holds a blank, where a digit must stand"},
        {"failed: a letter, named", named64, cipher.substr(0, 70) + "x" + cipher.substr(71), 1,
         "not an encrypted text: position 71 holds 'x'"},
        {"failed: text cut inside its header", named64, cipher.substr(0, 40), 1, "cannot decrypt"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult r = cli(expand(c.arguments), c.input);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Holds for every class: a script reading standard output must never take a message or a
        // part of a result for the text.
        EXPECT_EQ(r.out, "");
        // rfind with start 0 can match only at the very beginning, so this checks that the message
        // starts with the tool's name.
        EXPECT_EQ(r.err.rfind("kelvane-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.saying), std::string::npos) << r.err;
        // When OUT is a folder, the message must not suggest --force, since the option does not
        // help there. Only the row whose expected text contains "folder" gets this check; "Is a
        // directory" does not match.
        if (c.saying.find("folder") != std::string::npos) {
            EXPECT_EQ(r.err.find("--force"), std::string::npos) << r.err;
        }
    }
}

// An existing OUT may be replaced only when --force is given and the decryption succeeds. The
// three rows leave out the first, meet both and break the second.
TEST_F(CliFailures, ExistingOutput)
{
    // Has no password source yet; each row adds a right or a wrong one.
    const std::vector<std::string> decrypt{"decrypt", "--key-size", "64", "--unpacked", "@cipher"};
    const auto with = [&](std::initializer_list<std::string> more) {
        std::vector<std::string> a = decrypt;
        a.insert(a.end(), more);
        return a;
    };
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        bool replaced;
    } cases[] = {
        {"kept without --force", with({"--password-file", "@password"}), 2, false},
        {"replaced with --force", with({"--password-file", "@password", "--force"}), 0, true},
        {"kept when the decryption fails, even with --force",
         with({"--password-file", "@wrongpw", "--force"}), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so the listing at the end shows what this run alone left
        // behind.
        const TempDir outDir;
        const fs::path out = outDir / "out.txt";
        writeAll(out, "the old content");
        // expand() looks files up in the fixture's folder, so OUT, which lies in another one, is
        // added afterwards as a full path.
        std::vector<std::string> arguments = expand(c.arguments);
        arguments.insert(arguments.end(), {"-o", out});
        const ProcessResult r = cli(arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(readAll(out), c.replaced ? "Hello, world!\r\n" : "the old content");
        // Nothing but out.txt may remain, after success or failure, so a temporary file used on
        // the way would be noticed.
        EXPECT_EQ(outDir.entries(), std::vector<std::string>{"out.txt"});
    }
}

// The damage sits megabytes into the text: chunks before it decode, and must still not appear.
TEST_F(CliFailures, DamagedTextWritesNothing)
{
    const std::string damaged = damagedText();
    // Four runs: key size and packing detected or named, each with output to a file and to
    // standard output. Both ways of choosing must hold back the text until all of it has been
    // decoded.
    for (const bool detected : {false, true}) {
        for (const bool toFile : {true, false}) {
            SCOPED_TRACE(std::string(detected ? "detected choice" : "named choice") +
                         (toFile ? ", to a file" : ", to standard output"));
            const TempDir outDir;
            std::vector<std::string> arguments{"decrypt"};
            if (!detected)
                arguments.insert(arguments.end(), {"--key-size", "256", "--unpacked"});
            arguments.insert(arguments.end(), {"--password-file", passwordFile});
            if (toFile)
                arguments.insert(arguments.end(), {"-o", outDir / "plain.txt"});
            const ProcessResult r = cli(arguments, damaged);
            EXPECT_EQ(r.exitCode, 1);
            // Standard output cannot be taken back once written, so it must be empty although
            // 300000 groups decode before the damage.
            EXPECT_EQ(r.out, "");
            // The header, then 300000 good groups.
            EXPECT_NE(r.err.find("digit 2400257"), std::string::npos) << r.err;
            // No file at all, neither plain.txt nor a temporary one beside it.
            EXPECT_EQ(outDir.entries(), std::vector<std::string>{});
        }
    }
}

TEST_F(CliFailures, BrokenPipe)
{
    // 2 << 20 is 2097152, so the text is 2 MiB and its encrypted form is larger still.
    writeAll(dir / "big", std::string(2 << 20, 'y'));
    const ProcessResult r = cliIntoClosedPipe(
        {"encrypt", "--key-size", "64", "--password-file", passwordFile, dir / "big"}, {});
    // Writing to a pipe without a reader raises SIGPIPE, which ends a process by default. The tool
    // must survive it, report the failed write itself and leave with the i/o code 3.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("kelvane-cli: cannot write to standard output"), std::string::npos)
        << r.err;
}

} // namespace
