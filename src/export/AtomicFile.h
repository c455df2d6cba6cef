// Writing a file so that readers see either the old file or the whole new one.
#pragma once

#include <cstdio>
#include <string>

namespace krocaptioning {

// A new file beside the target that becomes the target on Commit. Until
// then the target is untouched; a writer destroyed without a successful
// Commit removes its temporary file.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    // Creates the temporary file in the target's folder. False, with outError,
    // when the target is a directory or the folder cannot take a new file.
    bool Open(const std::string& inTarget, std::string& outError);
    bool Write(const std::string& inBytes, std::string& outError);
    // Flushes the file to disk and renames it over the target.
    bool Commit(std::string& outError);

    const std::string& TemporaryPath() const { return mTemporary; }

private:
    void Discard();

    std::string mTarget;
    std::string mTemporary;
    std::FILE* mFile = nullptr;
};

// The whole of inBytes written to inTarget through an AtomicFileWriter.
bool WriteFileAtomically(const std::string& inTarget, const std::string& inBytes, std::string& outError);

}  // namespace krocaptioning
