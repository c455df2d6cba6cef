// Data::SetData: storing chunks, the 608 clean-up pass and the 708 flavour
// analysis.
#include "decode608/PairClassification.h"
#include "payload/FrameSpacing.h"
#include "payload/PayloadReaders.h"
#include "track/TrackBuilder.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace krocaptioning {
namespace {

constexpr std::uint8_t kNullByte = 0x80;     // 1000 0000: a 608 null with odd parity
constexpr std::uint8_t kParityMask = 0x7F;   // 0111 1111: the seven data bits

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

    // Miscellaneous control codes tell which field a pair came from.
    const PairClass pairClass = k608PairClasses.Get(c0, c1);
    if (pairClass == PairClass::kMiscControl) ioState.mField2 = MiscControlField(c0) == 2;

    if (IsDoubledControlClass(pairClass)) {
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
    TrackBuilder::SetData(*this, inFormat, inChunks, fresh);
}

void TrackBuilder::SetFlavor(Data& ioData, Data::DataFormat708Flavor inFlavor, bool inWide) {
    ioData.mFlavor = inFlavor;
    ioData.mWideAspectRatio = inWide;
}

namespace {

// Grows the 708 flavour and wide flag by one chunk's payload.
void Analyze708Chunk(const BinaryData& inPayload, Data::DataFormat708Flavor& ioFlavor, bool& ioWide) {
    if (ioFlavor == Data::kDataFormat708Flavor_Both && ioWide) return;
    bool wide = false;
    if (ioFlavor == Data::kDataFormat708Flavor_Both) {
        // Both kinds already seen: only the wide flag can still grow.
        Analyze708PayloadWide(inPayload, wide);
    } else {
        bool has708 = false;
        bool has608 = false;
        Analyze708Payload(inPayload, has708, has608, wide);
        ioFlavor = GrowFlavor(ioFlavor, has708, has608);
    }
    if (wide) ioWide = true;
}

// Stores the chunks (the first at each time stays), grows the 708 flavour and
// wide flag, and with ioStored lists the chunks stored. True when any was.
bool Store(Data::DataFormat inFormat, const DataChunkList& inChunks, Data::ChunkMap& ioChunks,
           Data::DataFormat708Flavor& ioFlavor, bool& ioWide,
           std::vector<Data::ChunkMap::const_iterator>* ioStored) {
    bool anyStored = false;
    for (const DataChunkPtr& chunk : inChunks) {
        if (!chunk) continue;
        if (inFormat == Data::kDataFormat_708) Analyze708Chunk(chunk->mData, ioFlavor, ioWide);
        // Chunks usually come in time order, so the end is the likely place.
        const std::size_t before = ioChunks.size();
        const auto position = ioChunks.emplace_hint(ioChunks.end(), chunk->mTime, chunk);
        if (ioChunks.size() == before) continue;
        anyStored = true;
        if (ioStored != nullptr) ioStored->push_back(position);
    }
    return anyStored;
}

}  // namespace

TrackBuilder::Added TrackBuilder::AddChunk(Data& ioData, Data::DataFormat inFormat, DataChunkPtr& ioChunk) {
    ioData.mFormat = inFormat;
    if (inFormat == Data::kDataFormat_708) Analyze708Chunk(ioChunk->mData, ioData.mFlavor, ioData.mWideAspectRatio);
    Data::ChunkMap& chunks = ioData.mChunks;
    const TickTime time = ioChunk->mTime;
    // Chunks usually come in time order: then the chunk goes at the end.
    if (chunks.empty() || chunks.rbegin()->first < time) {
        chunks.emplace_hint(chunks.end(), time, std::move(ioChunk));
        return Added::kAtTheEnd;
    }
    const auto next = chunks.lower_bound(time);
    if (next != chunks.end() && next->first == time) return Added::kHeld;
    chunks.emplace_hint(next, time, std::move(ioChunk));
    return Added::kBefore;
}

void TrackBuilder::CleanUp608Chunk(DataChunk& ioChunk, Pass608State& ioState) {
    krocaptioning::CleanUp608Chunk(ioChunk.mTime, ioChunk.mData, ioState);
}

void TrackBuilder::Reset(Data& ioData, Data::DataFormat inFormat, Data::DataFormat708Flavor inFlavor,
                             bool inWide) {
    ioData.mChunks.clear();
    ioData.mFormat = inFormat;
    ioData.mFlavor = inFlavor;
    ioData.mWideAspectRatio = inWide;
    ioData.DropStreamCaches();
}

void TrackBuilder::ChunksAdded(Data& ioData) { ioData.DropStreamCaches(); }

void TrackBuilder::Grow708Flavor(const BinaryData& inPayload, Data::DataFormat708Flavor& ioFlavor,
                                     bool& ioWide) {
    Analyze708Chunk(inPayload, ioFlavor, ioWide);
}

void TrackBuilder::CleanUp608Chunks(Data& ioData, Pass608State& ioState) {
    for (auto& entry : ioData.mChunks) krocaptioning::CleanUp608Chunk(entry.first, entry.second->mData, ioState);
}

void TrackBuilder::SetData(Data& ioData, Data::DataFormat inFormat, const DataChunkList& inChunks,
                               Pass608State& ioState) {
    ioData.mFormat = inFormat;
    // Only the 608 pass needs to know which chunks were stored.
    const bool keepStored = ioData.mFormat == Data::kDataFormat_608;
    std::vector<Data::ChunkMap::const_iterator> stored;
    if (keepStored) stored.reserve(inChunks.size());
    if (!Store(inFormat, inChunks, ioData.mChunks, ioData.mFlavor, ioData.mWideAspectRatio,
               keepStored ? &stored : nullptr)) {
        return;
    }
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

}  // namespace krocaptioning
