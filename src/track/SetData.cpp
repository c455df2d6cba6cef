// Data::SetData: storing chunks, the 608 clean-up pass and the 708 flavour
// analysis.
#include "decode608/PairClassification.h"
#include "payload/FrameSpacing.h"
#include "payload/PayloadReaders.h"
#include "track/TrackBuilder.h"

#include <algorithm>
#include <cstddef>
#include <utility>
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

}  // namespace

TrackBuilder::Added TrackBuilder::AddChunk(Data& ioData, Data::DataFormat inFormat, const TickTime& inTime,
                                           const BinaryData& inBytes, Pass608State* ioCleanAtEnd) {
    ioData.mFormat = inFormat;
    if (inFormat == Data::kDataFormat_708) Analyze708Chunk(inBytes, ioData.mFlavor, ioData.mWideAspectRatio);
    TrackChunks& chunks = ioData.mChunks;
    const bool atTheEnd = chunks.empty() || (--chunks.end()).Time() < inTime;
    if (atTheEnd && ioCleanAtEnd != nullptr) {
        // One scratch buffer per thread serves every chunk cleaned up.
        thread_local BinaryData cleaned;
        cleaned = inBytes;
        krocaptioning::CleanUp608Chunk(inTime, cleaned, *ioCleanAtEnd);
        chunks.insert(inTime, cleaned.data(), cleaned.size());
        return Added::kAtTheEnd;
    }
    if (!chunks.insert(inTime, inBytes.data(), inBytes.size())) return Added::kHeld;
    return atTheEnd ? Added::kAtTheEnd : Added::kBefore;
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

void TrackBuilder::MoveChunks(Data& ioFrom, Data& ioTo) {
    ioTo.mChunks = std::move(ioFrom.mChunks);
    ioTo.mFormat = ioFrom.mFormat;
    ioTo.mFlavor = ioFrom.mFlavor;
    ioTo.mWideAspectRatio = ioFrom.mWideAspectRatio;
    ioTo.DropStreamCaches();
    Reset(ioFrom, ioFrom.mFormat, Data::kDataFormat708Flavor_None, false);
}

void TrackBuilder::Grow708Flavor(const BinaryData& inPayload, Data::DataFormat708Flavor& ioFlavor,
                                     bool& ioWide) {
    Analyze708Chunk(inPayload, ioFlavor, ioWide);
}

void TrackBuilder::CleanUp608Chunks(Data& ioData, Pass608State& ioState) {
    ioData.mChunks.RewriteBytes([&ioState](const TickTime& inTime, BinaryData& ioBytes) {
        krocaptioning::CleanUp608Chunk(inTime, ioBytes, ioState);
    });
}

void TrackBuilder::SetData(Data& ioData, Data::DataFormat inFormat, const DataChunkList& inChunks,
                           Pass608State& ioState, std::vector<std::size_t>* outNotStored) {
    ioData.mFormat = inFormat;
    // The chunks to store, in time order; at each time the first of the list
    // stays, and none at a time the track holds.
    std::vector<std::size_t> order;
    order.reserve(inChunks.size());
    for (std::size_t i = 0; i < inChunks.size(); ++i) {
        const DataChunkPtr& chunk = inChunks[i];
        if (!chunk) continue;
        if (inFormat == Data::kDataFormat_708) Analyze708Chunk(chunk->mData, ioData.mFlavor, ioData.mWideAspectRatio);
        order.push_back(i);
    }
    const auto earlier = [&inChunks](std::size_t inA, std::size_t inB) {
        return inChunks[inA]->mTime < inChunks[inB]->mTime;
    };
    // Imported chunks arrive in time order; only a host's may need sorting.
    if (!std::is_sorted(order.begin(), order.end(), earlier)) std::stable_sort(order.begin(), order.end(), earlier);
    const TrackChunks& held = ioData.mChunks;
    std::vector<std::size_t> stored;
    stored.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TickTime& time = inChunks[order[k]]->mTime;
        const bool repeated = k > 0 && inChunks[order[k - 1]]->mTime == time;
        if (repeated || held.find(time) != held.end()) {
            if (outNotStored != nullptr) outNotStored->push_back(order[k]);
            continue;
        }
        stored.push_back(order[k]);
    }
    if (outNotStored != nullptr) std::sort(outNotStored->begin(), outNotStored->end());
    if (stored.empty()) return;
    // Reset points describe the chunks they were built from.
    ioData.DropStreamCaches();
    // For 608 the clean-up pass runs over the chunks of this call in time
    // order, from ioState (fresh for a plain call), so that chunks stored by
    // earlier calls are never edited again.
    BinaryData cleaned;
    for (const std::size_t index : stored) {
        const DataChunk& chunk = *inChunks[index];
        if (inFormat == Data::kDataFormat_608) {
            cleaned = chunk.mData;
            CleanUp608Chunk(chunk.mTime, cleaned, ioState);
            ioData.mChunks.insert(chunk.mTime, cleaned.data(), cleaned.size());
        } else {
            ioData.mChunks.insert(chunk.mTime, chunk.mData.data(), chunk.mData.size());
        }
    }
}

}  // namespace krocaptioning
