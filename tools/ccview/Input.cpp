// Opening a caption file: SCC and MCC through the library's import, a saved
// track text through SerializeInFromString, and the timecode rate the file
// was written in.
#include "Ccview.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>

namespace ccview {

using namespace kromediatypes;

namespace {

// "Time Code Rate" values of caption file headers and the timecode they name.
struct RateRow {
    const char* mValue;
    TimeDisplay mDisplay;
};
constexpr RateRow kRateRows[] = {
    {"24", kTimeDisplay_24Timecode},       {"25", kTimeDisplay_25Timecode},
    {"30", kTimeDisplay_30Timecode},       {"30DF", kTimeDisplay_30DropTimecode},
    {"50", kTimeDisplay_50Timecode},       {"60", kTimeDisplay_60Timecode},
    {"60DF", kTimeDisplay_60DropTimecode},
};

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

std::string TrimRight(const std::string& inText) {
    const auto end = inText.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : inText.substr(0, end + 1);
}

// A track text starts with its format and flavour numbers: "608;0", "708;3;...".
bool LooksLikeTrackText(const std::string& inHead) {
    static const std::regex kTrackStart(R"(^(\xEF\xBB\xBF)?[ \t\r\n]*-?[0-9]+;-?[0-9]+(;|[ \t\r\n]*$))");
    return std::regex_search(inHead, kTrackStart);
}

bool IsTimecodeStart(const std::string& inContent, std::size_t inStart, std::size_t inEnd) {
    if (inEnd - inStart < 11) return false;
    static const std::string kTimecodeCharacters = "0123456789:;";
    for (std::size_t i = 0; i < 11; ++i) {
        if (kTimecodeCharacters.find(inContent[inStart + i]) == std::string::npos) return false;
    }
    return inContent[inStart + 2] == ':' && inContent[inStart + 5] == ':' &&
           (inEnd - inStart == 11 || inContent[inStart + 11] == ' ' || inContent[inStart + 11] == '\t');
}

// The timecode the file's caption lines are counted in, as the import reads
// them: the last "Time Code Rate" line; else, for SCC, drop-frame when the
// first caption line has ";" before its frames and non-drop when it has ":";
// else 24 frames.
TimeDisplay FileDisplay(const std::string& inContent, bool inSCC) {
    std::optional<TimeDisplay> fromRateLine;
    std::optional<TimeDisplay> fromFirstLine;
    static const std::string kKey = "Time Code Rate";
    std::size_t start = 0;
    while (start < inContent.size()) {
        std::size_t end = inContent.find_first_of("\r\n", start);
        if (end == std::string::npos) end = inContent.size();
        if (inContent.compare(start, kKey.size(), kKey) == 0 && end - start >= kKey.size()) {
            const std::string line = inContent.substr(start, end - start);
            const auto equals = line.find('=');
            const std::string value = equals == std::string::npos ? std::string() : TrimRight(line.substr(equals + 1));
            for (const RateRow& row : kRateRows) {
                if (Lower(value) == Lower(row.mValue)) {
                    fromRateLine = row.mDisplay;
                    break;
                }
            }
        } else if (IsTimecodeStart(inContent, start, end)) {
            // Header lines come before the captions.
            fromFirstLine = inContent[start + 8] == ';' ? kTimeDisplay_30DropTimecode : kTimeDisplay_30Timecode;
            break;
        }
        start = end + 1;
    }
    if (fromRateLine) return *fromRateLine;
    if (inSCC) return fromFirstLine.value_or(kTimeDisplay_30DropTimecode);
    return kTimeDisplay_24Timecode;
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
            const std::int64_t gap = ticks - previous;
            if (gap > 0 && (smallest == 0 || gap < smallest)) smallest = gap;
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

// The first inLimit bytes of the file, or all of it when inLimit is 0.
std::string ReadFile(const std::string& inPath, std::size_t inLimit) {
    std::ifstream in(inPath, std::ios::binary);
    if (!in) throw Failure(kExitFile, inPath, std::strerror(errno));
    std::string content;
    if (inLimit == 0) {
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        content.resize(inLimit);
        in.read(&content[0], static_cast<std::streamsize>(inLimit));
        content.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw Failure(kExitFile, inPath, "read error");
    return content;
}

// Enough of a caption file to hold its header lines and first caption line.
constexpr std::size_t kHeadBytes = 64 * 1024;

}  // namespace

const char* FileKindName(FileKind inKind) {
    switch (inKind) {
        case FileKind::kSCC: return "SCC";
        case FileKind::kMCC: return "MCC";
        case FileKind::kTrackText: return "saved track text";
    }
    return "?";
}

Track LoadTrack(const std::string& inPath) {
    struct stat status {};
    if (::stat(inPath.c_str(), &status) != 0) throw Failure(kExitFile, inPath, std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw Failure(kExitFile, inPath, "is a directory");

    Track track;
    track.mPath = inPath;
    track.mData = new krocaptioning::Data();
    const std::string head = ReadFile(inPath, kHeadBytes);

    if (LooksLikeTrackText(head.substr(0, 64))) {
        track.mKind = FileKind::kTrackText;
        std::string text = ReadFile(inPath, 0);
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        const auto end = text.find_last_not_of(" \t\r\n");
        text.erase(end == std::string::npos ? 0 : end + 1);
        const auto begin = text.find_first_not_of(" \t\r\n");
        text.erase(0, begin == std::string::npos ? text.size() : begin);
        track.mData->SerializeInFromString(krocore::UTF8to16(text));
        GuessRate(track);
        return track;
    }

    if (!krocaptioning::ImportCaptionFile(krocore::UTF8to16(inPath), track.mHeaders)) {
        throw Failure(kExitFile, inPath, "cannot be opened");
    }
    // The library decides the kind (by the header line, else the extension).
    track.mKind = track.mHeaders.mFormat == krocaptioning::Data::kDataFormat_608 ? FileKind::kSCC : FileKind::kMCC;
    track.mNotes = track.mHeaders.mNotes;
    krocaptioning::ConvertFileDataToCaptionData(track.mHeaders, *track.mData, kTime_Zero, track.mNotes);
    track.mDisplay = FileDisplay(head, track.mKind == FileKind::kSCC);
    track.mRate = GetFrameRateForTimeDisplay(track.mDisplay, kFrameRate_NTSC2997);
    return track;
}

bool HasCaptions(const Track& inTrack) {
    const auto& data = *inTrack.mData;
    if (data.GetChunkCount() == 0) return false;
    if (data.GetFormat() == krocaptioning::Data::kDataFormat_608) return true;
    return data.GetFormat() == krocaptioning::Data::kDataFormat_708 &&
           data.Get708Flavor() != krocaptioning::Data::kDataFormat708Flavor_None;
}

void SayNoCaptions(const Track& inTrack, bool inMachine) {
    (inMachine ? std::cerr : std::cout) << inTrack.mPath << ": no captions\n";
}

}  // namespace ccview
