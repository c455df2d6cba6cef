// Opening a caption file: SCC and MCC through the library's import (which
// also says the timecode the file was written in), a saved track text through
// SerializeInFromString.
#include "Ccview.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <limits>

namespace ccview {

using namespace kromediatypes;

namespace {

// Rates a saved track text may have been made at, tried in order against the
// spacing of its chunks.
struct GuessRow {
    FrameRate mRate;
    TimeDisplay mDisplay;
};
constexpr GuessRow kGuessRows[] = {
    {kFrameRate_NTSC2997, kTimeDisplay_30DropTimecode}, {kFrameRate_NTSC5994, kTimeDisplay_60DropTimecode},
    {kFrameRate_PAL25, kTimeDisplay_25Timecode},        {kFrameRate_Film24, kTimeDisplay_24Timecode},
    {kFrameRate_Film23976, kTimeDisplay_24Timecode},    {kFrameRate_30, kTimeDisplay_30Timecode},
    {kFrameRate_PAL50, kTimeDisplay_50Timecode},        {kFrameRate_60, kTimeDisplay_60Timecode},
};

std::string Lower(std::string inText) {
    std::transform(inText.begin(), inText.end(), inText.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return inText;
}

bool HasSccExtension(const std::string& inPath) {
    const auto slash = inPath.find_last_of('/');
    const auto dot = inPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return Lower(inPath.substr(dot)) == ".scc";
}

// A track text starts with its format and flavour numbers: "608;0", "708;3;...".
// The library's number reader skips white space before a number, so a
// hand-edited text with blanks or line breaks around its fields reads alike.
bool LooksLikeTrackText(const std::string& inHead) {
    // Blanks, a number (sign, digits), blanks, ";", blanks, a number, blanks,
    // then ";" or the end.
    std::size_t i = 0;
    const auto blanks = [&]() {
        while (i < inHead.size() && (inHead[i] == ' ' || inHead[i] == '\t' || inHead[i] == '\r' || inHead[i] == '\n')) {
            ++i;
        }
    };
    const auto number = [&]() {
        if (i < inHead.size() && (inHead[i] == '-' || inHead[i] == '+')) ++i;
        const std::size_t digits = i;
        while (i < inHead.size() && inHead[i] >= '0' && inHead[i] <= '9') ++i;
        return i > digits;
    };
    blanks();
    if (!number()) return false;
    blanks();
    if (i == inHead.size() || inHead[i] != ';') return false;
    ++i;
    blanks();
    if (!number()) return false;
    blanks();
    return i == inHead.size() || inHead[i] == ';';
}

// The rate whose frame is the smallest spacing of the first chunks.
void GuessRate(Track& ioTrack) {
    const auto& chunks = ioTrack.mData->GetChunkMap();
    std::int64_t smallest = 0;
    std::size_t seen = 0;
    std::int64_t previous = 0;
    for (const auto& entry : chunks) {
        const std::int64_t ticks = entry.first.GetTicks();
        if (seen > 0) {
            // Extreme times (a hand-edited text) must not overflow the difference.
            std::int64_t gap = 0;
            if (!__builtin_sub_overflow(ticks, previous, &gap) && gap > 0 && (smallest == 0 || gap < smallest)) {
                smallest = gap;
            }
        }
        previous = ticks;
        if (++seen == 2000) break;
    }
    ioTrack.mRate = kFrameRate_NTSC2997;
    ioTrack.mDisplay = kTimeDisplay_30DropTimecode;
    ioTrack.mRateGuessed = true;
    for (const GuessRow& row : kGuessRows) {
        const std::int64_t frame = TickTime::FrameDuration(row.mRate).GetTicks();
        if (smallest != 0 && std::llabs(smallest - frame) <= 1) {
            ioTrack.mRate = row.mRate;
            ioTrack.mDisplay = row.mDisplay;
            return;
        }
    }
}

// The whole file; "-" is standard input. Read in large blocks.
std::string ReadFile(const std::string& inPath) {
    std::FILE* in = stdin;
    if (inPath != "-") {
        in = std::fopen(inPath.c_str(), "rb");
        if (in == nullptr) throw Failure(kExitFile, inPath, std::strerror(errno));
    }
    constexpr std::size_t kBlock = 1 << 16;
    std::string content;
    std::size_t count = 0;
    do {
        content.resize(content.size() + kBlock);
        count = std::fread(&content[content.size() - kBlock], 1, kBlock, in);
        content.resize(content.size() - kBlock + count);
    } while (count == kBlock);
    const bool failed = std::ferror(in) != 0;
    if (in != stdin) std::fclose(in);
    if (failed) throw Failure(kExitFile, inPath == "-" ? "standard input" : inPath, "read error");
    return content;
}

// The first bytes of a regular file, enough to tell a track text or a
// UTF-16 text from a caption file.
std::string ReadHead(const std::string& inPath) {
    constexpr std::size_t kHeadSize = 4096;
    std::FILE* in = std::fopen(inPath.c_str(), "rb");
    if (in == nullptr) throw Failure(kExitFile, inPath, std::strerror(errno));
    std::string head(kHeadSize, '\0');
    head.resize(std::fread(&head[0], 1, kHeadSize, in));
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) throw Failure(kExitFile, inPath, "read error");
    return head;
}

bool HasUTF16ByteOrderMark(const std::string& inContent) {
    if (inContent.size() < 2) return false;
    const auto first = static_cast<unsigned char>(inContent[0]);
    const auto second = static_cast<unsigned char>(inContent[1]);
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

std::size_t UTF8ByteOrderMarkSize(const std::string& inContent) {
    return inContent.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// A text with a UTF-16 byte-order mark, as UTF-8 (without the mark); any
// other text unchanged. True when it was converted.
bool FromUTF16(std::string& ioContent) {
    if (!HasUTF16ByteOrderMark(ioContent)) return false;
    const bool little = static_cast<unsigned char>(ioContent[0]) == 0xFF;
    std::u16string units;
    units.reserve(ioContent.size() / 2);
    for (std::size_t i = 2; i + 1 < ioContent.size(); i += 2) {
        const auto low = static_cast<unsigned char>(ioContent[little ? i : i + 1]);
        const auto high = static_cast<unsigned char>(ioContent[little ? i + 1 : i]);
        units.push_back(static_cast<char16_t>(high << 8 | low));
    }
    ioContent = krocore::UTF16to8(units);
    return true;
}

// The kind a caption file is named as, for the library's import: by --kind,
// else by the file name (standard input has none: MCC). The import itself
// reads a file by its header line where it has one.
FileKind CaptionKind(const std::string& inPath, const std::string& inKind) {
    const std::string kind = Lower(inKind);
    if (kind == "scc") return FileKind::kSCC;
    if (kind == "mcc") return FileKind::kMCC;
    return inPath != "-" && HasSccExtension(inPath) ? FileKind::kSCC : FileKind::kMCC;
}

// A temporary file holding a copy of the content, named for its kind, for
// the library's import; removed by the destructor.
class TemporaryCopy {
public:
    TemporaryCopy(const std::string& inContent, FileKind inKind) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ccview-XXXXXX" +
                              (inKind == FileKind::kSCC ? ".scc" : ".mcc");
        const int descriptor = ::mkstemps(pattern.data(), 4);
        if (descriptor < 0) throw Failure(kExitFile, "temporary file", std::strerror(errno));
        mPath = pattern;
        std::size_t written = 0;
        while (written < inContent.size()) {
            const ssize_t count = ::write(descriptor, inContent.data() + written, inContent.size() - written);
            if (count <= 0) {
                const int error = errno;
                ::close(descriptor);
                throw Failure(kExitFile, mPath, std::strerror(error));
            }
            written += static_cast<std::size_t>(count);
        }
        ::close(descriptor);
    }
    ~TemporaryCopy() { std::remove(mPath.c_str()); }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

bool IsRegularFile(const std::string& inPath) {
    struct stat status {};
    return inPath != "-" && ::stat(inPath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The library's sliced import, with the temporary copy it reads kept as long
// as the slices are read.
struct CopySlices {
    std::shared_ptr<TemporaryCopy> mCopy;
    krocaptioning::SlicedImport mSlices;
};

// Everything of a FileData but the entries.
void CopyHeaders(const krocaptioning::FileData& inFrom, krocaptioning::FileData& outTo) {
    outTo.mFormat = inFrom.mFormat;
    outTo.mFileFormat = inFrom.mFileFormat;
    outTo.mUUID = inFrom.mUUID;
    outTo.mCreationProgram = inFrom.mCreationProgram;
    outTo.mCreationDate = inFrom.mCreationDate;
    outTo.mCreationTime = inFrom.mCreationTime;
    outTo.mNotes = inFrom.mNotes;
    outTo.mTimeDisplay = inFrom.mTimeDisplay;
}

// Imports the caption file ioTrack.mPath names, or its temporary copy when
// there is one (the kind is then the copy's name, which says nothing of the
// user's file): whole, or in slices read from the file one after the other.
Track CaptionTrack(Track track, const std::shared_ptr<TemporaryCopy>& inCopy, std::size_t inSliceEntries) {
    const std::string path = track.mPath;
    const bool direct = inCopy == nullptr;
    const std::u16string importPath = krocore::UTF8to16(direct ? path : inCopy->Path());
    if (inSliceEntries > 0) {
        auto slices = std::make_shared<CopySlices>();
        slices->mCopy = inCopy;
        if (!slices->mSlices.Open(importPath, kTime_Zero, inSliceEntries)) {
            throw Failure(kExitFile, path, "cannot be opened");
        }
        CopyHeaders(slices->mSlices.GetHeaders(), track.mHeaders);
        track.mSlices = std::shared_ptr<krocaptioning::SlicedImport>(slices, &slices->mSlices);
    } else if (!krocaptioning::ImportCaptionFile(importPath, track.mHeaders)) {
        throw Failure(kExitFile, path, "cannot be opened");
    }
    // The library decides the kind (by the header line, else the extension).
    track.mKind = track.mHeaders.mFormat == krocaptioning::Data::kDataFormat_608 ? FileKind::kSCC : FileKind::kMCC;
    track.mNotes = track.mHeaders.mNotes;
    if (!direct) {
        // The temporary copy's name is ours, not the user's: a kind read by
        // the header instead of that name is no news.
        const auto byHeader = [](const krocaptioning::ImportNote& inNote) {
            return inNote.mKind == krocaptioning::ImportNote::kKind_ReadAsSCCByHeader ||
                   inNote.mKind == krocaptioning::ImportNote::kKind_ReadAsMCCByHeader;
        };
        track.mNotes.erase(std::remove_if(track.mNotes.begin(), track.mNotes.end(), byHeader), track.mNotes.end());
    }
    if (inSliceEntries > 0) {
        track.mSlices->NextSlice(*track.mData);
    } else {
        krocaptioning::ConvertFileDataToCaptionData(track.mHeaders, *track.mData, kTime_Zero, track.mNotes);
    }
    // The timecode the import counted the file's caption lines in.
    track.mDisplay = track.mHeaders.mTimeDisplay;
    track.mRate = GetFrameRateForTimeDisplay(track.mDisplay, kFrameRate_NTSC2997);
    return track;
}

}  // namespace

const char* FileKindName(FileKind inKind) {
    switch (inKind) {
        case FileKind::kSCC: return "SCC";
        case FileKind::kMCC: return "MCC";
        case FileKind::kTrackText: return "saved track text";
        case FileKind::kSRT: return "SRT";
        case FileKind::kWebVTT: return "WebVTT";
    }
    return "?";
}

bool Track::NextSlice() {
    if (!mSlices || !mSlices->HasNextSlice()) return false;
    // The slice before goes first: the next one is built in the memory it
    // leaves, still in cache.
    mData.reset();
    mData = new krocaptioning::Data();
    mSlices->NextSlice(*mData);
    return true;
}

TickTime Track::SliceStart() const {
    return mSlices ? mSlices->GetFirstTime() : TickTime::TicksToTime(std::numeric_limits<std::int64_t>::min());
}

Track LoadTrack(const std::string& inPath, const std::string& inKind, std::size_t inSliceEntries) {
    // Subtitles become a track of 608 captions, encoded in the default way.
    if (inKind.empty() && IsCueTextPath(inPath)) return LoadCueTextTrack(inPath, CueEncoding());
    if (inPath != "-") {
        struct stat status {};
        if (::stat(inPath.c_str(), &status) != 0) throw Failure(kExitFile, inPath, std::strerror(errno));
        if (S_ISDIR(status.st_mode)) throw Failure(kExitFile, inPath, "is a directory");
        // A pipe is read to its end (ccview text <(...)); a device may never end.
        if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
            throw Failure(kExitFile, inPath, "is not a regular file");
        }
        // A regular caption file read as the kind its name says goes to the
        // library's import as it is: only its head is read here.
        if (S_ISREG(status.st_mode)) {
            const std::string head = ReadHead(inPath);
            const bool trackText = inKind.empty() && LooksLikeTrackText(head.substr(UTF8ByteOrderMarkSize(head), 256));
            const bool renamed = !inKind.empty() && CaptionKind(inPath, inKind) != CaptionKind(inPath, "");
            if (!trackText && !renamed && !HasUTF16ByteOrderMark(head)) {
                Track track;
                track.mPath = inPath;
                track.mData = new krocaptioning::Data();
                return CaptionTrack(std::move(track), nullptr, inSliceEntries);
            }
        }
    }
    return TrackFromContent(inPath, inKind, ReadFile(inPath), inSliceEntries);
}

Track TrackFromContent(const std::string& inPath, const std::string& inKind, std::string content,
                       std::size_t inSliceEntries) {
    Track track;
    track.mPath = inPath;
    track.mData = new krocaptioning::Data();
    const bool wasUTF16 = FromUTF16(content);
    const std::size_t bom = UTF8ByteOrderMarkSize(content);

    if (inKind.empty() && LooksLikeTrackText(content.substr(bom, 256))) {
        track.mKind = FileKind::kTrackText;
        std::string text = content.substr(bom);
        const auto end = text.find_last_not_of(" \t\r\n");
        text.erase(end == std::string::npos ? 0 : end + 1);
        const auto begin = text.find_first_not_of(" \t\r\n");
        text.erase(0, begin == std::string::npos ? text.size() : begin);
        track.mData->SerializeInFromString(krocore::UTF8to16(text));
        GuessRate(track);
        return track;
    }

    // Standard input, a pipe, a UTF-16 file or a kind other than the name says reach
    // the library's import as a temporary copy named for the kind.
    const FileKind named = CaptionKind(inPath, inKind);
    const bool direct = IsRegularFile(inPath) && !wasUTF16 && (inKind.empty() || named == CaptionKind(inPath, ""));
    std::shared_ptr<TemporaryCopy> copy;
    if (!direct) copy = std::make_shared<TemporaryCopy>(content, named);
    content.clear();
    content.shrink_to_fit();
    return CaptionTrack(std::move(track), copy, inSliceEntries);
}

bool HasCaptions(const Track& inTrack) {
    const auto& data = *inTrack.mData;
    if (data.GetChunkCount() == 0) return false;
    if (data.GetFormat() == krocaptioning::Data::kDataFormat_608) return true;
    if (data.GetFormat() != krocaptioning::Data::kDataFormat_708) return false;
    const auto flavor = data.Get708Flavor();
    return flavor >= krocaptioning::Data::kDataFormat708Flavor_608Only &&
           flavor <= krocaptioning::Data::kDataFormat708Flavor_Both;
}

void SayNoCaptions(const Track& inTrack) {
    const auto& data = *inTrack.mData;
    std::cerr << DisplayName(inTrack) << ": no captions";
    const auto format = static_cast<int>(data.GetFormat());
    if (data.GetChunkCount() != 0 && format != 608 && format != 708) {
        std::cerr << " (track format " << format << " is neither 608 nor 708)";
    } else if (data.GetChunkCount() != 0 && format == 708) {
        std::cerr << " (708 flavour " << static_cast<int>(data.Get708Flavor()) << " carries no caption data)";
    }
    std::cerr << "\n";
}

std::string DisplayName(const Track& inTrack) {
    return inTrack.mPath == "-" ? std::string("standard input") : inTrack.mPath;
}

}  // namespace ccview
