// ccview info: what a caption file holds.
#include "Ccview.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <iostream>

namespace ccview {

using krocaptioning::Data;
using namespace kromediatypes;

namespace {

// Ties a timecode display to the words info prints for it. DisplayName searches the table by
// value, so the row order is free, and a display without a row prints as "unknown".
struct DisplayRow {
    TimeDisplay mDisplay;
    const char* mName;
};
constexpr DisplayRow kDisplayRows[] = {
    {kTimeDisplay_24Timecode, "24"},
    {kTimeDisplay_25Timecode, "25"},
    {kTimeDisplay_30DropTimecode, "30 drop-frame"},
    {kTimeDisplay_30Timecode, "30"},
    {kTimeDisplay_50Timecode, "50"},
    {kTimeDisplay_60DropTimecode, "60 drop-frame"},
    {kTimeDisplay_60Timecode, "60"},
};

// Indexed directly by the flavour number, so the order must stay 0 to 3. A new entry also needs
// the upper bound in FlavorName raised.
constexpr const char* kFlavorNames[] = {
    "nothing detected",
    "608 pairs only",
    "708 caption data only",
    "608 pairs and 708 caption data",
};

const char* DisplayName(TimeDisplay inDisplay) {
    for (const DisplayRow& row : kDisplayRows) {
        if (row.mDisplay == inDisplay) return row.mName;
    }
    return "unknown";
}

// The range check comes before the lookup because the number may come from a saved text: 2 gives
// "708 caption data only", while -1 or 4 gives "unknown".
std::string FlavorName(std::int32_t inFlavor) {
    return inFlavor >= 0 && inFlavor <= 3 ? kFlavorNames[inFlavor] : "unknown";
}

// The cast makes this a floating-point division, so 30000/1001 gives about 29.970. A zero rate
// gives 0.0 instead of being divided.
double FramesPerSecond(const FrameRate& inRate) {
    return inRate.IsZero() ? 0.0 : static_cast<double>(inRate.GetNumerator()) / inRate.GetDenominator();
}

// The member pointer lets one table serve both writers, each reading the field with ->* from the
// track's headers.
struct Header {
    const char* mLabel;
    const char* mKey;
    std::u16string krocaptioning::FileData::*mField;
};
constexpr Header kHeaders[] = {
    {"file format", "file_format", &krocaptioning::FileData::mFileFormat},
    {"uuid", "uuid", &krocaptioning::FileData::mUUID},
    {"creation program", "creation_program", &krocaptioning::FileData::mCreationProgram},
    {"creation date", "creation_date", &krocaptioning::FileData::mCreationDate},
    {"creation time", "creation_time", &krocaptioning::FileData::mCreationTime},
};

// Values line up at column 18, and a long label still gets one space: "file:" is padded from 5 to
// 18 characters, and "creation program:" with its 17 gets exactly one blank.
void Row(const std::string& inLabel, const std::string& inValue) {
    std::string label = inLabel + ":";
    label.resize(std::max<std::size_t>(label.size() + 1, 18), ' ');
    std::cout << label << inValue << "\n";
}

std::string Join(const std::vector<std::string>& inNames) {
    std::string text;
    for (const std::string& name : inNames) text += (text.empty() ? "" : " ") + name;
    return text;
}

// What info says about a file, gathered once and written as text or JSON.
struct InfoFacts {
    std::string mFile;
    const char* mKind = "";
    // Points into the Track, as mNotes does, so the facts must not outlive the track or be used
    // after it is moved.
    const krocaptioning::FileData* mHeaders = nullptr;
    int mFormat = 0;
    std::int32_t mFlavor = 0;
    FrameRate mRate;
    const char* mTimecode = "";
    bool mRateGuessed = false;
    std::size_t mChunks = 0;
    // Stays empty, like mLast, when the track has no chunks; both writers then leave the time out.
    std::optional<TickTime> mFirst;
    std::optional<TickTime> mLast;
    std::vector<std::string> mStreams;
    const std::vector<krocaptioning::ImportNote>* mNotes = nullptr;
};

// Read one slice of the track after the other, so that the whole track is
// never held.
InfoFacts GatherFacts(Track& ioTrack) {
    InfoFacts facts;
    facts.mFile = ioTrack.mPath;
    facts.mKind = FileKindName(ioTrack.mKind);
    facts.mHeaders = &ioTrack.mHeaders;
    // Every slice has the format and 708 flavour of the whole track.
    facts.mFormat = static_cast<int>(ioTrack.mData->GetFormat());
    facts.mFlavor = ioTrack.mData->Get708Flavor();
    facts.mRate = ioTrack.mRate;
    facts.mTimecode = DisplayName(ioTrack.mDisplay);
    facts.mRateGuessed = ioTrack.mRateGuessed;
    // The loop tests at its end because loading has already put the first slice in mData; asking
    // for the next one first would skip it.
    do {
        const Data& data = *ioTrack.mData;
        const auto& chunks = data.GetChunks();
        // A slice may begin with chunks repeated from the slice before. Counting from the slice's
        // own start keeps them from being counted twice: with a start of 100 and chunks at 98, 99,
        // 100 and 101, only the last two count. A track without slices has the lowest possible
        // time as its start, so all its chunks count.
        const auto own = chunks.lower_bound(ioTrack.SliceStart());
        facts.mChunks += static_cast<std::size_t>(std::distance(own, chunks.end()));
        if (own != chunks.end()) {
            // The first time is set once, while the last is overwritten by each slice that has
            // chunks of its own. Taking off the offset turns track time into caller time.
            if (!facts.mFirst) facts.mFirst = own.Time() - data.GetTimeOffset();
            facts.mLast = (--chunks.end()).Time() - data.GetTimeOffset();
        }
        if (HasCaptions(ioTrack)) AddStreamsWithCaptions(ioTrack, facts.mStreams);
    } while (ioTrack.NextSlice());
    // Must come after the last slice and before any Rewind, which replaces the import that has
    // read the file with a fresh one.
    ioTrack.AddConversionNotes();
    // The streams whose captions ever put text on screen: a mode code alone
    // (a text-mode stream that never writes) shows a viewer nothing.
    const std::vector<std::string> candidates = std::move(facts.mStreams);
    // A moved-from vector has no specified content, so it is cleared before the names that pass
    // are added back.
    facts.mStreams.clear();
    for (const std::string& name : candidates) {
        // StreamShowsText stops at the slice where it first finds text, so each candidate needs
        // the track back at its start. For a track without slices Rewind does nothing and the same
        // data is decoded again.
        ioTrack.Rewind();
        if (StreamShowsText(ioTrack, ParseStream(name))) facts.mStreams.push_back(name);
    }
    facts.mNotes = &ioTrack.mNotes;
    return facts;
}

nlohmann::json InfoTimeJson(TickTime inTime, const Track& inTrack) {
    nlohmann::json time = TimeJson(inTime, inTrack);
    time.erase("frame");
    return time;
}

// Unlike the text form, this keeps empty headers as empty strings and gives the flavour for every
// format.
void WriteJson(const InfoFacts& inFacts, const Track& inTrack) {
    nlohmann::json headers = nlohmann::json::object();
    for (const Header& header : kHeaders) headers[header.mKey] = ToUTF8(inFacts.mHeaders->*header.mField);
    // A braced list of pairs that each start with a string becomes a JSON object. The notes are
    // made an array explicitly so that a file without notes still gives [].
    nlohmann::json info = {
        {"file", inFacts.mFile},
        {"kind", inFacts.mKind},
        {"headers", headers},
        {"format", inFacts.mFormat},
        {"flavour", inFacts.mFlavor},
        {"frame_rate",
         {{"numerator", inFacts.mRate.GetNumerator()},
          {"denominator", inFacts.mRate.GetDenominator()},
          {"timecode", inFacts.mTimecode},
          {"from_cdps", inTrack.mKind == FileKind::kMCC &&
                            inFacts.mRate != GetFrameRateForTimeDisplay(inTrack.mDisplay, kFrameRate_NTSC2997)},
          {"guessed", inFacts.mRateGuessed}}},
        {"chunks", inFacts.mChunks},
        {"streams", inFacts.mStreams},
        {"notes", nlohmann::json::array()},
    };
    for (const krocaptioning::ImportNote& note : *inFacts.mNotes) {
        info["notes"].push_back({{"kind", NoteKindName(note)},
                                 {"count", note.mCount},
                                 {"first_line", note.mFirstLine},
                                 {"largest_shift", note.mLargestShift},
                                 {"reason", ToUTF8(note.mReason)}});
    }
    if (inFacts.mFirst) info["first"] = InfoTimeJson(*inFacts.mFirst, inTrack);
    if (inFacts.mLast) info["last"] = InfoTimeJson(*inFacts.mLast, inTrack);
    // Writes a single line. The replace handler matters because a file path can hold bytes that
    // are not UTF-8, on which dump would otherwise throw.
    std::cout << info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

void WriteText(const InfoFacts& inFacts, const Track& inTrack) {
    Row("file", inFacts.mFile);
    Row("kind", inFacts.mKind);
    for (const Header& header : kHeaders) {
        const std::u16string& value = inFacts.mHeaders->*header.mField;
        if (!value.empty()) Row(header.mLabel, ToUTF8(value));
    }
    std::string format = std::to_string(inFacts.mFormat);
    // Only a 708 track shows its flavour, for example "708, flavour 3 (608 pairs and 708 caption
    // data)".
    if (inFacts.mFormat == Data::kDataFormat_708) {
        format += ", flavour " + std::to_string(inFacts.mFlavor) + " (" + FlavorName(inFacts.mFlavor) + ")";
    }
    Row("format", format);
    char rate[128];
    // An MCC file's CDPs may set a clock other than its timecode's own rate.
    const bool fromCdps = inTrack.mKind == FileKind::kMCC &&
                          inFacts.mRate != GetFrameRateForTimeDisplay(inTrack.mDisplay, kFrameRate_NTSC2997);
    // Gives for example "29.970 fps (30000/1001), timecode 30 drop-frame". Text beyond the buffer
    // would be cut, not written past its end.
    std::snprintf(rate, sizeof rate, "%.3f fps (%lld/%lld)%s, timecode %s%s", FramesPerSecond(inFacts.mRate),
                  static_cast<long long>(inFacts.mRate.GetNumerator()),
                  static_cast<long long>(inFacts.mRate.GetDenominator()), fromCdps ? " from the CDPs" : "",
                  inFacts.mTimecode, inFacts.mRateGuessed ? ", guessed from the chunk spacing" : "");
    Row("frame rate", rate);
    Row("chunks", std::to_string(inFacts.mChunks));
    if (inFacts.mFirst) Row("first", FormatTimecode(*inFacts.mFirst, inTrack));
    if (inFacts.mLast) Row("last", FormatTimecode(*inFacts.mLast, inTrack));
    Row("streams", inFacts.mStreams.empty() ? std::string("none (the file holds no captions)") : Join(inFacts.mStreams));
    for (const krocaptioning::ImportNote& note : *inFacts.mNotes) Row("note", NoteText(note));
}

}  // namespace

// Entries per slice of the track: enough that the streams of a slice are
// found in one go, few enough to hold a small part of a long file.
constexpr std::size_t kInfoSliceEntries = 32768;

// The facts are complete before the first line is written, so a failure while reading slices
// leaves no partial output. A file without captions still returns kExitOk.
int RunInfo(const InfoOptions& inOptions) {
    Reading reading;
    // A count above zero makes LoadTrack import an SCC or MCC file in slices instead of whole.
    reading.mSliceEntries = kInfoSliceEntries;
    Track track = LoadTrack(inOptions.mFile, inOptions.mKind, reading);
    const InfoFacts facts = GatherFacts(track);
    if (inOptions.mFormat == OutputFormat::kJson) {
        WriteJson(facts, track);
    } else {
        WriteText(facts, track);
    }
    return kExitOk;
}

}  // namespace ccview
