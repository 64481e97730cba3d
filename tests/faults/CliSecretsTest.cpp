// The password never leaves the process: through success and every kind of failure, neither
// standard output, standard error, the output files, the temporary folder nor the settings
// folder ever hold it.

#include "CliFixture.h"

using namespace kelvane::test;
namespace fs = std::filesystem;

namespace {

// Distinctive enough that no cipher text or message holds it by chance.
const std::string secret = "Qx7-Marker-Secret#91";

enum class Source { File, Descriptor };

class CliSecrets : public CliFixture, public ::testing::WithParamInterface<Source> {
protected:
    // Runs after the base constructor, so it replaces the password that one wrote to the file.
    CliSecrets() { writeAll(passwordFile, secret + "\n"); }

    // The password option goes right after the command name, so args must not be empty: "decrypt
    // cipher" becomes "decrypt --password-fd 3 cipher".
    ProcessResult run(std::vector<std::string> args, const std::string& input = {}) const
    {
        if (GetParam() == Source::File)
            args.insert(args.begin() + 1, {"--password-file", passwordFile});
        else
            args.insert(args.begin() + 1, {"--password-fd", "3"});
        // Descriptor 3 is given the password file only when the option names it; otherwise the
        // path stays empty.
        return cli(args, input, GetParam() == Source::Descriptor ? passwordFile : fs::path());
    }

    // Every file under the fixture's folder but the password file itself.
    void expectNoFileHoldsTheSecret() const
    {
        // The walk starts at dir, so it takes in the settings and temporary folders as well as the
        // outputs the runs leave.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            if (entry.is_regular_file() && entry.path() != passwordFile) {
                EXPECT_EQ(readAll(entry.path()).find(secret), std::string::npos) << entry.path();
            }
        }
    }
};

// One encryption supplies the input for the decrypting runs. Each run's exit code and both its
// streams are checked at once, the files only after the last run.
TEST_P(CliSecrets, NeverWrittenAnywhere)
{
    const std::string plain = "Dear friend,\r\nthe password is not in here.\r\n";
    writeAll(dir / "plain", plain);
    writeAll(dir / "existing", "old");
    const ProcessResult enc = run({"encrypt", "--key-size", "128", "--pack"}, plain);
    ASSERT_EQ(enc.exitCode, 0) << enc.err;
    // Saving the cipher text also puts it among the files searched at the end.
    writeAll(dir / "cipher", enc.out);
    // Five characters are replaced by five others, so the text is damaged but keeps its length.
    writeAll(dir / "damaged", enc.out.substr(0, enc.out.size() - 5) + "xxxxx");

    struct Run {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
    };
    // Exit code 1 goes with text that does not decrypt as asked, 2 with a refused option or
    // output, 3 with a path that cannot be opened. The cipher was made with 128 and --pack, which
    // is what 2048 and --unpacked contradict; "existing" is refused as no run passes --force.
    const Run runs[] = {
        {"encrypt to a file", {"encrypt", "--key-size", "64", "-o", dir / "c64", dir / "plain"}, 0},
        {"decrypt to a file", {"decrypt", "-o", dir / "p", dir / "cipher"}, 0},
        {"decrypt to standard output", {"decrypt", dir / "cipher"}, 0},
        {"wrong key size", {"decrypt", "--key-size", "2048", dir / "cipher"}, 1},
        {"wrong packing", {"decrypt", "--unpacked", "-o", dir / "p2", dir / "cipher"}, 1},
        {"damaged text", {"decrypt", "-o", dir / "p3", dir / "damaged"}, 1},
        {"existing output", {"decrypt", "-o", dir / "existing", dir / "cipher"}, 2},
        {"unknown key size", {"encrypt", "--key-size", "99", dir / "plain"}, 2},
        {"missing input", {"decrypt", dir / "nothing-here"}, 3},
        {"missing output folder",
         {"encrypt", "--key-size", "64", "-o", dir / "no/c", dir / "plain"},
         3},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        const ProcessResult result = run(r.args);
        // The code is compared so that a run failing for another reason, before it reaches the
        // case it is named for, does not pass unnoticed.
        EXPECT_EQ(result.exitCode, r.exitCode) << result.err;
        EXPECT_EQ(result.out.find(secret), std::string::npos);
        EXPECT_EQ(result.err.find(secret), std::string::npos) << result.err;
    }
    expectNoFileHoldsTheSecret();
    EXPECT_TRUE(fs::is_empty(config)) << "no settings are written";
}

INSTANTIATE_TEST_SUITE_P(Sources, CliSecrets, ::testing::Values(Source::File, Source::Descriptor),
                         [](const auto& info) {
                             return info.param == Source::File ? "PasswordFile" : "Descriptor";
                         });

} // namespace
