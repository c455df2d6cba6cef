// Frames, chunks and timecodes for the file writers.
#include "export/ExportFrames.h"

#include "platform/ExactTicks.h"

#include <algorithm>

namespace krocaptioning {

using kromediatypes::platform::FramesToTicks;
using kromediatypes::platform::SaturateToTicks;
using kromediatypes::platform::TicksToFrameFloor;

// Half a frame, in whole ticks, is kept so that FrameOf can round to nearest with a floor. If a
// frame lasted 1000 ticks, 1499 would become 1999 and land in frame 1, while 1500 would become
// 2000 and land in frame 2.
FrameClock::FrameClock(const kromediatypes::FrameRate& inRate, kromediatypes::TimeDisplay inDisplay)
    : mRate(inRate), mDisplay(inDisplay), mHalfFrame(TickTime::FrameDuration(inRate).GetTicks() / 2) {}

// The sum is formed in the wide type and then clamped, so a time near the tick limit cannot
// overflow when the half frame is added.
std::int64_t FrameClock::FrameOf(const TickTime& inTime) const {
    return SaturateToTicks(TicksToFrameFloor(SaturateToTicks(static_cast<kromediatypes::platform::Wide>(
                                                                 inTime.GetTicks()) + mHalfFrame),
                                             mRate));
}

TickTime FrameClock::TimeOf(std::int64_t inFrame) const {
    return TickTime::TicksToTime(SaturateToTicks(FramesToTicks(inFrame, mRate)));
}

std::string FrameClock::TimecodeOf(std::int64_t inFrame, bool inColonOnly) const {
    std::string text = krocore::UTF16to8(kromediatypes::TimeToTimecode(TimeOf(inFrame), mRate, mDisplay));
    if (inColonOnly) std::replace(text.begin(), text.end(), ';', ':');
    return text;
}

void ForEachExportChunk(const Data& inData, CaptionExportReport& ioReport,
                        const std::function<void(const TickTime&, const BinaryData&)>& inVisit) {
    // Caller time = track time - the track's time offset.
    const TickTime offset = inData.GetTimeOffset();
    for (const auto& entry : inData.GetChunkMap()) {
        // With an offset of 10 s, a chunk at 12 s is visited at 2 s, and one at 8 s is counted and
        // skipped.
        const TickTime time = entry.first - offset;
        if (time < kromediatypes::kTime_Zero) {
            ++ioReport.mChunksBeforeZero;
            continue;
        }
        inVisit(time, entry.second->mData);
    }
    NoteCount(ioReport, ioReport.mChunksBeforeZero, " chunks before time zero left out (a timecode cannot be negative)");
}

// The number and text are joined directly, so inText brings its own leading space.
void NoteCount(CaptionExportReport& ioReport, std::int64_t inCount, const char* inText) {
    if (inCount != 0) ioReport.mNotes.push_back(std::to_string(inCount) + inText);
}

}  // namespace krocaptioning
