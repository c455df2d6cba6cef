// ccview info: what a caption file holds.
#include "Ccview.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace ccview {

using krocaptioning::Data;
using namespace kromediatypes;

namespace {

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

std::string FlavorName(std::int32_t inFlavor) {
    return inFlavor >= 0 && inFlavor <= 3 ? kFlavorNames[inFlavor] : "unknown";
}

double FramesPerSecond(const FrameRate& inRate) {
    return inRate.IsZero() ? 0.0 : static_cast<double>(inRate.GetNumerator()) / inRate.GetDenominator();
}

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

}  // namespace

int RunInfo(const InfoOptions& inOptions) {
    if (inOptions.mFormat != "text" && inOptions.mFormat != "json") {
        throw Failure(kExitUsage, "--format " + inOptions.mFormat, "must be text or json");
    }
    const Track track = LoadTrack(inOptions.mFile, inOptions.mKind);
    const Data& data = *track.mData;
    const auto& chunks = data.GetChunkMap();
    const bool any = !chunks.empty();
    const TickTime first = any ? chunks.begin()->first - data.GetTimeOffset() : kTime_Zero;
    const TickTime last = any ? chunks.rbegin()->first - data.GetTimeOffset() : kTime_Zero;
    const std::vector<std::string> streams = HasCaptions(track) ? StreamsWithCaptions(track) : std::vector<std::string>();
    char rate[96];
    std::snprintf(rate, sizeof rate, "%.3f fps (%lld/%lld), timecode %s%s", FramesPerSecond(track.mRate),
                  static_cast<long long>(track.mRate.GetNumerator()),
                  static_cast<long long>(track.mRate.GetDenominator()), DisplayName(track.mDisplay),
                  track.mRateGuessed ? ", guessed from the chunk spacing" : "");

    if (inOptions.mFormat == "json") {
        nlohmann::json headers = nlohmann::json::object();
        for (const Header& header : kHeaders) headers[header.mKey] = ToUTF8(track.mHeaders.*header.mField);
        nlohmann::json info = {
            {"file", track.mPath},
            {"kind", FileKindName(track.mKind)},
            {"headers", headers},
            {"format", static_cast<int>(data.GetFormat())},
            {"flavor", static_cast<int>(data.Get708Flavor())},
            {"frame_rate",
             {{"numerator", track.mRate.GetNumerator()},
              {"denominator", track.mRate.GetDenominator()},
              {"timecode", DisplayName(track.mDisplay)},
              {"guessed", track.mRateGuessed}}},
            {"chunks", chunks.size()},
            {"streams", streams},
            {"notes", nlohmann::json::array()},
        };
        for (const krocaptioning::ImportNote& note : track.mNotes) {
            info["notes"].push_back({{"kind", NoteKindName(note)},
                                     {"count", note.mCount},
                                     {"first_line", note.mFirstLine},
                                     {"largest_shift", note.mLargestShift},
                                     {"reason", ToUTF8(note.mReason)}});
        }
        if (any) {
            info["first"] = {{"timecode", FormatTimecode(first, track)}, {"seconds", first.GetSeconds()}};
            info["last"] = {{"timecode", FormatTimecode(last, track)}, {"seconds", last.GetSeconds()}};
        }
        std::cout << info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return kExitOk;
    }

    Row("file", track.mPath);
    Row("kind", FileKindName(track.mKind));
    for (const Header& header : kHeaders) {
        const std::u16string& value = track.mHeaders.*header.mField;
        if (!value.empty()) Row(header.mLabel, ToUTF8(value));
    }
    std::string format = std::to_string(static_cast<int>(data.GetFormat()));
    if (data.GetFormat() == Data::kDataFormat_708) format += ", flavour " + std::to_string(data.Get708Flavor()) +
                                                            " (" + FlavorName(data.Get708Flavor()) + ")";
    Row("format", format);
    Row("frame rate", rate);
    Row("chunks", std::to_string(chunks.size()));
    if (any) {
        Row("first", FormatTimecode(first, track));
        Row("last", FormatTimecode(last, track));
    }
    Row("streams", streams.empty() ? std::string("none (the file holds no captions)") : Join(streams));
    for (const krocaptioning::ImportNote& note : track.mNotes) Row("note", NoteText(note));
    return kExitOk;
}

}  // namespace ccview
