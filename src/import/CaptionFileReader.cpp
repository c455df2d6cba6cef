#include "import/CaptionFileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krocaptioning {

namespace {

constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kLF = 0x0A;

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

// The first zero byte in the range, or inEnd: a zero byte ends a line's text.
const std::uint8_t* FindTextEnd(const std::uint8_t* inBegin, const std::uint8_t* inEnd) {
    const void* zero = std::memchr(inBegin, 0, static_cast<std::size_t>(inEnd - inBegin));
    return zero ? static_cast<const std::uint8_t*>(zero) : inEnd;
}

// Appends the bytes as they are.
void AppendLineBytes(const std::uint8_t* inBegin, const std::uint8_t* inEnd, std::string& ioLine) {
    ioLine.append(reinterpret_cast<const char*>(inBegin), static_cast<std::size_t>(inEnd - inBegin));
}

std::string_view WithoutTrailingSpacesAndTabs(std::string_view inLine) {
    std::size_t size = inLine.size();
    while (size > 0 && (inLine[size - 1] == ' ' || inLine[size - 1] == '\t')) --size;
    return inLine.substr(0, size);
}

}  // namespace

CaptionFileReader::CaptionFileReader(std::size_t inBlockSize) : mBlockSize(inBlockSize > 0 ? inBlockSize : 1) {}

CaptionFileReader::~CaptionFileReader() { Close(); }

void CaptionFileReader::Close() {
    if (mDescriptor >= 0) ::close(mDescriptor);
    mDescriptor = -1;
    mInPlace = false;
    mBytesLeft = nullptr;
    mBytesLeftSize = 0;
}

bool CaptionFileReader::Open(const std::string& inPath) {
    // Non-blocking only for the open itself, so that a named pipe without a
    // writer cannot hang the caller here.
    const int descriptor = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    struct stat status {};
    // Only regular files: a FIFO or a device (/dev/zero) could block or
    // never end.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    Adopt(descriptor);
    mFileSize = static_cast<std::uint64_t>(status.st_size);
    return true;
}

void CaptionFileReader::CountLineBreaks(const std::uint8_t* inBegin, const std::uint8_t* inEnd) {
    for (const std::uint8_t* p = inBegin; p != inEnd; ++p) {
        if (*p == kCR || !mAfterCR) ++mLineBreaks;
        mAfterCR = *p == kCR;
    }
}

void CaptionFileReader::Adopt(int inDescriptor) {
    Close();
    mDescriptor = inDescriptor;
    mFileSize = 0;
    if (!mBlock) mBlock.reset(new std::uint8_t[mBlockSize]);
    mBuffer = mBlock.get();
    Restart();
}

void CaptionFileReader::OpenBytes(std::string_view inBytes) {
    Close();
    mInPlace = true;
    mBytesLeft = reinterpret_cast<const std::uint8_t*>(inBytes.data());
    mBytesLeftSize = inBytes.size();
    mFileSize = inBytes.size();
    mBuffer = mBytesLeft;
    Restart();
}

void CaptionFileReader::Restart() {
    mPosition = 0;
    mEnd = 0;
    mAtEnd = false;
    mFailed = false;
    mLineBreaks = 0;
    mLineNumber = 0;
    mAfterCR = false;
    mLineCutShort = false;
}

