/*
 * Starts the binary at CCVIEW_PATH in a forked child whose standard streams are files, waits for
 * it, then reads the captured files back into a RunResult. Using files and not pipes lets the
 * parent wait first and read afterwards without the child blocking on a full pipe. The capture
 * directory belongs to the call, so the output is read before it returns.
 */
#include "CcviewRunner.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace ccviewtest {

RunResult RunCcview(const std::vector<std::string>& inArguments) {
    return RunCcview(inArguments, RunSetup());
}

RunResult RunCcview(const std::vector<std::string>& inArguments, const RunSetup& inSetup) {
    TempDir capture;
    const std::string outPath = inSetup.mStdout.empty() ? capture.File("stdout") : inSetup.mStdout;
    const std::string errPath = capture.File("stderr");
    RunResult result;
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        std::FILE* in = std::freopen(inSetup.mStdin.c_str(), "r", stdin);
        std::FILE* out = std::freopen(outPath.c_str(), "w", stdout);
        std::FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        // 127 reaches the caller as an ordinary mStatus. _exit skips the exit handlers and
        // unflushed buffers copied from the test program.
        if (in == nullptr || out == nullptr || err == nullptr) ::_exit(127);
        for (const auto& variable : inSetup.mEnvironment) ::setenv(variable.first.c_str(), variable.second.c_str(), 1);
        std::vector<char*> argv;
        std::string program = CCVIEW_PATH;
        argv.push_back(program.data());
        // argv holds pointers into these local copies, which must stay alive and unchanged in size
        // until execv.
        std::vector<std::string> arguments = inArguments;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    result.mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.mOut = inSetup.mStdout.empty() ? ReadFile(outPath) : std::string();
    result.mErr = ReadFile(errPath);
    return result;
}

}  // namespace ccviewtest
