#pragma once
// Runs a program as a script would, without Qt's event loop: arguments, standard input from
// bytes, a descriptor 3, environment additions, a working folder; standard output and error are
// collected in files, so no pipe can fill up and stall the child. The child runs in a session
// of its own, without a controlling terminal, so kelvane-cli can never stop to ask for a
// password.

#include "Files.h"
#include "TempDir.h"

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
    int fd3Descriptor = -1; ///< else, when >= 0, this descriptor of the test as descriptor 3
    std::filesystem::path workingDirectory; ///< the test's own when empty
};

ProcessResult runProcess(const ProcessCall& call);

/// The kelvane-cli program of this build.
const char* cliPath();

} // namespace kelvane::test
