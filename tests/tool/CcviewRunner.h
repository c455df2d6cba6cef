// Runs the built ccview binary and captures what it writes.
#pragma once

#include "support/Files.h"

#include <string>
#include <vector>

namespace ccviewtest {

struct RunResult {
    int mStatus = -1;  // exit status, or -1 when the program did not exit normally
    std::string mOut;
    std::string mErr;
};

// Runs ccview with the arguments (no shell involved).
RunResult RunCcview(const std::vector<std::string>& inArguments);

// Where the child's standard streams come from and go, and its environment.
struct RunSetup {
    std::string mStdin = "/dev/null";  // a file read as standard input
    std::string mStdout;               // empty: captured into RunResult::mOut
    std::vector<std::pair<std::string, std::string>> mEnvironment;  // set in the child
};
RunResult RunCcview(const std::vector<std::string>& inArguments, const RunSetup& inSetup);

// Samples, the shared folder, temporary directories and files come from the
// test toolkit.
using kro_test::Lines;
using kro_test::ReadFile;
using kro_test::SamplePath;
using kro_test::SharedDirPresent;
using kro_test::SharedPath;
using kro_test::WriteFile;
using TempDir = kro_test::TemporaryDirectory;

}  // namespace ccviewtest
