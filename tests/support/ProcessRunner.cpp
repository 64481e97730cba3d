/*
 * Runs a program to its end with fork and execve, its standard streams bound to files in a
 * temporary folder. Input is written before the fork and output is read back after the wait, so
 * the caller blocks until the child ends.
 */
#include "ProcessRunner.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvane::test {

const char* cliPath()
{
    return KELVANE_CLI_PATH;
}

ProcessResult runProcess(const ProcessCall& call)
{
    const TempDir io;
    writeAll(io / "in", call.input);
    const std::string in = io / "in", out = io / "out", err = io / "err";

    std::vector<std::string> argv{call.program};
    argv.insert(argv.end(), call.arguments.begin(), call.arguments.end());
    // These pointers lead into the strings of `argv`, which must stay unchanged until execve.
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    // The child's environment is made here: between fork and exec only async-signal-safe calls
    // are sound, and the test program may have threads.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Inherited entries that the call overrides are left out, so a new TMPDIR does not appear
        // beside the old one.
        if (!call.environment.count(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    for (const auto& [name, value] : call.environment)
        env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Converted before the fork because building strings may allocate.
    const std::string fd3 = call.fd3, dir = call.workingDirectory;

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setsid(); // no controlling terminal: the tool can never stop to ask for a password
        const int fdIn = ::open(in.c_str(), O_RDONLY);
        const int fdOut = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fdErr = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fdIn, 0);
        ::dup2(fdOut, 1);
        ::dup2(fdErr, 2);
        // Comes after the standard streams are in place, since descriptor 3 may be one of the
        // files just opened. It also precedes chdir, so a relative `fd3` is resolved in the test's
        // own folder.
        if (!fd3.empty())
            ::dup2(::open(fd3.c_str(), O_RDONLY), 3);
        else if (call.fd3Descriptor >= 0)
            ::dup2(call.fd3Descriptor, 3);
        if (!dir.empty() && ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProcessResult result;
    // Only one branch applies: a normal exit leaves `signal` at 0, and a signal leaves `exitCode`
    // at -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.out = readAll(out);
    result.err = readAll(err);
    return result;
}

} // namespace kelvane::test
