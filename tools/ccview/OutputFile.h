// An output file of a command (save, convert): refuses to write over the
// input and writes through the library's atomic file writer.
#pragma once

#include "Ccview.h"

#include <krocaptioning/CaptionExport>

#include <ostream>
#include <streambuf>
#include <string>

namespace ccview {

// Throws Failure (kExitFile) when inPath is the input file (the same file by
// device and inode, whatever the spelling). "-" is never the same file.
void RefuseInputAsOutput(const std::string& inPath, const std::string& inInputPath);

class OutputFile {
public:
    // Throws Failure (kExitFile) when inPath is the input file, a directory,
    // or cannot be created. inPath "-" is standard output.
    OutputFile(const std::string& inPath, const std::string& inInputPath);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::ostream& Stream();
    // Writes what is left and puts the file in place. Throws Failure
    // (kExitFile) on a write error; a regular target is then left as it was.
    void Commit();

private:
    // The stream's bytes handed to the writer in pieces.
    class WriterBuffer : public std::streambuf {
    public:
        explicit WriterBuffer(krocaptioning::AtomicFileWriter& ioWriter) : mWriter(ioWriter) {}
        // False, with outError, once a write failed.
        bool Drain(std::string& outError);

    protected:
        int_type overflow(int_type inCharacter) override;
        std::streamsize xsputn(const char* inBytes, std::streamsize inCount) override;

    private:
        krocaptioning::AtomicFileWriter& mWriter;
        std::string mPending;
        std::string mError;
    };

    std::string mPath;
    krocaptioning::AtomicFileWriter mWriter;
    WriterBuffer mBuffer{mWriter};
    std::ostream mStream{&mBuffer};
};

}  // namespace ccview
