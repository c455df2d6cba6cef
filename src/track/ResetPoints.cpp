// Reset points: where decoding for a stream can start so that the model at a
// time comes out right without decoding the whole track.

#include "track/StreamCheckpoints.h"
#include "track/StreamChunkFilter.h"
#include "track/StreamIndex.h"

#include "decode608/LostSignal.h"
#include "platform/SaturatingTime.h"

#include <krocaptioning/Caption608>
#include <krocaptioning/Caption708>

#include <memory>
#include <utility>

namespace krocaptioning {

using kromediatypes::platform::SaturatingAdd;
using kromediatypes::platform::SaturatingSubtract;

namespace {

// The longest span between the start of a decode and the requested time:
// when the last reset point lies further back, decoding starts 16 seconds
// before the time instead.
constexpr TickTime kResetLookBack = TickTime::TicksToTime(16 * TickTime::kTicksPerSecond);
// The most weak reset points one search steps back over.
constexpr std::int32_t kResetStepBackLimit = 4;

// A 608 pair of two null bytes (parity bits aside) is padding.
bool HoldsOnlyNullPairs(const BinaryData& inBytes) {
    for (const std::uint8_t byte : inBytes) {
        if ((byte & 0x7F) != 0) {  // 0111 1111: the seven data bits
            return false;
        }
    }
    return true;
}

// Counts the chunk's pairs for the lost-signal rule as the decoder does.
// True when a decode that starts at the chunk, with a fresh count, goes on
// as the decode from the start of the track: the display is on when the
// chunk begins and no loss comes before its first valid pair.
bool CountSignal(LostSignal& ioSignal, const TickTime& inTime, const BinaryData& inPairs) {
    const bool hasPairs = inPairs.size() >= 2;
    SignalChange change = SignalChange::kNone;
    if (ioSignal.StartChunk(inTime, hasPairs, change) == LostSignal::ChunkStart::kSkipped) return false;
    bool fresh = !ioSignal.DisplayOff();
    if (!hasPairs) {
        ioSignal.CountPair(true);
        return false;
    }
    bool valid = false;
    for (std::size_t i = 0; i + 1 < inPairs.size(); i += 2) {
        const bool withoutData = inPairs[i] == 0 && inPairs[i + 1] == 0;
        if (ioSignal.CountPair(withoutData) == SignalChange::kLost && !valid) fresh = false;
        valid = valid || !withoutData;
    }
    return fresh;
}

// The last reset point strictly before the track time inTime, stepping back
// over up to kResetStepBackLimit weak ones; the default time when none lies
// before it.
TickTime LastResetPoint(const TickTime& inTime, const Data::ResetTimeMap& inMap) {
    TickTime result;
    const auto position = inMap.lower_bound(inTime);
    if (position != inMap.begin()) {
        auto candidate = std::prev(position);
        for (std::int32_t step = 0; step < kResetStepBackLimit; ++step) {
            if (candidate->second != Data::kResetWeight_Weak || candidate == inMap.begin()) {
                break;
            }
            --candidate;
        }
        result = candidate->first;
    }
    return result;
}

// inPoint, or when it lies more than kResetLookBack before inTime (track
// times) the last chunk at or before inTime less kResetLookBack (not before
// zero), where some chunk lies at or after that floor and not only the first.
TickTime LookBack(const TickTime& inTime, const TickTime& inPoint, const TrackChunks& inChunks) {
    if (!(kResetLookBack < SaturatingSubtract(inTime, inPoint))) return inPoint;
    TickTime floor = SaturatingSubtract(inTime, kResetLookBack);
    if (floor < kromediatypes::kTime_Zero) {
        floor = kromediatypes::kTime_Zero;
    }
    const auto floorChunk = inChunks.lower_bound(floor);
    if (floorChunk == inChunks.end()) return inPoint;
    if (floorChunk.Time() == floor) return floor;
    return floorChunk != inChunks.begin() ? std::prev(floorChunk).Time() : inPoint;
}

// Whether a new model decoded from caller time inStart to inTime equals the
// model from scratch there (what playing from the track's start gives).
bool DecodesAsFromTheStart(const Data& inData, const TickTime& inStart, const TickTime& inTime,
                           const DecodeStream& inStream) {
    const TrackDecoder decoder = StreamChunkFilter(inData, inStream).GetDecoder();
    if (decoder == TrackDecoder::kNone) return true;
    CaptioningModelPtr exact;
    GetModelFromData(inData, kromediatypes::kTime_Zero, inTime, inStream, exact);
    CaptioningModelPtr fresh = NewModelFor(decoder);
    GetModelFromData(inData, inStart, inTime, inStream, fresh);
    const krocore::geom::RectT<long> noArea{};
    const krocore::geom::PointT<float> noPoint{};
    return exact->CalculateHash(noArea, noPoint) == fresh->CalculateHash(noArea, noPoint);
}

}  // namespace

TickTime Data::FindResetPoint(const TickTime& inTime, const DecodeStream& inStream) const {
    const ResetTimeMap& map = CacheFor(inStream).mResetMap;
    const TickTime time = SaturatingAdd(inTime, mTimeOffset);
    const TickTime point = LastResetPoint(time, map);
    TickTime start = LookBack(time, point, mChunks);
    // The look-back stays only where it cannot change the model: a new model
    // decoded from the later start must equal what playing from the track's
    // start gives. Else the reset point stays, where it gives that model too,
    // and otherwise decoding starts at the track's first chunk.
    if (start != point) {
        const auto caller = [this](const TickTime& inTrackTime) { return SaturatingSubtract(inTrackTime, mTimeOffset); };
        const TickTime first = mChunks.empty() ? point : mChunks.begin().Time();
        if (!DecodesAsFromTheStart(*this, caller(start), inTime, inStream)) {
            start = !(first < point) || DecodesAsFromTheStart(*this, caller(point), inTime, inStream) ? point : first;
        }
    }
    return SaturatingSubtract(start, mTimeOffset);
}

TickTime Data::FindResetPoint(const TickTime& inTrackTime, const ResetTimeMap& inMap) const {
    return LookBack(inTrackTime, LastResetPoint(inTrackTime, inMap), mChunks);
}

void Data::PopulateResetTimeMap(const DecodeStream& inStream, ResetTimeMap& outMap, StreamIndex& outIndex) const {
    outMap.clear();
    outMap.emplace(kromediatypes::kTime_Zero, kResetWeight_Strong);

    // One forward pass over every chunk, cut down to the stream's bytes by the
    // same filter the decode uses, so that 708 packets spanning frames are
    // scanned in the chunk where they are completed. The bytes go into the
    // stream index as they come.
    StreamChunkFilter filter(*this, inStream);
    const TrackDecoder decoder = filter.GetDecoder();
    if (decoder == TrackDecoder::kNone) {
        return;
    }
    DataChunkPtr scratch(new DataChunk);
    // A 608 decode from a reset point starts with the display on and no run
    // of pairs without data: a reset code where the signal is lost or not yet
    // back is no reset point.
    Caption608State signalState;
    LostSignal signal(signalState);
    for (const ChunkView chunk : mChunks) {
        const TickTime& time = chunk.mTime;
        scratch->mData.clear();
        if (!filter.Append(chunk, scratch->mData)) {
            continue;
        }
        outIndex.Add(time, scratch->mData);
        scratch->mTime = time;
        if (decoder == TrackDecoder::k608) {
            if (!CountSignal(signal, time, scratch->mData) || HoldsOnlyNullPairs(scratch->mData)) {
                continue;
            }
            ResetWeight weight = kResetWeight_Weak;
            if (Scan608ChunkForReset(scratch, inStream, weight)) {
                outMap.emplace_hint(outMap.end(), time, weight);
            }
        } else if (Scan708ChunkForReset(scratch)) {
            outMap.emplace_hint(outMap.end(), time, kResetWeight_Weak);
        }
    }
    outIndex.Finish();
}

}  // namespace krocaptioning
