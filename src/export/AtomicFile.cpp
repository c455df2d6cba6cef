// Atomic file writes: a temporary file in the target's folder, flushed and
// then renamed over the target.
#include "export/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include <unistd.h>

namespace krocaptioning {
namespace {

namespace fs = std::filesystem;

std::string Reason(int inErrno) { return std::strerror(inErrno); }

// A name no other writer picks: hidden, beside the target, with a random part.
std::string TemporaryName(const fs::path& inTarget) {
    std::random_device device;
    char suffix[24];
    // A dot, sixteen hex digits, ".tmp" and the terminator take 22 of the 24 bytes.
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", device(), device());
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    return (inTarget.parent_path() / ("." + inTarget.filename().string() + suffix)).string();
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

// Closes and deletes whatever is still held, then clears both members, so a repeated call does
// nothing. After a successful Commit both are already empty, and the destructor deletes nothing.
void AtomicFileWriter::Discard() {
    if (mFile != nullptr) std::fclose(mFile);
    mFile = nullptr;
    if (!mTemporary.empty()) std::remove(mTemporary.c_str());
    mTemporary.clear();
}

bool AtomicFileWriter::Open(const std::string& inTarget, std::string& outError) {
    Discard();
    if (inTarget.empty()) {
        outError = "no file name";
        return false;
    }
    const fs::path target(inTarget);
    std::error_code error;
    if (fs::is_directory(target, error)) {
        outError = "is a directory";
        return false;
    }
    // Catches a path such as "new/" whose folder does not exist, which the directory test lets
    // through.
    if (!target.has_filename()) {
        outError = "names a folder, not a file";
        return false;
    }
    mTarget = inTarget;
    // "x": never opens a file that is already there.
    for (int attempt = 0; attempt < 8 && mFile == nullptr; ++attempt) {
        mTemporary = TemporaryName(target);
        mFile = std::fopen(mTemporary.c_str(), "wbx");
        // Only a name clash is worth another random name; any other error ends the attempts.
        if (mFile == nullptr && errno != EEXIST) break;
    }
    if (mFile == nullptr) {
        outError = Reason(errno);
        // After a clash this name belongs to someone else's file, so it is forgotten before
        // Discard could remove it.
        mTemporary.clear();
        return false;
    }
    return true;
}

bool AtomicFileWriter::Write(const std::string& inBytes, std::string& outError) {
    if (mFile == nullptr) {
        outError = "not open";
        return false;
    }
    if (std::fwrite(inBytes.data(), 1, inBytes.size(), mFile) != inBytes.size()) {
        outError = Reason(errno);
        Discard();
        return false;
    }
    return true;
}

bool AtomicFileWriter::Commit(std::string& outError) {
    if (mFile == nullptr) {
        outError = "not open";
        return false;
    }
    // fflush empties the stdio buffer into the kernel and fsync pushes that to disk; both must
    // precede the rename. Each errno is saved at once because the next call may overwrite it.
    const bool flushed = std::fflush(mFile) == 0 && ::fsync(fileno(mFile)) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(mFile) == 0;
    const int closeError = errno;
    // fclose ends the stream even when it fails, so Discard must not see the pointer again.
    mFile = nullptr;
    if (!flushed || !closed) {
        outError = Reason(!flushed ? flushError : closeError);
        Discard();
        return false;
    }
    if (std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
        outError = Reason(errno);
        Discard();
        return false;
    }
    mTemporary.clear();
    return true;
}

bool WriteFileAtomically(const std::string& inTarget, const std::string& inBytes, std::string& outError) {
    AtomicFileWriter writer;
    return writer.Open(inTarget, outError) && writer.Write(inBytes, outError) && writer.Commit(outError);
}

}  // namespace krocaptioning
