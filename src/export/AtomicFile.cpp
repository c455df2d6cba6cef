// Atomic file writes: a temporary file beside the target, made with O_EXCL
// and used through its own descriptor, flushed to disk and renamed over the
// target. Targets that cannot be replaced (devices, pipes) are written straight.
#include <krocaptioning/CaptionExport>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krocaptioning {
namespace {

// Links followed before giving up, as the kernel's own limit for a path.
constexpr int kMaxLinks = 40;

std::string Reason(int inErrno) { return std::strerror(inErrno); }

std::string FolderOf(const std::string& inPath) {
    const std::size_t slash = inPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : inPath.substr(0, slash);
}

std::string NameOf(const std::string& inPath) {
    const std::size_t slash = inPath.rfind('/');
    return slash == std::string::npos ? inPath : inPath.substr(slash + 1);
}

// The file a chain of symbolic links leads to: the path itself when it is no
// link, the name the last link gives when that does not exist yet (the file
// to be created). False when the chain is too long or a link cannot be read.
bool FollowLinks(const std::string& inPath, std::string& outPath, int& outErrno) {
    std::string path = inPath;
    for (int link = 0; link < kMaxLinks; ++link) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            outPath = path;
            return true;
        }
        std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            outErrno = errno;
            return false;
        }
        target.resize(static_cast<std::size_t>(length));
        path = !target.empty() && target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    outErrno = ELOOP;
    return false;
}

// A name no other writer picks: hidden, beside the target, with a random part.
std::string TemporaryName(const std::string& inTarget) {
    std::random_device device;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", device(), device());
    return FolderOf(inTarget) + "/." + NameOf(inTarget) + suffix;
}

int OpenStraight(const std::string& inPath) {
    int descriptor;
    do {
        descriptor = ::open(inPath.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
    if (mDescriptor >= 0) ::close(mDescriptor);
    mDescriptor = -1;
    if (!mTemporary.empty()) ::unlink(mTemporary.c_str());
    mTemporary.clear();
    mStraight = false;
}

bool AtomicFileWriter::Open(const std::u16string& inTarget, std::string& outError) {
    Discard();
    const std::string target = krocore::UTF16to8(inTarget);
    if (target.empty()) {
        outError = "no file name";
        return false;
    }
    // What the name leads to, links followed by the system: a device or a
    // pipe behind /dev/stdout has no path of its own to rename over.
    struct stat status {};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        outError = "is a directory";
        return false;
    }
    if (target.back() == '/') {
        outError = "names a folder, not a file";
        return false;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        mDescriptor = OpenStraight(target);
        if (mDescriptor < 0) {
            outError = Reason(errno);
            return false;
        }
        mTarget = target;
        mStraight = true;
        return true;
    }
    int linkError = 0;
    if (!FollowLinks(target, mTarget, linkError)) {
        outError = Reason(linkError);
        return false;
    }
    // O_EXCL with O_CREAT never opens a file or follows a link already there.
    for (int attempt = 0; attempt < 8 && mDescriptor < 0; ++attempt) {
        mTemporary = TemporaryName(mTarget);
        mDescriptor = ::open(mTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (mDescriptor < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (mDescriptor < 0) {
        outError = Reason(errno);
        mTemporary.clear();
        return false;
    }
    if (exists) {
        // The replacement keeps the target's owner (where this process may
        // give it) and permissions; the owner first, as a change of owner
        // clears the set-user-ID bits.
        if (::fchown(mDescriptor, status.st_uid, status.st_gid) != 0) {
            // Only a privileged process may give a file away; the permissions still follow.
        }
        if (::fchmod(mDescriptor, status.st_mode & 07777) != 0) {
            outError = Reason(errno);
            Discard();
            return false;
        }
    }
    return true;
}

bool AtomicFileWriter::Write(const char* inBytes, std::size_t inSize, std::string& outError) {
    if (mDescriptor < 0) {
        outError = "not open";
        return false;
    }
    while (inSize > 0) {
        const ssize_t written = ::write(mDescriptor, inBytes, inSize);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            outError = Reason(written < 0 ? errno : ENOSPC);
            Discard();
            return false;
        }
        inBytes += written;
        inSize -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFileWriter::Write(const std::string& inBytes, std::string& outError) {
    return Write(inBytes.data(), inBytes.size(), outError);
}

bool AtomicFileWriter::Commit(std::string& outError) {
    if (mDescriptor < 0) {
        outError = "not open";
        return false;
    }
    // A device or pipe may not take fsync (EINVAL); a file must.
    const bool flushed = ::fsync(mDescriptor) == 0 || (mStraight && (errno == EINVAL || errno == EROFS));
    const int flushError = errno;
    const bool closed = ::close(mDescriptor) == 0;
    const int closeError = errno;
    mDescriptor = -1;
    if (!flushed || !closed) {
        outError = Reason(!flushed ? flushError : closeError);
        Discard();
        return false;
    }
    if (mStraight) {
        mStraight = false;
        return true;
    }
    if (std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
        outError = Reason(errno);
        Discard();
        return false;
    }
    mTemporary.clear();
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(FolderOf(mTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool WriteFileAtomically(const std::u16string& inTarget, const std::string& inBytes, std::string& outError) {
    AtomicFileWriter writer;
    return writer.Open(inTarget, outError) && writer.Write(inBytes, outError) && writer.Commit(outError);
}

}  // namespace krocaptioning
