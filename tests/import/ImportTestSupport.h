// Shared by the import tests: a temporary directory for caption files written
// at run time, and the UTF-16 paths the import functions take.
#pragma once

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace krocaptioning {
namespace testing_support {

inline std::u16string ToPath16(const std::filesystem::path& inPath) { return krocore::UTF8to16(inPath.string()); }

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        static std::atomic<unsigned> sCounter{0};
        std::random_device random;
        const std::string name = "kro-import-test-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(sCounter++) + "-" + std::to_string(random());
        mPath = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(mPath);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }

    const std::filesystem::path& GetPath() const { return mPath; }

    // Writes inBytes, byte for byte, to the file inName in the directory and
    // returns its path.
    std::u16string Write(const std::string& inName, const std::string& inBytes) const {
        const std::filesystem::path path = mPath / inName;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(inBytes.data(), static_cast<std::streamsize>(inBytes.size()));
        file.close();
        EXPECT_TRUE(file.good()) << path;
        return ToPath16(path);
    }

private:
    std::filesystem::path mPath;
};

}  // namespace testing_support
}  // namespace krocaptioning
