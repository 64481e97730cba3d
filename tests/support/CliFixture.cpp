/*
 * Gives each test its folders and password file, and funnels the runs of the tool through one
 * ProcessCall. cliCall() fills in the program, input and environment; cli() adds descriptor 3 and
 * shell() swaps in bash before either hands the call to runProcess. cliIntoClosedPipe() builds on
 * shell(), encrypt() on cli(), and the free functions make devices, text and names for tests.
 */
#include "CliFixture.h"

#include <cctype>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace kelvane::test {

// The paths derive from `dir`, which the class declares first and so constructs first; moving it
// below them would break this.
CliFixture::CliFixture() : config(dir / "config"), tmp(dir / "tmp"), passwordFile(dir / "password")
{
    std::filesystem::create_directory(config);
    std::filesystem::create_directory(tmp);
    writeAll(passwordFile, password + "\n");
}

OnOneProcessor::OnOneProcessor()
{
    EXPECT_EQ(::sched_getaffinity(0, sizeof before_, &before_), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        // Takes the lowest permitted processor: a mask of {2, 3} becomes {2}.
        if (CPU_ISSET(cpu, &before_)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    // Programs started from here on inherit this mask through fork and exec.
    EXPECT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
}

OnOneProcessor::~OnOneProcessor()
{
    ::sched_setaffinity(0, sizeof before_, &before_);
}

ProcessCall CliFixture::cliCall(const std::vector<std::string>& arguments,
                                const std::string& input) const
{
    return {cliPath(), arguments, input, {{"XDG_CONFIG_HOME", config}, {"TMPDIR", tmp}},
            {},        -1,        {}};
}

ProcessResult CliFixture::cli(const std::vector<std::string>& arguments, const std::string& input,
                              const std::filesystem::path& fd3) const
{
    ProcessCall call = cliCall(arguments, input);
    call.fd3 = fd3;
    return runProcess(call);
}

ProcessResult CliFixture::shell(const std::string& script,
                                const std::vector<std::string>& arguments,
                                const std::string& input) const
{
    // bash takes the first word after the script as $0, so the tool's path precedes the arguments.
    std::vector<std::string> shellArguments{"-c", script, cliPath()};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    ProcessCall call = cliCall(shellArguments, input);
    call.program = "/bin/bash";
    return runProcess(call);
}

ProcessResult CliFixture::cliIntoClosedPipe(const std::vector<std::string>& arguments,
                                            const std::string& input) const
{
    // PIPESTATUS[0] is the tool's status; the pipeline's own would be that of head.
    ProcessResult r = shell(R"("$0" "$@" | head -c 10 >/dev/null
exit "${PIPESTATUS[0]}")",
                            arguments, input);
    // Status 141 becomes signal 13 with exit code -1, the form runProcess gives a direct run.
    if (r.exitCode > 128) { // bash reports a child ended by a signal as 128 + the signal
        r.signal = r.exitCode - 128;
        r.exitCode = -1;
    }
    return r;
}

std::string CliFixture::encrypt(const std::string& plain, int bits, bool pack) const
{
    std::vector<std::string> args{"encrypt", "--key-size", std::to_string(bits), "--password-file",
                                  passwordFile};
    if (pack)
        args.push_back("--pack");
    const ProcessResult r = cli(args, plain);
    // A failed run marks the test as failed but still returns whatever was output.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

std::filesystem::path makeFullDevice(const std::filesystem::path& folder)
{
    const std::filesystem::path node = folder / "full";
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
        return {};
    return node;
}

bool isCharacterDevice(const std::filesystem::path& path)
{
    // symlink_status does not follow links, so a link to a device gives false.
    return std::filesystem::is_character_file(std::filesystem::symlink_status(path));
}

std::string lettersOf(std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "All work and no play makes a dull text.\r\n";
    // The last repeat is cut to fit: 100 bytes come from three 41-byte lines, and 40 bytes end
    // between CR and LF.
    text.resize(size);
    return text;
}

std::string testName(std::string_view description)
{
    std::string name(description);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace kelvane::test
