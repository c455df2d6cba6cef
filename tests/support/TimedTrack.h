// 608 tracks with one pair per frame at 29.97 frames per second, and the
// check that a screen shows at a frame both when decoded from scratch there
// and when decoded forward one frame per call.
#pragma once

#include "support/CaptionPackets.h"
#include "support/Decoding.h"
#include "support/ModelDump.h"
#include "support/Tracks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kro_test {

using Screenful = std::vector<std::string>;

// How a 708 track carries a frame's field-1 pair.
enum class Carried {
    kValid,     // a valid triplet
    kNotValid,  // a triplet with cc_valid 0 (its bytes 0x80 0x80)
    kAbsent,    // no field-1 triplet: the CDP holds padding only
};

// Pairs placed frame by frame, as a caption file carries them.
class TimedTrack {
public:
    // Each pair of inPairs in its own frame, from the next free one on.
    TimedTrack& Add(const Pairs& inPairs) {
        const BinaryData& bytes = inPairs.Bytes();
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            mFrames[mNext++] = {BinaryData{bytes[i], bytes[i + 1]}, Carried::kValid};
        }
        return *this;
    }
    // inCount frames of null padding (0x80 0x80).
    TimedTrack& Nulls(std::int64_t inCount) {
        for (std::int64_t i = 0; i < inCount; ++i) mFrames[mNext++] = {BinaryData{0x80, 0x80}, Carried::kValid};
        return *this;
    }
    // inCount frames of two zero bytes, as a receiver reads a lost signal.
    TimedTrack& Zeros(std::int64_t inCount) {
        for (std::int64_t i = 0; i < inCount; ++i) mFrames[mNext++] = {BinaryData{0x00, 0x00}, Carried::kValid};
        return *this;
    }
    // inCount frames without a valid field-1 pair in the 708 track (as
    // inHow says); the 608 track has two zero bytes there, as a receiver
    // reads such a frame.
    TimedTrack& Lost(std::int64_t inCount, Carried inHow = Carried::kNotValid) {
        for (std::int64_t i = 0; i < inCount; ++i) mFrames[mNext++] = {BinaryData{0x00, 0x00}, inHow};
        return *this;
    }
    // inCount frames left out, as an SCC file leaves out null frames.
    TimedTrack& Skip(std::int64_t inCount) {
        mNext += inCount;
        return *this;
    }
    // Frames left out up to inFrame, where the next pair goes.
    TimedTrack& To(std::int64_t inFrame) {
        if (inFrame > mNext) mNext = inFrame;
        return *this;
    }
    // The frame of the last pair placed.
    std::int64_t Last() const { return mNext - 1; }

    // A 608 track of the pairs (field 1).
    DataPtr Track608() const {
        DataChunkList chunks;
        for (const auto& [frame, pair] : mFrames) chunks.push_back(new DataChunk(NtscFrame(frame), pair.mBytes));
        DataPtr data(new Data);
        data->SetData(Data::kDataFormat_608, chunks);
        return data;
    }
    // A 708 track that carries the pairs in cc_data triplets of field 1 and
    // nothing else.
    DataPtr Track708() const {
        DataChunkList chunks;
        for (const auto& [frame, pair] : mFrames) {
            const Triplets triplets = pair.mCarried == Carried::kValid      ? Triplets{{kMarkerField1, pair.mBytes[0], pair.mBytes[1]}}
                                      : pair.mCarried == Carried::kNotValid ? Triplets{{kMarkerNotValidField1, 0x80, 0x80}}
                                                                            : Triplets{kPaddingTriplet};
            chunks.push_back(new DataChunk(NtscFrame(frame), MakeCdpPayload(triplets)));
        }
        DataPtr data(new Data);
        data->SetData(Data::kDataFormat_708, chunks);
        return data;
    }

private:
    struct FramePair {
        BinaryData mBytes;  // as the 608 track holds them
        Carried mCarried;
    };
    std::map<std::int64_t, FramePair> mFrames;
    std::int64_t mNext = 0;
};

