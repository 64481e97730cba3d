#pragma once
// Runs a program as a script would, without Qt's event loop: arguments, standard input from
// bytes, a descriptor 3 from a file, environment additions; standard output and error are
// collected in files, so no pipe can fill up and stall the child.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelvane::test {

struct ProcessResult {
    int exitCode = -1; ///< -1 when the child did not exit normally
    int signal = 0;    ///< the signal that ended it, or 0
    std::string out;
    std::string err;
};

struct ProcessCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::map<std::string, std::string> environment; ///< added to the test's own
    std::filesystem::path fd3;                      ///< opened read-only as descriptor 3 if set
};

ProcessResult runProcess(const ProcessCall& call);

std::string readAll(const std::filesystem::path& path);
void writeAll(const std::filesystem::path& path, const std::string& bytes);

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    /// The names in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

} // namespace kelvane::test
