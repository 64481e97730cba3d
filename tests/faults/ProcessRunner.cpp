/*
 * Runs a program in a forked child whose standard streams are plain files in a temporary folder.
 * runProcess() writes the input with writeAll(), has the child put the files on descriptors 0 to 2
 * and execute the program, waits for its end, then reads output and error back with readAll(). The
 * folder lives only as long as the call, so both are read before it returns.
 */
#include "ProcessRunner.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvane::test {

std::string readAll(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushed here because the stream's destructor would drop a failed last write silently.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-faults-XXXXXX");
    // mkdtemp() replaces the six X's in place, so path_ can be taken only after it.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

ProcessResult runProcess(const ProcessCall& call)
{
    const TempDir io;
    writeAll(io / "in", call.input);
    const std::string in = io / "in", out = io / "out", err = io / "err";

    std::vector<std::string> argv{call.program};
    argv.insert(argv.end(), call.arguments.begin(), call.arguments.end());
    std::vector<char*> args;
    // The pointers aim into argv's strings, so argv must not change from here to execv().
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    // execv() searches no PATH, so call.program has to be a path; a program that cannot be
    // executed shows as exit code 127.
    if (pid == 0) {
        ::setsid(); // no controlling terminal: the tool can never stop to ask for a password
        const int fdIn = ::open(in.c_str(), O_RDONLY);
        const int fdOut = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fdErr = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fdIn, 0);
        ::dup2(fdOut, 1);
        ::dup2(fdErr, 2);
        if (!call.fd3.empty()) {
            const int fd = ::open(call.fd3.c_str(), O_RDONLY);
            ::dup2(fd, 3);
        }
        for (const auto& [name, value] : call.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProcessResult result;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.out = readAll(out);
    result.err = readAll(err);
    return result;
}

} // namespace kelvane::test
