// Files for tests: a fresh temporary directory per test, the UTF-16 paths the
// library takes, the repository's samples/ and the shared folder beside the
// repository (whose tests skip when it is missing).
#pragma once

#include <krocaptioning/Captioning>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kro_test {

inline std::u16string ToPath16(const std::filesystem::path& inPath) { return krocore::UTF8to16(inPath.string()); }

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    const std::filesystem::path& GetPath() const { return mPath; }
    // The path of the file inName in the directory.
    std::string File(const std::string& inName) const { return (mPath / inName).string(); }

    // Writes inBytes, byte for byte, to the file inName in the directory and
    // returns its path.
    std::u16string Write(const std::string& inName, const std::string& inBytes) const;

private:
    std::filesystem::path mPath;
};

// Writes inContent to the file, byte for byte; the whole content of a file,
// byte for byte (empty when it cannot be read).
void WriteFile(const std::filesystem::path& inPath, const std::string& inContent);
std::string ReadFile(const std::filesystem::path& inPath);

// The other entries of inPath's folder, sorted: while an AtomicFileWriter
// for inPath is open, its temporary file.
std::vector<std::filesystem::path> FilesBeside(const std::filesystem::path& inPath);

// The lines of a text, without their "\n".
std::vector<std::string> Lines(const std::string& inText);

// The caption lines of a written caption file: the lines that start with a
// digit.
std::vector<std::string> CaptionLines(const std::string& inText);

// The repository's samples/ folder, and a file in it.
std::filesystem::path SamplesDir();
std::string SamplePath(const std::string& inName);

// The shared folder beside the repository (configured KRO_SHARED_DIR), a
// path in it, and whether it is there.
std::filesystem::path SharedDir();
std::string SharedPath(const std::string& inName);
bool SharedDirPresent();

// Whether python3 runs, for the tests that run the shared generator.
bool PythonRuns();

// Runs the shared generator (tools/gencc.py) with inArguments, quietly, into
// inPath; true when it succeeded and wrote the file.
bool GenerateCaptionFile(const std::string& inArguments, const std::string& inPath);

}  // namespace kro_test

// Skips the test (ctest shows it as skipped) when inPath, a path in the
// shared folder, does not exist.
#define KRO_SKIP_WITHOUT(inPath)                                                                \
    do {                                                                                       \
        const std::filesystem::path kroNeeded = (inPath);                                      \
        if (!std::filesystem::exists(kroNeeded)) GTEST_SKIP() << "no " << kroNeeded.string();  \
    } while (false)
