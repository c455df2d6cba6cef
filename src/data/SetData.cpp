// Data::SetData: storing chunks, the 608 clean-up pass and the 708 flavour
// analysis.
#include "data/DoubledControlCodes.h"
#include "data/FrameSpacing.h"
#include "data/PayloadReaders.h"
#include "data/TrackSlices.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace krocaptioning {
namespace {

constexpr std::uint8_t kNullByte = 0x80;     // 1000 0000: a 608 null with odd parity
constexpr std::uint8_t kParityMask = 0x7F;   // 0111 1111: the seven data bits
constexpr std::uint8_t kChannelFold = 0x77;  // 0111 0111: drops the data-channel bit 0000 1000

// A parity-stripped pair (c0, c1) belongs to a row when c0 AND mFirstMask is
// mFirstValue and c1 lies in [mSecondLow, mSecondHigh].
struct ControlCodeRow {
    const char* mName;
    std::uint8_t mFirstMask;
    std::uint8_t mFirstValue;
    std::uint8_t mSecondLow;
    std::uint8_t mSecondHigh;
};

// The 608 codes that broadcast sends twice in consecutive frames. Both data
// channels (bit 3 of c0) and, for the miscellaneous codes, both fields
// (bit 0 of c0: 14/1C field 1, 15/1D field 2) are covered.
constexpr ControlCodeRow kControlCodeRows[] = {
    {"mid-row", kChannelFold, 0x11, 0x20, 0x2F},                  // 11/19 2x
    {"miscellaneous", 0x76, 0x14, 0x20, 0x2F},                    // 14/15/1C/1D 2x
    {"tab offset", kChannelFold, 0x17, 0x21, 0x23},               // 17/1F 21-23
    {"background attribute", kChannelFold, 0x10, 0x20, 0x2F},     // 10/18 2x
    {"transparent background, black text", kChannelFold, 0x17, 0x2D, 0x2F},  // 17/1F 2D-2F
    {"preamble address", 0x70, 0x10, 0x40, 0x7F},                 // 10-1F 40-7F
};

// Miscellaneous control codes tell which field a pair came from.
constexpr ControlCodeRow kField1Control = {"field 1 miscellaneous", kChannelFold, 0x14, 0x20, 0x2F};  // 14/1C 2x
constexpr ControlCodeRow kField2Control = {"field 2 miscellaneous", kChannelFold, 0x15, 0x20, 0x2F};  // 15/1D 2x

bool Matches(const ControlCodeRow& inRow, std::uint8_t inC0, std::uint8_t inC1) {
    return (inC0 & inRow.mFirstMask) == inRow.mFirstValue && inC1 >= inRow.mSecondLow && inC1 <= inRow.mSecondHigh;
}

bool IsControlCode(std::uint8_t inC0, std::uint8_t inC1) {
    return std::any_of(std::begin(kControlCodeRows), std::end(kControlCodeRows),
                       [=](const ControlCodeRow& inRow) { return Matches(inRow, inC0, inC1); });
}

// Lays one chunk's pair out as field 1 + field 2 and blanks the second copy
// of a doubled control code, which comes in the next frame: after a gap the
// frames left out held null pairs, and the same code again is a new command.
void CleanUp608Chunk(const TickTime& inTime, BinaryData& ioPayload, Pass608State& ioState) {
    if (ioState.mHasLastTime && !FollowsWithinAFrame(ioState.mLastTime, inTime)) {
        ioState.mLastControl[0] = 0;
        ioState.mLastControl[1] = 0;
    }
    ioState.mHasLastTime = true;
    ioState.mLastTime = inTime;
    while (ioPayload.size() < 2) ioPayload.push_back(kNullByte);
    const std::uint8_t b0 = ioPayload[0];
    const std::uint8_t b1 = ioPayload[1];
    const std::uint8_t c0 = b0 & kParityMask;
    const std::uint8_t c1 = b1 & kParityMask;

    if (Matches(kField1Control, c0, c1)) ioState.mField2 = false;
    else if (Matches(kField2Control, c0, c1)) ioState.mField2 = true;

    if (IsControlCode(c0, c1)) {
        if (c0 == ioState.mLastControl[0] && c1 == ioState.mLastControl[1]) {
            ioPayload.assign(4, kNullByte);
            ioState.mLastControl[0] = 0;
            ioState.mLastControl[1] = 0;
            return;
        }
        ioState.mLastControl[0] = c0;
        ioState.mLastControl[1] = c1;
    } else {
        // Text or a null frame ends a doubling: the copy comes in the very
        // next frame, so the same code after either is a new command.
        ioState.mLastControl[0] = 0;
        ioState.mLastControl[1] = 0;
    }

    if (ioState.mField2) {
        ioPayload.assign({kNullByte, kNullByte, b0, b1});
    } else {
        ioPayload.push_back(kNullByte);
        ioPayload.push_back(kNullByte);
    }
}

// Runs over the chunks of one SetData call in time order, from ioState (fresh
// for a plain call), so that chunks stored by earlier calls are never edited
// again.
void Remove608ControlRepeats(const std::vector<Data::ChunkMap::const_iterator>& inStored, Pass608State& ioState) {
    for (const auto& entry : inStored) CleanUp608Chunk(entry->first, entry->second->mData, ioState);
}

Data::DataFormat708Flavor GrowFlavor(Data::DataFormat708Flavor inFlavor, bool inHas708, bool inHas608) {
    std::int32_t bits = inFlavor;
    if (inHas608) bits |= Data::kDataFormat708Flavor_608Only;
    if (inHas708) bits |= Data::kDataFormat708Flavor_708Only;
    return static_cast<Data::DataFormat708Flavor>(bits);
}

}  // namespace

