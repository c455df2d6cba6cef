// An output file of a command (save, convert): refuses to write over the
// input and writes through a temporary file renamed into place.
#pragma once

#include "Ccview.h"

#include <fstream>
#include <string>

namespace ccview {

class OutputFile {
public:
    // Throws Failure (kExitFile) when inPath is the input file (the same file
    // by device and inode, whatever the spelling), a directory, or cannot be
    // created. inPath "-" is standard output.
    OutputFile(const std::string& inPath, const std::string& inInputPath);
    // Removes the temporary file unless Commit succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::ostream& Stream();
    // Closes the file and renames it into place. Throws Failure (kExitFile)
    // on a write error; the target is then left as it was.
    void Commit();

private:
    std::string mPath;
    std::string mTemporary;
    std::ofstream mFile;
};

}  // namespace ccview
