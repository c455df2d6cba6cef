#include "import/CaptionFileReader.h"

#include "import/CaptionFileParser.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krocaptioning {

namespace {

constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kLF = 0x0A;
constexpr std::uint8_t kTab = 0x09;

bool IsLineBreak(std::uint8_t inByte) { return inByte == kCR || inByte == kLF; }

// The first CR or LF in the range, or inEnd. Lines end in LF far more often
// than in a lone CR, so the LF search bounds the CR search.
const std::uint8_t* FindLineBreak(const std::uint8_t* inBegin, const std::uint8_t* inEnd) {
    const std::size_t size = static_cast<std::size_t>(inEnd - inBegin);
    const void* lf = std::memchr(inBegin, kLF, size);
    const std::uint8_t* stop = lf ? static_cast<const std::uint8_t*>(lf) : inEnd;
    const void* cr = std::memchr(inBegin, kCR, static_cast<std::size_t>(stop - inBegin));
    return cr ? static_cast<const std::uint8_t*>(cr) : stop;
}

// Appends the bytes up to the first zero byte as one code unit each (bytes
// 0x80 to 0xFF as ISO 8859-1, as the platform's ASCII conversion reads them),
// a tab as a space. Returns true when a zero byte ended the text.
bool AppendLineBytes(const std::uint8_t* inBegin, const std::uint8_t* inEnd, std::u16string& ioLine) {
    const void* zero = std::memchr(inBegin, 0, static_cast<std::size_t>(inEnd - inBegin));
    const std::uint8_t* textEnd = zero ? static_cast<const std::uint8_t*>(zero) : inEnd;
    const std::size_t count = static_cast<std::size_t>(textEnd - inBegin);
    const std::size_t oldSize = ioLine.size();
    ioLine.resize(oldSize + count);
    char16_t* out = &ioLine[oldSize];
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = inBegin[i];
        out[i] = static_cast<char16_t>(byte == kTab ? ' ' : byte);
    }
    return zero != nullptr;
}

}  // namespace

CaptionFileReader::~CaptionFileReader() { Close(); }

void CaptionFileReader::Close() {
    if (mDescriptor >= 0) ::close(mDescriptor);
    mDescriptor = -1;
}

bool CaptionFileReader::Open(const std::string& inPath) {
    // Non-blocking only for the open itself, so that a named pipe without a
    // writer cannot hang the caller here.
    const int descriptor = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    Adopt(descriptor);
    mFileSize = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
    return true;
}

void CaptionFileReader::Adopt(int inDescriptor) {
    Close();
    mDescriptor = inDescriptor;
    mFileSize = 0;
    if (!mBlock) mBlock.reset(new std::uint8_t[kBlockSize]);
    mPosition = 0;
    mEnd = 0;
    mAtEnd = false;
    mFailed = false;
}

bool CaptionFileReader::FillBuffer() {
    if (mPosition < mEnd) return true;
    if (!IsGood() || mDescriptor < 0) {
        if (mDescriptor < 0) mFailed = true;
        return false;
    }
    mPosition = 0;
    mEnd = 0;
    for (;;) {
        const ssize_t count = ::read(mDescriptor, mBlock.get(), kBlockSize);
        if (count > 0) {
            mEnd = static_cast<std::size_t>(count);
            return true;
        }
        if (count == 0) {
            mAtEnd = true;
            return false;
        }
        if (errno != EINTR) {
            mFailed = true;
            return false;
        }
    }
}

LineReadStatus ReadCaptionFileLine(CaptionFileReader& ioReader, std::u16string& outLine) {
    if (ioReader.IsAtEnd()) return kLineReadStatus_EndOfFile;
    if (ioReader.HasFailed()) return kLineReadStatus_ReadError;

    outLine.clear();
    bool stored = false;
    bool textEnded = false;  // a zero byte was met: the rest of the line is dropped
    bool lineBroken = false;
    while (!lineBroken && ioReader.FillBuffer()) {
        const std::uint8_t* begin = ioReader.BufferBegin();
        const std::uint8_t* end = ioReader.BufferEnd();
        const std::uint8_t* stop = FindLineBreak(begin, end);
        if (stop != begin) {
            stored = true;
            if (!textEnded) textEnded = AppendLineBytes(begin, stop, outLine);
        }
        lineBroken = stop != end;
        ioReader.Consume(static_cast<std::size_t>(stop - begin) + (lineBroken ? 1 : 0));
    }

    // Every further CR and LF goes with this line, so blank lines never come back.
    while (lineBroken && ioReader.FillBuffer()) {
        const std::uint8_t* begin = ioReader.BufferBegin();
        const std::uint8_t* end = ioReader.BufferEnd();
        const std::uint8_t* stop = begin;
        while (stop != end && IsLineBreak(*stop)) ++stop;
        ioReader.Consume(static_cast<std::size_t>(stop - begin));
        if (stop != end) break;
    }

    if (stored) {
        RemoveTrailingSpacesAndTabs(outLine);
        return kLineReadStatus_Line;
    }
    if (ioReader.IsAtEnd()) return kLineReadStatus_EndOfFile;
    if (ioReader.HasFailed()) return kLineReadStatus_ReadError;
    return kLineReadStatus_Empty;
}

}  // namespace krocaptioning
