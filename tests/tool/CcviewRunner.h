// Runs the built ccview binary and captures what it writes.
#pragma once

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

std::string SamplePath(const std::string& inName);  // samples/<name> of the source tree
std::string SharedPath(const std::string& inName);  // ../shared/<name>
bool SharedDirPresent();

// A fresh directory under the system temporary directory, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return mPath; }
    std::string File(const std::string& inName) const { return mPath + "/" + inName; }

private:
    std::string mPath;
};

void WriteFile(const std::string& inPath, const std::string& inContent);
std::string ReadFile(const std::string& inPath);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& inText);

}  // namespace ccviewtest