// Decodes frames 0 to inLastFrame forward, one frame per call with the model
// handed back, as a player does; inOnFrame sees the model after each frame.
template <typename OnFrame>
void DecodeForward(const Data& inData, DecodeStream::Decode608Stream inStream, std::int64_t inLastFrame,
                   OnFrame inOnFrame) {
    CaptioningModelPtr forward;
    TickTime previous = TickTime::TicksToTime(-1);
    for (std::int64_t frame = 0; frame <= inLastFrame; ++frame) {
        GetModelFromData(inData, previous + TickTime::TicksToTime(1), NtscFrame(frame), Stream(inStream), forward);
        previous = NtscFrame(frame);
        inOnFrame(frame, forward);
    }
}

// A screen expected at a frame.
struct ScreenAt {
    std::int64_t mFrame;
    Screenful mScreen;
};

// Every expected screen, from scratch at its frame and forward one frame per
// call from frame 0 on.
inline void ExpectScreens(const Data& inData, DecodeStream::Decode608Stream inStream,
                          const std::vector<ScreenAt>& inExpected, const std::string& inName) {
    std::int64_t lastFrame = 0;
    for (const ScreenAt& expected : inExpected) {
        CaptioningModelPtr scratch;
        GetModelFromData(inData, TickTime(), NtscFrame(expected.mFrame), Stream(inStream), scratch);
        EXPECT_EQ(Screen(scratch), expected.mScreen) << inName << ": from scratch at frame " << expected.mFrame;
        lastFrame = std::max(lastFrame, expected.mFrame);
    }
    DecodeForward(inData, inStream, lastFrame, [&](std::int64_t inFrame, const CaptioningModelPtr& inForward) {
        for (const ScreenAt& expected : inExpected) {
            if (expected.mFrame == inFrame) {
                EXPECT_EQ(Screen(inForward), expected.mScreen) << inName << ": forward at frame " << inFrame;
            }
        }
    });
}

// The model at inFrame decoded from scratch, and decoded forward one frame
// per call from frame 0 on.
inline std::pair<CaptioningModelPtr, CaptioningModelPtr> ModelsAt(const Data& inData,
                                                                  DecodeStream::Decode608Stream inStream,
                                                                  std::int64_t inFrame) {
    CaptioningModelPtr scratch;
    GetModelFromData(inData, TickTime(), NtscFrame(inFrame), Stream(inStream), scratch);
    CaptioningModelPtr forward;
    DecodeForward(inData, inStream, inFrame,
                  [&](std::int64_t, const CaptioningModelPtr& inForward) { forward = inForward; });
    return {scratch, forward};
}

// Traffic put between the steps of a case, none of which the stream shows.
enum class Between { kNothing, kChannel2Caption, kText1 };

// A whole CC2 pop-on caption: load, show, and a line typed after it.
inline Pairs Channel2Caption() {
    return P().Code(Misc(kRCL, 2)).Code(Pac(1, 0, 2)).Text("OTRO").Code(Misc(kEOC, 2)).Code(Pac(2, 0, 2)).Text("MAS");
}

// Channel 1's text service: restart, two rows, more text after a resume.
inline Pairs Text1() {
    return P().Code(Misc(kTR)).Text("TEXT").Code(Misc(kCR)).Code(Pac(2)).Text("ROW2").Code(Misc(kDER)).Code(Misc(kRTD)).Text("MORE");
}

struct Step {
    Pairs mPairs;
    Screenful mScreen;  // after the step
};

struct ChannelCase {
    const char* mName;
    std::vector<Step> mSteps;
};

// Lays out the steps with the traffic between them, decoded as inStream; expects each step's
// screen after it and again after the traffic that follows it.
inline void Check(const ChannelCase& inCase, Between inBetween, DecodeStream::Decode608Stream inStream) {
    TimedTrack track;
    std::vector<ScreenAt> expected;
    track.Nulls(3);
    for (const Step& step : inCase.mSteps) {
        track.Add(step.mPairs).Nulls(2);
        expected.push_back({track.Last(), step.mScreen});
        if (inBetween == Between::kChannel2Caption) track.Add(Channel2Caption()).Nulls(2);
        if (inBetween == Between::kText1) track.Add(Text1()).Nulls(2);
        expected.push_back({track.Last(), step.mScreen});
    }
    const std::string name = std::string(inCase.mName) +
                             (inBetween == Between::kChannel2Caption ? " with CC2 captions between"
                              : inBetween == Between::kText1         ? " with T1 text between"
                                                                     : "");
    ExpectScreens(*track.Track608(), inStream, expected, name);
}

}  // namespace kro_test
