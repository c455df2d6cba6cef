// Opening a caption file: SCC and MCC through the library's import (which
// also says the timecode the file was written in), a saved track text through
// SerializeInFromString.
#include "Ccview.h"

#include <fcntl.h>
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
    const auto& chunks = ioTrack.mData->GetChunks();
    std::int64_t smallest = 0;
    std::size_t seen = 0;
    std::int64_t previous = 0;
    for (auto entry = chunks.begin(); entry != chunks.end(); ++entry) {
        const std::int64_t ticks = entry.Time().GetTicks();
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

// An input opened for reading: a file, or standard input ("-"), read in
// large blocks. Directories and devices are refused (a device may never end).
class Input {
public:
    explicit Input(const std::string& inPath) : mPath(inPath), mName(inPath == "-" ? "standard input" : inPath) {
        struct stat status {};
        // A path is looked at before it is opened: a device is never opened.
        if (inPath != "-") {
            if (::stat(inPath.c_str(), &status) != 0) throw Failure(kExitFile, mName, std::strerror(errno));
            Refuse(status);
            // A named pipe is opened as a reader would, waiting for its writer.
            mDescriptor = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
            if (mDescriptor < 0) throw Failure(kExitFile, mName, std::strerror(errno));
            mOwned = true;
        }
        if (::fstat(mDescriptor, &status) != 0) throw Failure(kExitFile, mName, std::strerror(errno));
        Refuse(status);
        // Standard input has no name for the library to open.
        mRegular = mOwned && S_ISREG(status.st_mode);
    }
    ~Input() {
        if (mOwned) ::close(mDescriptor);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // A regular file by name, which the library can open itself.
    bool IsRegular() const { return mRegular; }

    // Directories and devices: a pipe is read to its end (ccview text <(...));
    // a device may never end.
    void Refuse(const struct stat& inStatus) const {
        if (S_ISDIR(inStatus.st_mode)) throw Failure(kExitFile, mName, "is a directory");
        if (!S_ISREG(inStatus.st_mode) && !S_ISFIFO(inStatus.st_mode) && !S_ISSOCK(inStatus.st_mode)) {
            throw Failure(kExitFile, mName, "is not a regular file");
        }
    }
    const std::string& Name() const { return mName; }

    // Appends up to inMost further bytes to ioContent; false at the end.
    bool ReadMore(std::string& ioContent, std::size_t inMost) {
        const std::size_t start = ioContent.size();
        ioContent.resize(start + inMost);
        for (;;) {
            const ssize_t count = ::read(mDescriptor, &ioContent[start], inMost);
            if (count >= 0) {
                ioContent.resize(start + static_cast<std::size_t>(count));
                return count > 0;
            }
            if (errno != EINTR) {
                ioContent.resize(start);
                throw Failure(kExitFile, mName, "read error");
            }
        }
    }
    // The first inSize bytes (fewer when the input is shorter).
    std::string ReadHead(std::size_t inSize) {
        std::string head;
        while (head.size() < inSize && ReadMore(head, inSize - head.size())) {
        }
        return head;
    }
    // Everything left, after ioContent.
    void ReadRest(std::string& ioContent) {
        while (ReadMore(ioContent, kBlock)) {
        }
    }
private:
    static constexpr std::size_t kBlock = 1 << 16;
    std::string mPath;
    std::string mName;
    int mDescriptor = STDIN_FILENO;
    bool mOwned = false;
    bool mRegular = false;
};

// Enough of the head to tell a track text or a UTF-16 text from a caption file.
constexpr std::size_t kHeadSize = 4096;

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

// The extension of the name caption bytes read here go by, for the
// library's import: the kind --kind names, else the kind the file's name
// says, else none (standard input, a pipe), so that the import sorts them by
// their lines.
const char* CopySuffix(const std::string& inPath, const std::string& inKind) {
    const std::string kind = Lower(inKind);
    if (kind == "scc") return ".scc";
    if (kind == "mcc") return ".mcc";
    if (inPath == "-") return "";
    if (HasSccExtension(inPath)) return ".scc";
    const auto slash = inPath.find_last_of('/');
    const auto dot = inPath.find_last_of('.');
    const bool mcc = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                     Lower(inPath.substr(dot)) == ".mcc";
    return mcc ? ".mcc" : "";
}

// Caption bytes read here (standard input, a pipe, a UTF-16 text made
// UTF-8, a --kind other than the name says), held for the library's import
// from memory as long as the track's slices are read.
struct HeldBytes {
    HeldBytes(std::string inContent, const char* inSuffix) : mContent(std::move(inContent)) {
        mBytes.mBytes = mContent;
        mBytes.mName = krocore::UTF8to16(std::string("input") + inSuffix);
    }
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;
    const std::string mContent;
    krocaptioning::CaptionFileBytes mBytes;
};

// True when the library sorts the head of a stream as no caption file. A
// head of blanks only says nothing yet: the file's first line may follow.
bool HeadIsNoCaptionFile(const std::string& inHead, const char* inSuffix) {
    if (inHead.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    krocaptioning::CaptionFileBytes bytes;
    bytes.mBytes = inHead;
    bytes.mName = krocore::UTF8to16(std::string("input") + inSuffix);
    krocaptioning::FileData probe;
    if (!krocaptioning::ImportCaptionFile(bytes, probe)) return false;
    return std::any_of(probe.mNotes.begin(), probe.mNotes.end(), [](const krocaptioning::ImportNote& inNote) {
        return inNote.mKind == krocaptioning::ImportNote::kKind_NotACaptionFile;
    });
}

// How an input reaches the library.
enum class InputKind {
    kTrackText,    // a saved track text, read whole
    kUTF16Text,    // text with a UTF-16 byte-order mark, read whole and sorted once it is UTF-8
    kCaptionFile,  // an SCC or MCC file, imported where it lies
    kCaptionBytes,  // an SCC or MCC file read here and imported from memory: standard input, a
                    // pipe, or a --kind other than its name says
};

// The one place that sorts an input, by --kind, its name and its first bytes.
InputKind SortInput(const std::string& inPath, const std::string& inKind, const std::string& inHead, bool inRegular) {
    if (HasUTF16ByteOrderMark(inHead)) return InputKind::kUTF16Text;
    if (inKind.empty() && LooksLikeTrackText(inHead.substr(UTF8ByteOrderMarkSize(inHead), 256))) {
        return InputKind::kTrackText;
    }
    const bool renamed = !inKind.empty() && std::string(CopySuffix(inPath, inKind)) != CopySuffix(inPath, "");
    return inRegular && !renamed ? InputKind::kCaptionFile : InputKind::kCaptionBytes;
}

// The library's sliced import, with the bytes it reads (when they were read
// here) kept as long as the slices are read.
struct CopySlices {
    std::shared_ptr<HeldBytes> mHeld;
    std::u16string mImportPath;
    std::size_t mSliceEntries = 0;
    krocaptioning::SlicedImport mSlices;

    bool Open() {
        return mHeld ? mSlices.Open(mHeld->mBytes, kTime_Zero, mSliceEntries)
                     : mSlices.Open(mImportPath, kTime_Zero, mSliceEntries);
    }
};

// Imports the caption file ioTrack.mPath names, or the bytes read from it
// when there are some (the kind is then their name's, which says nothing of
// the user's file): whole, or in slices read one after the other.
Track CaptionTrack(Track track, const std::shared_ptr<HeldBytes>& inHeld, const Reading& inReading) {
    const std::size_t inSliceEntries = inReading.mSliceEntries;
    const std::string path = track.mPath;
    const bool direct = inHeld == nullptr;
    const std::u16string importPath = krocore::UTF8to16(path);
    const auto importWhole = [&](krocaptioning::FileData& outData) {
        return direct ? krocaptioning::ImportCaptionFile(importPath, outData)
                      : krocaptioning::ImportCaptionFile(inHeld->mBytes, outData);
    };
    if (inSliceEntries > 0) {
        auto slices = std::make_shared<CopySlices>();
        slices->mHeld = inHeld;
        slices->mImportPath = importPath;
        slices->mSliceEntries = inSliceEntries;
        if (!slices->Open()) throw Failure(kExitFile, path, "cannot be opened");
        track.mHeaders.CopyHeadersFrom(slices->mSlices.GetHeaders());
        track.mSlices = std::shared_ptr<krocaptioning::SlicedImport>(slices, &slices->mSlices);
        track.mSliceSource = slices;
        // The entries besides the slices: a few dozen bytes each, not a track.
        if (inReading.mWithEntries) {
            krocaptioning::FileData entries;
            if (!importWhole(entries)) throw Failure(kExitFile, path, "cannot be opened");
            track.mHeaders.mEntries = std::move(entries.mEntries);
        }
    } else if (inReading.mWithEntries) {
        if (!importWhole(track.mHeaders)) throw Failure(kExitFile, path, "cannot be opened");
    } else if (!(direct ? krocaptioning::ImportCaptionFileToTrack(importPath, kTime_Zero, track.mHeaders, *track.mData)
                        : krocaptioning::ImportCaptionFileToTrack(inHeld->mBytes, kTime_Zero, track.mHeaders,
                                                                  *track.mData))) {
        // Straight into the track: the file's entries are never held.
        throw Failure(kExitFile, path, "cannot be opened");
    }
    // A file that is neither SCC nor MCC is refused, whatever its name.
    const auto notCaptions = [](const krocaptioning::ImportNote& inNote) {
        return inNote.mKind == krocaptioning::ImportNote::kKind_NotACaptionFile;
    };
    if (std::any_of(track.mHeaders.mNotes.begin(), track.mHeaders.mNotes.end(), notCaptions)) {
        throw Failure(kExitFile, DisplayName(track), "not an SCC or MCC file");
    }
    // The library decides the kind (by the header line, else the extension).
    track.mKind = track.mHeaders.mFormat == krocaptioning::Data::kDataFormat_608 ? FileKind::kSCC : FileKind::kMCC;
    track.mNotes = track.mHeaders.mNotes;
    if (!direct) {
        // The bytes' name is ours, not the user's: a kind read by the header
        // instead of that name is no news.
        const auto byHeader = [](const krocaptioning::ImportNote& inNote) {
            return inNote.mKind == krocaptioning::ImportNote::kKind_ReadAsSCCByHeader ||
                   inNote.mKind == krocaptioning::ImportNote::kKind_ReadAsMCCByHeader;
        };
        track.mNotes.erase(std::remove_if(track.mNotes.begin(), track.mNotes.end(), byHeader), track.mNotes.end());
    }
    if (inSliceEntries > 0) {
        track.mSlices->NextSlice(*track.mData);
    } else if (inReading.mWithEntries) {
        krocaptioning::ConvertFileDataToCaptionData(track.mHeaders, *track.mData, kTime_Zero, track.mNotes);
    }
    // The timecode the import counted the file's caption lines in.
    track.mDisplay = track.mHeaders.mTimeDisplay;
    // The rate the import timed its frames at (an MCC file's CDPs may say
    // 23.976 under a 24 timecode).
    track.mRate = track.mHeaders.mFrameRate.IsZero() ? GetFrameRateForTimeDisplay(track.mDisplay, kFrameRate_NTSC2997)
                                                     : track.mHeaders.mFrameRate;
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

bool Track::Rewind() {
    if (!mSliceSource) return false;
    const auto& before = *std::static_pointer_cast<CopySlices>(mSliceSource);
    auto slices = std::make_shared<CopySlices>();
    slices->mHeld = before.mHeld;
    slices->mImportPath = before.mImportPath;
    slices->mSliceEntries = before.mSliceEntries;
    mData.reset();
    mSlices.reset();
    mSliceSource.reset();
    if (!slices->Open()) {
        throw Failure(kExitFile, DisplayName(*this), "cannot be opened");
    }
    mSlices = std::shared_ptr<krocaptioning::SlicedImport>(slices, &slices->mSlices);
    mSliceSource = slices;
    mData = new krocaptioning::Data();
    mSlices->NextSlice(*mData);
    return true;
}

bool Track::VisitEntries(const krocaptioning::CaptionFileEntryVisitor& inVisit) const {
    if (!mSliceSource) return false;
    const auto& slices = *std::static_pointer_cast<CopySlices>(mSliceSource);
    krocaptioning::FileData headers;
    const bool read = slices.mHeld ? krocaptioning::VisitCaptionFileEntries(slices.mHeld->mBytes, inVisit, headers)
                                   : krocaptioning::VisitCaptionFileEntries(slices.mImportPath, inVisit, headers);
    if (!read) {
        throw Failure(kExitFile, DisplayName(*this), "cannot be opened");
    }
    return true;
}

void Track::AddConversionNotes() {
    if (mSlices) mSlices->AddNotes(mNotes);
}

TickTime Track::SliceStart() const {
    return mSlices ? mSlices->GetFirstTime() : TickTime::TicksToTime(std::numeric_limits<std::int64_t>::min());
}

Track LoadTrack(const std::string& inPath, const std::string& inKind, const Reading& inReading) {
    // Subtitles become a track of 608 captions, encoded in the default way.
    if (inKind.empty() && IsCueTextPath(inPath)) return LoadCueTextTrack(inPath, CueEncoding());
    Input input(inPath);
    std::string head = input.ReadHead(kHeadSize);
    Track track;
    track.mPath = inPath;
    track.mData = new krocaptioning::Data();
    switch (SortInput(inPath, inKind, head, input.IsRegular())) {
        case InputKind::kCaptionFile:
            // Only the head was read here: the library reads the file itself.
            return CaptionTrack(std::move(track), nullptr, inReading);
        case InputKind::kCaptionBytes: {
            // Read whole here; the library imports the bytes where they lie.
            // A stream that is no caption file is refused on its head,
            // before an endless one fills the memory.
            if (HeadIsNoCaptionFile(head, CopySuffix(inPath, inKind))) {
                throw Failure(kExitFile, input.Name(), "not an SCC or MCC file");
            }
            input.ReadRest(head);
            auto held = std::make_shared<HeldBytes>(std::move(head), CopySuffix(inPath, inKind));
            return CaptionTrack(std::move(track), held, inReading);
        }
        case InputKind::kTrackText:
        case InputKind::kUTF16Text:
            break;
    }
    input.ReadRest(head);
    return TrackFromContent(inPath, inKind, std::move(head), inReading);
}

Track TrackFromContent(const std::string& inPath, const std::string& inKind, std::string content,
                       const Reading& inReading) {
    Track track;
    track.mPath = inPath;
    track.mData = new krocaptioning::Data();
    FromUTF16(content);
    const std::size_t bom = UTF8ByteOrderMarkSize(content);

    if (inKind.empty() && LooksLikeTrackText(content.substr(bom, 256))) {
        track.mKind = FileKind::kTrackText;
        std::string text = content.substr(bom);
        const auto end = text.find_last_not_of(" \t\r\n");
        text.erase(end == std::string::npos ? 0 : end + 1);
        const auto begin = text.find_first_not_of(" \t\r\n");
        text.erase(0, begin == std::string::npos ? text.size() : begin);
        std::size_t wholeItems = 0;
        if (!track.mData->SerializeInFromString(krocore::UTF8to16(text), wholeItems)) {
            throw Failure(kExitFile, DisplayName(track),
                          "damaged track text: read to chunk " + std::to_string(wholeItems) + " of " +
                              std::to_string(track.mData->GetChunkCount()) + ", then an item that is not whole");
        }
        GuessRate(track);
        return track;
    }

    // Caption content already read (standard input, a UTF-16 text) reaches
    // the library's import from memory.
    auto held = std::make_shared<HeldBytes>(std::move(content), CopySuffix(inPath, inKind));
    return CaptionTrack(std::move(track), held, inReading);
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
