// ccview check: findings of caption quality control.
#pragma once

#include "Ccview.h"

#include <string>
#include <vector>

namespace ccview {

// One thing a viewer would miss or a broadcaster's QC would reject.
struct Finding {
    TickTime mTime;
    bool mHasTime = true;  // false for a note of the file as a whole
    std::string mStream;  // CC1..S6, or empty for the file as a whole
    std::string mKind;    // a short fixed name: "lost-characters", "too-many-rows", ...
    std::string mWhat;    // what and where, in words
};

struct CheckLimits {
    double mMaxCps = 20.0;         // pop-on reading speed, characters per second
    double mMinPopOnSeconds = 1.0; // shorter pop-on captions are too short to read
    std::int32_t mMaxRows = 4;     // 608 caption rows on screen at once
};

// Decodes the stream forward, chunk by chunk, and appends what its models
// show: characters lost past the last column, too many rows, pop-on
// captions too short or too fast to read, 708 windows never shown and text
// left in a hidden window at the end.
void CheckStream(const Track& inTrack, const Stream& inStream, const CheckLimits& inLimits,
                 std::vector<Finding>& ioFindings);

// What the import reported (lines moved or ignored, packets skipped,
// checksums): one finding per note, at the time of its first line when the
// import kept an entry of that line.
void CheckImport(const Track& inTrack, std::vector<Finding>& ioFindings);

}  // namespace ccview
