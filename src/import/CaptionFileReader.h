// Reads a caption file line by line. The file is read in large blocks; lines
// end at CR, LF or CR LF alike, blank lines are consumed with the line before
// them, a tab reads as a space and a zero byte ends the line's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace krocaptioning {

enum LineReadStatus : std::int32_t {
    kLineReadStatus_Line = 0,       // a line was read (it may be empty)
    kLineReadStatus_Empty = 1,      // the first bytes of the file were line breaks
    kLineReadStatus_EndOfFile = 2,  // nothing was left to read
    kLineReadStatus_ReadError = 3,  // the file could not be read further
};

// A file opened for reading, with one block of buffered bytes. Not copyable.
class CaptionFileReader {
public:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    // Reads the file inBlockSize bytes at a time (at least 1); tests use small
    // blocks to put line breaks at every block edge.
    explicit CaptionFileReader(std::size_t inBlockSize = kBlockSize);
    CaptionFileReader(const CaptionFileReader&) = delete;
    CaptionFileReader& operator=(const CaptionFileReader&) = delete;
    ~CaptionFileReader();

    // Opens the file at inPath (UTF-8) for reading, never through a shell.
    // False when it is missing, unreadable or not a regular file (a
    // directory, a FIFO, a device).
    bool Open(const std::string& inPath);
    // Reads from an already open descriptor, which the reader then owns and closes.
    void Adopt(int inDescriptor);
    // Reads the bytes in place, a block at a time as from a file; they must
    // outlive the reading.
    void OpenBytes(std::string_view inBytes);

    // The size of the opened file in bytes; 0 when it is not a regular file.
    std::uint64_t GetFileSize() const { return mFileSize; }

    // True once a read has found the end of the file and no buffered byte is left.
    bool IsAtEnd() const { return mAtEnd && mPosition == mEnd; }
    // True once a read has failed.
    bool HasFailed() const { return mFailed; }
    // True while neither the end nor a failure has been met.
    bool IsGood() const { return !mAtEnd && !mFailed; }

    // Makes sure at least one byte is buffered, reading a block when none is
    // left; false at the end of the file or on a read error. The buffered
    // bytes run from BufferBegin to BufferEnd.
    bool FillBuffer();
    const std::uint8_t* BufferBegin() const { return mBuffer + mPosition; }
    const std::uint8_t* BufferEnd() const { return mBuffer + mEnd; }
    // Moves the position on by inCount buffered bytes.
    void Consume(std::size_t inCount) { mPosition += inCount; }

    // Counts the line breaks among the bytes [inBegin, inEnd), all CR or LF,
    // read in file order: LF, CR LF and a lone CR each end one line.
    void CountLineBreaks(const std::uint8_t* inBegin, const std::uint8_t* inEnd);
    // Marks the start of a line: its number is one more than the line breaks
    // counted so far. A run of line breaks is always counted whole before the
    // next line starts.
    void StartLine() {
        mLineNumber = mLineBreaks + 1;
        mAfterCR = false;
    }
    // The number of the line last read, counted from 1 with every line break
    // of the file (blank lines included); 0 before the first read.
    std::int32_t GetLineNumber() const { return mLineNumber; }
    // True when a zero byte ended the text of the line last read before its
    // line break: the rest of that line was dropped.
    bool LineCutShort() const { return mLineCutShort; }
    void SetLineCutShort(bool inCutShort) { mLineCutShort = inCutShort; }

private:
    void Close();
    // Back to the start of a new source: nothing buffered, no line counted.
    void Restart();

    std::size_t mBlockSize = kBlockSize;
    int mDescriptor = -1;
    std::uint64_t mFileSize = 0;
    std::unique_ptr<std::uint8_t[]> mBlock;
    // The buffered bytes: the block, or the part of the bytes read in place.
    const std::uint8_t* mBuffer = nullptr;
    // Bytes read in place (OpenBytes): those not yet buffered.
    bool mInPlace = false;
    const std::uint8_t* mBytesLeft = nullptr;
    std::size_t mBytesLeftSize = 0;
    std::size_t mPosition = 0;
    std::size_t mEnd = 0;
    bool mAtEnd = false;
    bool mFailed = false;
    std::int32_t mLineBreaks = 0;
    std::int32_t mLineNumber = 0;
    bool mAfterCR = false;  // the last break counted was a CR: an LF now completes it
    bool mLineCutShort = false;
};

// Reads the next line of ioReader into outLine (its storage is reused):
// - at the end of the file or after a failed read nothing is read, and the
//   status says which;
// - otherwise bytes up to the next CR or LF (or the end) are taken, a tab as a
//   space; the CR or LF and every CR or LF right after it are consumed;
// - when at least one byte was taken, outLine becomes those bytes up to the
//   first zero byte, one code unit per byte, with trailing spaces and tabs
//   removed, and the status is kLineReadStatus_Line;
// - when none was taken, the status is kLineReadStatus_EndOfFile or
//   kLineReadStatus_ReadError, or kLineReadStatus_Empty when the bytes read were
//   line breaks.
LineReadStatus ReadCaptionFileLine(CaptionFileReader& ioReader, std::u16string& outLine);

// The same line rules, with the line handed out as bytes: on
// kLineReadStatus_Line, outLine views the line's bytes up to the first zero
// byte, trailing spaces and tabs removed. Tabs are left as they are: a reader
// of the bytes takes each for a space. outLine points into the reader's block
// where the line lies whole in it, otherwise into ioScratch, and stays valid
// until the next read from ioReader or change of ioScratch. On any other
// status outLine is empty.
LineReadStatus ReadCaptionFileLine(CaptionFileReader& ioReader, std::string& ioScratch, std::string_view& outLine);

}  // namespace krocaptioning
