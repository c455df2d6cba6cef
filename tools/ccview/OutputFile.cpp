// Writing an output file safely: never over the input, and through the
// library's atomic file writer, so a failed write leaves the old file as it was.
#include "OutputFile.h"

#include <sys/stat.h>

#include <iostream>

namespace ccview {

namespace {

// Collects streamed bytes in memory, hands them to the atomic writer once at least 65536 are
// pending, and puts the file in place only on Commit. The first write error is kept in the buffer,
// so later writes are refused and Commit still reports it. For "-" the buffer and writer are
// bypassed in favour of standard output.
constexpr std::size_t kPieceSize = 1 << 16;

bool SameFile(const std::string& inFirst, const std::string& inSecond) {
    struct stat first {};
    struct stat second {};
    // A path that cannot be examined, such as an output that does not exist yet, counts as a
    // different file.
    if (::stat(inFirst.c_str(), &first) != 0 || ::stat(inSecond.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

void RefuseInputAsOutput(const std::string& inPath, const std::string& inInputPath) {
    if (inPath != "-" && inInputPath != "-" && SameFile(inPath, inInputPath)) {
        throw Failure(kExitFile, inPath, "is the input file; write the output to another file");
    }
}

bool OutputFile::WriterBuffer::Drain(std::string& outError) {
    if (mError.empty() && !mPending.empty()) {
        // An empty mError means no failure, so a failed write without a message must get one.
        if (!mWriter.Write(mPending, mError) && mError.empty()) mError = "write error";
        mPending.clear();
    }
    outError = mError;
    return mError.empty();
}

OutputFile::WriterBuffer::int_type OutputFile::WriterBuffer::overflow(int_type inCharacter) {
    // Here eof means there is no character to store; not_eof reports success.
    if (traits_type::eq_int_type(inCharacter, traits_type::eof())) return traits_type::not_eof(inCharacter);
    const char character = traits_type::to_char_type(inCharacter);
    return xsputn(&character, 1) == 1 ? inCharacter : traits_type::eof();
}

std::streamsize OutputFile::WriterBuffer::xsputn(const char* inBytes, std::streamsize inCount) {
    if (!mError.empty()) return 0;
    mPending.append(inBytes, static_cast<std::size_t>(inCount));
    std::string error;
    // With 65535 bytes pending, one more triggers the drain; a larger write goes out whole, not
    // split.
    if (mPending.size() >= kPieceSize && !Drain(error)) return 0;
    return inCount;
}

OutputFile::OutputFile(const std::string& inPath, const std::string& inInputPath) : mPath(inPath) {
    if (mPath == "-") return;
    RefuseInputAsOutput(mPath, inInputPath);
    std::string error;
    if (!mWriter.Open(krocore::UTF8to16(mPath), error)) throw Failure(kExitFile, mPath, error);
}

std::ostream& OutputFile::Stream() { return mPath == "-" ? std::cout : mStream; }

void OutputFile::Commit() {
    if (mPath == "-") {
        std::cout.flush();
        if (!std::cout) throw Failure(kExitFile, "standard output", "write error");
        return;
    }
    std::string error;
    // A failed drain short-circuits, so the writer never commits incomplete output.
    if (!mBuffer.Drain(error) || !mWriter.Commit(error)) throw Failure(kExitFile, mPath, error);
}

}  // namespace ccview
