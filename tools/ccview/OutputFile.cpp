// Writing an output file safely: never over the input, and through a
// temporary file beside the target that is renamed into place only once
// everything was written, so a failed write leaves the old file as it was.
#include "OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace ccview {

namespace {

bool SameFile(const std::string& inFirst, const std::string& inSecond) {
    struct stat first {};
    struct stat second {};
    if (::stat(inFirst.c_str(), &first) != 0 || ::stat(inSecond.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

OutputFile::OutputFile(const std::string& inPath, const std::string& inInputPath) : mPath(inPath) {
    if (mPath == "-") return;
    if (inInputPath != "-" && SameFile(mPath, inInputPath)) {
        throw Failure(kExitFile, mPath, "is the input file; write the output to another file");
    }
    struct stat status {};
    if (::stat(mPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        throw Failure(kExitFile, mPath, "is a directory");
    }
    std::string pattern = mPath + ".XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) throw Failure(kExitFile, mPath, std::strerror(errno));
    ::close(descriptor);
    mTemporary = pattern;
    mFile.open(mTemporary, std::ios::binary | std::ios::trunc);
    if (!mFile) {
        const int error = errno;
        std::remove(mTemporary.c_str());
        throw Failure(kExitFile, mPath, std::strerror(error));
    }
}

OutputFile::~OutputFile() {
    if (!mTemporary.empty()) std::remove(mTemporary.c_str());
}

std::ostream& OutputFile::Stream() {
    return mPath == "-" ? std::cout : static_cast<std::ostream&>(mFile);
}

void OutputFile::Commit() {
    if (mPath == "-") {
        std::cout.flush();
        if (!std::cout) throw Failure(kExitFile, "standard output", "write error");
        return;
    }
    mFile.close();
    if (!mFile) throw Failure(kExitFile, mPath, "write error");
    // mkstemp makes the file private; an output file gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(mTemporary.c_str(), 0666 & ~mask);
    if (std::rename(mTemporary.c_str(), mPath.c_str()) != 0) throw Failure(kExitFile, mPath, std::strerror(errno));
    mTemporary.clear();
}

}  // namespace ccview
