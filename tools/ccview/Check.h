// ccview check: findings of caption quality control.
#pragma once

#include "Ccview.h"

#include <functional>
#include <map>
#include <memory>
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
    double mMaxSeconds = 10.0;     // longest a pop-on or paint-on caption stays unchanged
};

// Decodes the stream forward, chunk by chunk, and appends what its models
// show: characters lost past the last column, too many rows, pop-on
// captions too short or too fast to read, pop-on and paint-on captions on
// screen too long, 608 pop-on captions loaded and never shown, 708 windows
// never shown and text left in a hidden window at the end.
void CheckStream(Track& ioTrack, const Stream& inStream, const CheckLimits& inLimits,
                 std::vector<Finding>& ioFindings);

// What only the bytes show: 608 control codes sent once; in a 708 track
// caption channel packets out of sequence, frames with more 608 pairs of a
// field than a decoder takes, and a caption service descriptor that names
// other services than the data carries.
// The words of an SCC file as the file has them (its entries one after the
// other, while the track has the second copies of doubled codes blanked):
// 608 control codes sent once. CheckBytes leaves SCC files to it.
class SCCWordCheck {
public:
    SCCWordCheck(const Track& inTrack, const std::vector<Stream>& inStreams, std::vector<Finding>& ioFindings);
    void Add(const krocaptioning::CaptionFileEntry& inEntry);
    // Appends the findings, once every entry was added.
    void Finish();

private:
    struct State;
    std::shared_ptr<State> mState;
};
void CheckBytes(Track& ioTrack, const std::vector<Stream>& inStreams, const std::vector<std::string>& inCarried,
                std::vector<Finding>& ioFindings);

// The texts of CC1 and S1 compared cue by cue, in a track that carries both.
void CheckSameText(Track& ioTrack, const std::vector<Stream>& inStreams, std::vector<Finding>& ioFindings);

// The stretches of unchanged visible text of a stream, each with the time it
// appeared: the texts a viewer reads, in order (typing states folded in).
struct ShownText {
    TickTime mStart;
    std::string mText;  // plain rows joined by spaces
};
std::vector<ShownText> ShownTexts(Track& ioTrack, const Stream& inStream);

// Calls inVisit with each slice of the track in turn, from the first (the
// whole track when it is not read in slices).
void ForEachSlice(Track& ioTrack, const std::function<void()>& inVisit);

// What the import reported (lines moved or ignored, packets skipped,
// checksums): one finding per note, at the time of its first line when
// inLineTimes has one (the time of the first entry of each line).
void CheckImport(const Track& inTrack, const std::map<std::int32_t, TickTime>& inLineTimes,
                 std::vector<Finding>& ioFindings);
// Adds to ioLineTimes the time of the first entry of each note's first line
// not there yet, fed the file's entries one after the other.
class LineTimes {
public:
    LineTimes(const std::vector<krocaptioning::ImportNote>& inNotes, std::map<std::int32_t, TickTime>& ioLineTimes);
    void Add(const krocaptioning::CaptionFileEntry& inEntry);

private:
    std::map<std::int32_t, bool> mWanted;
    std::map<std::int32_t, TickTime>& mLineTimes;
};

}  // namespace ccview
