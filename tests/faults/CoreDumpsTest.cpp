// Neither program can leave its memory (the document, the password) in a core file: each turns
// core dumps off as it starts, even when started with an unlimited core file limit.

#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvane::test;

namespace {

// A user that is not root, so that the owner of /proc/PID shows whether the process is dumpable:
// the kernel hands a non-dumpable process's entries to root.
constexpr uid_t nobody = 65534;

struct Program {
    const char* name;
    std::vector<std::string> argv; ///< the program and its arguments
    friend void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }
};

// "Max core file size  SOFT  HARD  bytes" from /proc/PID/limits, or empty.
std::string coreLimits(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Max core file size", 0) == 0) {
            std::istringstream fields(line.substr(sizeof "Max core file size" - 1));
            std::string soft, hard;
            fields >> soft >> hard;
            return soft + " " + hard;
        }
    }
    return {};
}

class CoreDumps : public ::testing::TestWithParam<Program> {};

TEST_P(CoreDumps, TurnedOffAtStart)
{
    const TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const bool root = ::geteuid() == 0;
    int input[2];
    ASSERT_EQ(::pipe(input), 0);

    std::vector<std::string> argv = GetParam().argv;
    if (root) // as root every entry of /proc belongs to root anyway
        argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Standard input stays open and empty, so both programs wait rather than end.
        ::dup2(input[0], 0);
        ::close(input[1]);
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &unlimited);
        ::setenv("HOME", dir.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(input[0]);

    // The limits read "unlimited" until the program has reached its first lines.
    std::string limits;
    for (int tries = 0; tries < 400 && (limits = coreLimits(pid)) != "0 0"; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    struct stat st {};
    const bool statusRead = ::stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &st) == 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string uidLine;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Uid:", 0) == 0)
            uidLine = line;

    ::kill(pid, SIGKILL);
    ::close(input[1]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);

    EXPECT_EQ(limits, "0 0");
    ASSERT_TRUE(statusRead);
    std::istringstream uids(uidLine.substr(4));
    uid_t realUid = 0;
    uids >> realUid;
    EXPECT_EQ(realUid, root ? nobody : ::getuid());
    EXPECT_EQ(st.st_uid, 0u) << "the process is still dumpable";
}

std::vector<Program> programs()
{
    std::vector<Program> list{{"cli", {cliPath(), "pack"}}};
#ifdef KELVANE_GUI_PATH
    list.push_back({"window", {KELVANE_GUI_PATH}});
#endif
    return list;
}

INSTANTIATE_TEST_SUITE_P(Programs, CoreDumps, ::testing::ValuesIn(programs()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
