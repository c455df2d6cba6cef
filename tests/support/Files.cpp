/*
 * Backs file-based tests with scratch directories, whole-file reads and writes, line splitting and
 * a way to run an external generator script. A TemporaryDirectory owns its folder from constructor
 * to destructor, so paths obtained from it are useful only while the object lives. The sample and
 * shared paths start from folders fixed at compile time by macros.
 */
#include "support/Files.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>
#include <unistd.h>

namespace kro_test {

TemporaryDirectory::TemporaryDirectory() {
    static std::atomic<unsigned> sCounter{0};
    std::random_device random;
    // The process id separates test processes running at once, the counter separates objects
    // within one process, and the random number guards against leftovers under a reused id.
    const std::string name = "kro-test-" + std::to_string(::getpid()) + "-" + std::to_string(sCounter++) + "-" +
                             std::to_string(random());
    mPath = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(mPath);
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(mPath, ignored);
}

std::vector<std::filesystem::path> FilesBeside(const std::filesystem::path& inPath) {
    std::vector<std::filesystem::path> files;
    // inPath needs a folder part: a bare file name has an empty parent path, which makes the
    // iterator throw.
    for (const auto& entry : std::filesystem::directory_iterator(inPath.parent_path())) {
        if (entry.path().filename() != inPath.filename()) files.push_back(entry.path());
    }
    // Directory iteration has no specified order, so sorting makes results comparable.
    std::sort(files.begin(), files.end());
    return files;
}

std::u16string TemporaryDirectory::Write(const std::string& inName, const std::string& inBytes) const {
    const std::filesystem::path path = mPath / inName;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(inBytes.data(), static_cast<std::streamsize>(inBytes.size()));
    // Closing flushes the buffer first, so the check below also catches late write errors.
    file.close();
    EXPECT_TRUE(file.good()) << path;
    return ToPath16(path);
}

void WriteFile(const std::filesystem::path& inPath, const std::string& inContent) {
    std::ofstream out(inPath, std::ios::binary);
    out << inContent;
}

std::string ReadFile(const std::filesystem::path& inPath) {
    std::ifstream file(inPath, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> Lines(const std::string& inText) {
    // "a\n\nb" gives "a", "" and "b"; a final "\n" adds no empty line, and a "\r" stays.
    std::vector<std::string> lines;
    std::istringstream in(inText);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> CaptionLines(const std::string& inText) {
    std::vector<std::string> lines;
    for (std::string& line : Lines(inText)) {
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(std::move(line));
    }
    return lines;
}

std::filesystem::path SamplesDir() { return std::filesystem::path(KRO_SOURCE_DIR) / "samples"; }
std::string SamplePath(const std::string& inName) { return (SamplesDir() / inName).string(); }

std::filesystem::path SharedDir() { return std::filesystem::path(KRO_SHARED_DIR); }
std::string SharedPath(const std::string& inName) { return (SharedDir() / inName).string(); }
bool SharedDirPresent() { return std::filesystem::is_directory(SharedDir()); }

bool PythonRuns() { return std::system("python3 -c pass >/dev/null 2>&1") == 0; }

bool GenerateCaptionFile(const std::string& inArguments, const std::string& inPath) {
    // inArguments stays unquoted so that the shell splits it into separate options.
    const std::string command =
        "python3 '" + SharedPath("tools/gencc.py") + "' " + inArguments + " -q -o '" + inPath + "'";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(inPath);
}

}  // namespace kro_test
