// Stream names CC1-CC4, T1-T4 and S1-S6 and the library's DecodeStream values.
#include "Ccview.h"

#include <algorithm>

namespace ccview {

using krocaptioning::Data;

namespace {

// In each row of the table one of m608 and m708 is None, and mIs708 tells which half counts. Field
// and channel have a meaning for 608 rows only and are 0 for the services.
struct StreamRow {
    const char* mName;
    bool mIs708;
    bool mIsText;
    std::int32_t mField;
    std::int32_t mChannel;
    DecodeStream::Decode608Stream m608;
    DecodeStream::Decode708Stream m708;
};

// The row order is also the order in which AddStreamsWithCaptions lists names. Names must be upper
// case, since ParseStream raises its input before comparing.
constexpr StreamRow kStreamRows[] = {
    {"CC1", false, false, 1, 1, DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_None},
    {"CC2", false, false, 1, 2, DecodeStream::kDecode608Stream_CC2, DecodeStream::kDecode708Stream_None},
    {"CC3", false, false, 2, 1, DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode708Stream_None},
    {"CC4", false, false, 2, 2, DecodeStream::kDecode608Stream_CC4, DecodeStream::kDecode708Stream_None},
    {"T1", false, true, 1, 1, DecodeStream::kDecode608Stream_T1, DecodeStream::kDecode708Stream_None},
    {"T2", false, true, 1, 2, DecodeStream::kDecode608Stream_T2, DecodeStream::kDecode708Stream_None},
    {"T3", false, true, 2, 1, DecodeStream::kDecode608Stream_T3, DecodeStream::kDecode708Stream_None},
    {"T4", false, true, 2, 2, DecodeStream::kDecode608Stream_T4, DecodeStream::kDecode708Stream_None},
    {"S1", true, false, 0, 0, DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service1},
    {"S2", true, false, 0, 0, DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service2},
    {"S3", true, false, 0, 0, DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service3},
    {"S4", true, false, 0, 0, DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service4},
    {"S5", true, false, 0, 0, DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service5},
    {"S6", true, false, 0, 0, DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service6},
};

Stream FromRow(const StreamRow& inRow) {
    Stream stream;
    stream.mName = inRow.mName;
    stream.mIs708 = inRow.mIs708;
    stream.mIsText = inRow.mIsText;
    stream.mField = inRow.mField;
    stream.mChannel = inRow.mChannel;
    stream.mDecodeStream = DecodeStream(inRow.m608, inRow.m708);
    return stream;
}

// The flavor is looked at only when the format is 708. With the flavor Both, this and Carries608
// are both true.
bool Carries708(const Track& inTrack) {
    const Data& data = *inTrack.mData;
    return data.GetFormat() == Data::kDataFormat_708 &&
           (data.Get708Flavor() == Data::kDataFormat708Flavor_708Only ||
            data.Get708Flavor() == Data::kDataFormat708Flavor_Both);
}

bool Carries608(const Track& inTrack) {
    const Data& data = *inTrack.mData;
    return data.GetFormat() == Data::kDataFormat_608 ||
           (data.GetFormat() == Data::kDataFormat_708 &&
            (data.Get708Flavor() == Data::kDataFormat708Flavor_608Only ||
             data.Get708Flavor() == Data::kDataFormat708Flavor_Both));
}

}  // namespace

Stream ParseStream(const std::string& inName) {
    std::string upper = inName;
    // Only a to z are changed, whatever the locale: "cc1" becomes "CC1". The whole name must then
    // match a row, so an empty name throws; RunScreen and RunText use DefaultStream for that case
    // instead.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    for (const StreamRow& row : kStreamRows) {
        if (upper == row.mName) return FromRow(row);
    }
    throw Failure(kExitUsage, "--stream " + inName, "unknown stream (CC1-CC4, T1-T4 or S1-S6)");
}

Stream DefaultStream(const Track& inTrack) {
    // 708 wins when the file carries both kinds. CC1 is also the answer when it carries neither,
    // which leaves the refusal to CheckStreamFits.
    return ParseStream(Carries708(inTrack) ? "S1" : "CC1");
}

void CheckStreamFits(const Stream& inStream, const Track& inTrack) {
    // With no chunks there is nothing to hold the stream against, so any stream is accepted.
    if (inTrack.mData->GetChunkCount() == 0) return;
    if (inStream.mIs708 && !Carries708(inTrack)) {
        throw Failure(kExitUsage, "--stream " + inStream.mName, "the file carries no 708 caption data");
    }
    if (!inStream.mIs708 && !Carries608(inTrack)) {
        throw Failure(kExitUsage, "--stream " + inStream.mName, "the file carries no 608 caption data");
    }
}

std::vector<std::string> StreamsWithCaptions(const Track& inTrack) {
    std::vector<DecodeStream> streams;
    krocaptioning::GetStreamsWithCaptions(*inTrack.mData, streams);
    std::vector<std::string> names;
    for (const DecodeStream& stream : streams) {
        for (const StreamRow& row : kStreamRows) {
            // Both halves have to match. On the 708 half alone, a stream for CC1 would match all
            // eight 608 rows, as each has None there. A stream without a row adds no name.
            if (row.m608 == stream.GetDecode608Stream() && row.m708 == stream.GetDecode708Stream()) {
                names.push_back(row.mName);
            }
        }
    }
    return names;
}

void AddStreamsWithCaptions(const Track& inTrack, std::vector<std::string>& ioNames) {
    const std::vector<std::string> found = StreamsWithCaptions(inTrack);
    std::vector<std::string> names;
    // The list is rebuilt by walking the table, which sorts it, drops duplicates and loses names
    // the table lacks. Given S1 and CC3, with CC1 and S1 found, the result is CC1, CC3, S1.
    for (const StreamRow& row : kStreamRows) {
        const auto has = [&row](const std::vector<std::string>& inNames) {
            // The row's name is a C string, but comparing it with a std::string compares the
            // characters, not the pointers.
            return std::find(inNames.begin(), inNames.end(), row.mName) != inNames.end();
        };
        if (has(ioNames) || has(found)) names.push_back(row.mName);
    }
    ioNames = std::move(names);
}

// The field is not tested: CC1 and CC3 are both channel 1 and use the same window numbers. Keeping
// them apart is left to the DecodeStream the model was decoded with.
bool WindowBelongsToStream(const Stream& inStream, std::int32_t inWindowID) {
    using namespace krocaptioning;
    if (inStream.mIs708) return true;
    if (inStream.mIsText) {
        return inWindowID == (inStream.mChannel == 1 ? k608Window_Channel1Text : k608Window_Channel2Text);
    }
    // Captions have two memories per channel, and pop-on captions swap the displayed one, so
    // either can hold the text on screen. Whether a window is visible is for the caller to check.
    if (inStream.mChannel == 1) return inWindowID == k608Window_Channel1MemoryA || inWindowID == k608Window_Channel1MemoryB;
    return inWindowID == k608Window_Channel2MemoryA || inWindowID == k608Window_Channel2MemoryB;
}

}  // namespace ccview