bool CaptionFileReader::FillBuffer() {
    if (mPosition < mEnd) return true;
    if (mInPlace && IsGood()) {
        mBuffer = mBytesLeft;
        mPosition = 0;
        mEnd = mBytesLeftSize < mBlockSize ? mBytesLeftSize : mBlockSize;
        mBytesLeft += mEnd;
        mBytesLeftSize -= mEnd;
        if (mEnd > 0) return true;
        mAtEnd = true;
        return false;
    }
    if (!IsGood() || mDescriptor < 0) {
        if (mDescriptor < 0) mFailed = true;
        return false;
    }
    mPosition = 0;
    mEnd = 0;
    for (;;) {
        const ssize_t count = ::read(mDescriptor, mBlock.get(), mBlockSize);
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

LineReadStatus ReadCaptionFileLine(CaptionFileReader& ioReader, std::string& ioScratch, std::string_view& outLine) {
    outLine = std::string_view();
    if (ioReader.IsAtEnd()) return kLineReadStatus_EndOfFile;
    if (ioReader.HasFailed()) return kLineReadStatus_ReadError;

    ioScratch.clear();
    ioReader.StartLine();
    // The line is viewed in place when it ends inside the block it starts in;
    // otherwise its pieces are gathered in ioScratch.
    std::string_view inPlace;
    bool isInPlace = false;
    bool stored = false;
    bool textEnded = false;  // a zero byte was met: the rest of the line is dropped
    bool lineBroken = false;
    while (!lineBroken && ioReader.FillBuffer()) {
        const std::uint8_t* begin = ioReader.BufferBegin();
        const std::uint8_t* end = ioReader.BufferEnd();
        const std::uint8_t* stop = FindLineBreak(begin, end);
        lineBroken = stop != end;
        if (stop != begin) {
            const bool firstPiece = !stored;
            stored = true;
            if (!textEnded) {
                const std::uint8_t* textEnd = FindTextEnd(begin, stop);
                textEnded = textEnd != stop;
                if (firstPiece && lineBroken) {
                    inPlace = std::string_view(reinterpret_cast<const char*>(begin),
                                               static_cast<std::size_t>(textEnd - begin));
                    isInPlace = true;
                } else {
                    AppendLineBytes(begin, textEnd, ioScratch);
                }
            }
        }
        if (lineBroken) ioReader.CountLineBreaks(stop, stop + 1);
        ioReader.Consume(static_cast<std::size_t>(stop - begin) + (lineBroken ? 1 : 0));
    }

    // Every further CR and LF goes with this line, so blank lines never come
    // back. The block is refilled only once all of it is consumed, and a line
    // viewed in place there moves out first.
    while (lineBroken) {
        if (ioReader.BufferBegin() == ioReader.BufferEnd()) {
            if (isInPlace) {
                ioScratch.assign(inPlace.data(), inPlace.size());
                isInPlace = false;
            }
            if (!ioReader.FillBuffer()) break;
        }
        const std::uint8_t* begin = ioReader.BufferBegin();
        const std::uint8_t* end = ioReader.BufferEnd();
        const std::uint8_t* stop = begin;
        while (stop != end && IsLineBreak(*stop)) ++stop;
        ioReader.CountLineBreaks(begin, stop);
        ioReader.Consume(static_cast<std::size_t>(stop - begin));
        if (stop != end) break;
    }
    ioReader.SetLineCutShort(textEnded);

    if (stored) {
        outLine = WithoutTrailingSpacesAndTabs(isInPlace ? inPlace : std::string_view(ioScratch));
        return kLineReadStatus_Line;
    }
    if (ioReader.IsAtEnd()) return kLineReadStatus_EndOfFile;
    if (ioReader.HasFailed()) return kLineReadStatus_ReadError;
    return kLineReadStatus_Empty;
}

LineReadStatus ReadCaptionFileLine(CaptionFileReader& ioReader, std::u16string& outLine) {
    if (ioReader.IsAtEnd()) return kLineReadStatus_EndOfFile;
    if (ioReader.HasFailed()) return kLineReadStatus_ReadError;
    outLine.clear();
    std::string scratch;
    std::string_view bytes;
    const LineReadStatus status = ReadCaptionFileLine(ioReader, scratch, bytes);
    // One code unit per byte, a tab as a space; bytes 0x80 to 0xFF as
    // ISO 8859-1, as the platform's ASCII conversion reads them.
    outLine.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        outLine[i] = byte == '\t' ? u' ' : static_cast<char16_t>(static_cast<unsigned char>(byte));
    }
    return status;
}

}  // namespace krocaptioning
