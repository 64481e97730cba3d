#pragma once
// kelvane-cli run as a script would, in a folder of its own: settings under it (none unless a
// test writes them), its temporary files under it, and a file holding the password. Every test
// of the tool, of its failures and faults alike, is a test over this fixture.

#include "Files.h"
#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <string_view>

namespace kelvane::test {

class CliFixture : public ::testing::Test {
protected:
    CliFixture();

    /// Runs kelvane-cli with `arguments` and `input` as standard input; `fd3`, when given, is
    /// opened as its descriptor 3.
    ProcessResult cli(const std::vector<std::string>& arguments, const std::string& input = {},
                      const std::filesystem::path& fd3 = {}) const;
    /// The call cli() makes, for a test that changes more of it (a descriptor, the folder, the
    /// settings) before it hands it to runProcess.
    ProcessCall cliCall(const std::vector<std::string>& arguments,
                        const std::string& input = {}) const;
    /// Runs `script` in bash with kelvane-cli as $0 and `arguments` as $1 and on, in the
    /// fixture's settings and temporary folder: for redirections a script would make.
    ProcessResult shell(const std::string& script, const std::vector<std::string>& arguments = {},
                        const std::string& input = {}) const;
    /// Runs `command | head -c 10`, so that the tool's output pipe closes under it; the result is
    /// the tool's own.
    ProcessResult cliIntoClosedPipe(const std::vector<std::string>& arguments,
                                    const std::string& input) const;
    /// The text encrypted with the fixture's password.
    std::string encrypt(const std::string& plain, int bits, bool pack) const;

    TempDir dir;
    std::filesystem::path config; ///< XDG_CONFIG_HOME
    std::filesystem::path tmp;    ///< TMPDIR
    std::filesystem::path passwordFile;
    std::string password = "fault pass";
};

/// Keeps this process, and so every tool it starts, on one of the processors it may use while it
/// lives: kelvane-cli then writes without its writer thread.
class OnOneProcessor {
public:
    OnOneProcessor();
    ~OnOneProcessor();
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;

private:
    cpu_set_t before_;
};

/// A device node that reports a full disk, made in `folder` so that nothing can replace the
/// system's own /dev/full. Empty when the system does not let the test make one.
std::filesystem::path makeFullDevice(const std::filesystem::path& folder);
bool isCharacterDevice(const std::filesystem::path& path);
/// `size` bytes of prose in CR LF lines, the same for every call.
std::string lettersOf(std::size_t size);
/// A row's description as the name of a parameterised test (letters, digits and '_' only).
std::string testName(std::string_view description);

} // namespace kelvane::test