void Data::SetData(DataFormat inFormat, const DataChunkList& inChunks) {
    Pass608State fresh;
    TrackSliceAccess::SetData(*this, inFormat, inChunks, fresh);
}

void TrackSliceAccess::SetFlavor(Data& ioData, Data::DataFormat708Flavor inFlavor, bool inWide) {
    ioData.mFlavor = inFlavor;
    ioData.mWideAspectRatio = inWide;
}

void TrackSliceAccess::SetData(Data& ioData, Data::DataFormat inFormat, const DataChunkList& inChunks,
                               Pass608State& ioState) {
    ioData.mFormat = inFormat;
    // Only the 608 pass needs to know which chunks were stored.
    const bool keepStored = ioData.mFormat == Data::kDataFormat_608;
    bool anyStored = false;
    std::vector<Data::ChunkMap::const_iterator> stored;
    if (keepStored) stored.reserve(inChunks.size());
    for (const DataChunkPtr& chunk : inChunks) {
        if (!chunk) continue;
        if (ioData.mFormat == Data::kDataFormat_708 && !(ioData.mFlavor == Data::kDataFormat708Flavor_Both && ioData.mWideAspectRatio)) {
            bool wide = false;
            if (ioData.mFlavor == Data::kDataFormat708Flavor_Both) {
                // Both kinds already seen: only the wide flag can still grow.
                Analyze708PayloadWide(chunk->mData, wide);
            } else {
                bool has708 = false;
                bool has608 = false;
                Analyze708Payload(chunk->mData, has708, has608, wide);
                ioData.mFlavor = GrowFlavor(ioData.mFlavor, has708, has608);
            }
            if (wide) ioData.mWideAspectRatio = true;
        }
        // Chunks usually come in time order, so the end is the likely place.
        const std::size_t before = ioData.mChunks.size();
        const auto position = ioData.mChunks.emplace_hint(ioData.mChunks.end(), chunk->mTime, chunk);
        if (ioData.mChunks.size() == before) continue;
        anyStored = true;
        if (keepStored) stored.push_back(position);
    }
    if (!anyStored) return;
    // Reset points describe the chunks they were built from.
    ioData.DropStreamCaches();
    if (keepStored) {
        const auto earlier = [](const Data::ChunkMap::const_iterator& inA, const Data::ChunkMap::const_iterator& inB) {
            return inA->first < inB->first;
        };
        // Imported chunks arrive in time order; only a host's may need sorting.
        if (!std::is_sorted(stored.begin(), stored.end(), earlier)) std::sort(stored.begin(), stored.end(), earlier);
        Remove608ControlRepeats(stored, ioState);
    }
}

bool IsDoubled608ControlCode(std::uint8_t inByte0, std::uint8_t inByte1) {
    return IsControlCode(inByte0 & kParityMask, inByte1 & kParityMask);
}

}  // namespace krocaptioning
