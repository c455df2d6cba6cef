// How a receiver judges the line-21 signal of one field. A long run of frames
// without data (pairs of two zero bytes, which fail parity twice, or in a 708
// track frames without a valid pair of the field) means the signal is gone:
// the displayed captions are erased and the display stays off until enough
// valid frames in a row have come. The count lives in the model's 608 state,
// so the decoder and the reset scan read the same rule.
#pragma once

#include <krocaptioning/CaptioningModel>

#include <cstdint>

namespace krocaptioning {

// Pairs without data in a row that mean the signal is gone: about one and a
// half seconds at 29.97 frames per second.
inline constexpr std::int32_t kLostSignalPairs = 45;
// Valid pairs in a row after a loss before the display comes back (receivers
// wait 12 to 18 frames).
inline constexpr std::int32_t kSignalBackPairs = 15;

enum class SignalChange { kNone, kLost, kBack };

class LostSignal {
public:
    explicit LostSignal(Caption608State& ioState) : mState(ioState) {}

    // What a chunk is to the count.
    enum class ChunkStart {
        // A chunk without pairs that comes too soon after the last frame to be
        // one of its own (at 50 or 60 frames per second a field's pairs come
        // every other frame): it counts for nothing.
        kSkipped,
        // The frame after the last one.
        kNextFrame,
        // A frame after frames left out, which held valid null pairs: they end
        // a run of pairs without data and count as valid frames.
        kAfterGap,
    };
    // Starts the chunk at inTime, which holds pairs or none (a frame without
    // a valid pair of the field). outChange is kBack when frames left out
    // brought the display back.
    ChunkStart StartChunk(const TickTime& inTime, bool inHasPairs, SignalChange& outChange);
    // Counts one pair as received: two zero bytes (inWithoutData) or any other.
    SignalChange CountPair(bool inWithoutData);

    bool DisplayOff() const { return mState.mDisplayOff; }

private:
    SignalChange CountValidPairs(std::int64_t inPairs);

    Caption608State& mState;
};

}  // namespace krocaptioning
