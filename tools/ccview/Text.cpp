// ccview text: every caption as a viewer read it, as SRT, WebVTT, plain text
// or JSON lines.
//
// The stream is decoded forward chunk by chunk; whenever the model's revision
// count moves (a visible window changed), the visible text is taken again. Each stretch of unchanged,
// non-empty text is a cue. Text that is being typed out (roll-up, paint-on,
// text mode: a pair or two of characters per frame) passes through short
// states that each extend the one before; such a state that lasts less than
// kTypingPause is folded into the state that completes it. A cue that adds a
// line below text still on screen starts when its line is complete, the cue
// before lasting until then; a cue whose typing begins on a changed screen
// (a roll-up scroll, a new caption after an erase) starts with its first
// typed state, so that every moment with text on screen is inside a cue.
#include "Ccview.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <iostream>
#include <utility>

namespace ccview {

using namespace krocaptioning;

namespace {

// Longest pause inside the typing of one caption: the control codes between
// two rows (preamble address, tab offset, mid-row codes, each sent twice)
// take a handful of frames; a new caption line comes much later.
constexpr double kTypingPauseSeconds = 0.4;

using Format = TextFormat;

bool StartsWith(const std::string& inText, const std::string& inPrefix) {
    return inText.size() >= inPrefix.size() && inText.compare(0, inPrefix.size(), inPrefix) == 0;
}

// The text without its last character (a whole UTF-8 sequence).
std::string WithoutLastCharacter(const std::string& inText) {
    std::size_t end = inText.size();
    if (end == 0) return inText;
    --end;
    while (end > 0 && (static_cast<unsigned char>(inText[end]) & 0xC0) == 0x80) --end;
    return inText.substr(0, end);
}

// True when inNext carries on typing inPrevious: it keeps all of it, except
// perhaps its last character (an extended character replaces the standard
// one sent before it), and is at least as long.
bool Continues(const std::string& inPrevious, const std::string& inNext) {
    return inNext.size() >= inPrevious.size() && StartsWith(inNext, WithoutLastCharacter(inPrevious));
}

struct Cue {
    TickTime mStart;
    TickTime mEnd;
    bool mEnded = false;
    CaptionText mText;
    std::string mJoined;
};

class CueWriter {
public:
    CueWriter(const Track& inTrack, Format inFormat, TickTime inOffset = kromediatypes::kTime_Zero)
        : mTrack(inTrack), mFormat(inFormat), mOffset(inOffset) {
        if (mFormat == Format::kVtt) std::cout << "WEBVTT\n\n";
    }

    void Write(const Cue& inCue) {
        const Cue& cue = Moved(inCue);
        if (!(cue.mStart < cue.mEnd)) return;
        ++mCount;
        // A cue is put together and written in one piece.
        std::string& out = mOut;
        out.clear();
        switch (mFormat) {
            case Format::kSrt:
                out += std::to_string(mCount);
                out += '\n';
                AppendRange(FormatClock(cue.mStart, ','), FormatClock(cue.mEnd, ','), " --> ");
                AppendRows(cue.mText.mTagged);
                break;
            case Format::kVtt:
                AppendRange(FormatClock(cue.mStart, '.'), FormatClock(cue.mEnd, '.'), " --> ");
                AppendRows(cue.mText.mTagged);
                break;
            case Format::kTxt:
                AppendRange(FormatTimecode(cue.mStart, mTrack), FormatTimecode(cue.mEnd, mTrack), " ");
                AppendRows(cue.mText.mPlain);
                break;
            case Format::kJson:
                WriteJson(cue);
                return;
        }
        out += '\n';
        std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    }

    int Count() const { return mCount; }

private:
    // The cue moved by the offset; what falls before zero is cut off.
    const Cue& Moved(const Cue& inCue) {
        if (mOffset.GetTicks() == 0) return inCue;
        mMoved = inCue;
        mMoved.mStart = std::max(kromediatypes::kTime_Zero, SaturatingAdd(mMoved.mStart, mOffset));
        mMoved.mEnd = SaturatingAdd(mMoved.mEnd, mOffset);
        return mMoved;
    }

    void AppendRange(const std::string& inStart, const std::string& inEnd, const char* inBetween) {
        mOut += inStart;
        mOut += inBetween;
        mOut += inEnd;
        mOut += '\n';
    }

    void AppendRows(const std::vector<std::string>& inRows) {
        for (const std::string& row : inRows) {
            mOut += row;
            mOut += '\n';
        }
    }

    void WriteJson(const Cue& inCue) {
        const nlohmann::json line = {
            {"index", mCount},
            {"start", TimeJson(inCue.mStart, mTrack)},
            {"end", TimeJson(inCue.mEnd, mTrack)},
            {"text", inCue.mJoined},
            {"rows", inCue.mText.mPlain},
            {"tagged", inCue.mText.mTagged},
        };
        std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }

    const Track& mTrack;
    Format mFormat;
    TickTime mOffset;
    Cue mMoved;
    int mCount = 0;
    std::string mOut;
};

// Turns the sequence of visible texts into cues (see the top of the file).
class CueBuilder {
public:
    CueBuilder(CueWriter& ioWriter, TickTime inTypingPause) : mWriter(ioWriter), mTypingPause(inTypingPause) {}

    // The visible text became inText at inTime.
    void Change(TickTime inTime, const CaptionText& inText) {
        std::string joined = inText.Joined();
        if (mHavePending) {
            const bool typing = !mPending.mJoined.empty() && inTime - mPendingChanged < mTypingPause &&
                                Continues(mPending.mJoined, joined);
            if (!typing) Settle();
        }
        if (mHaveOpen && !mOpen.mEnded && !StartsWith(joined, mOpen.mJoined)) {
            mOpen.mEnd = inTime;
            mOpen.mEnded = true;
        }
        if (!mHavePending) mRunStart = inTime;
        mPending.mStart = inTime;
        mPendingChanged = inTime;
        mPending.mText = inText;
        mPending.mJoined = std::move(joined);
        mHavePending = true;
    }

    // The line that made the last change goes on at inTime without changing
    // the text: the text is complete only then.
    void Complete(TickTime inTime) {
        if (mHavePending) mPending.mStart = inTime;
    }

    // The track ends at inTrackEnd. A caption still on screen then lasts to
    // that end, and at least inLast from its start (a single frame at the end
    // of the track would be unreadable); with inLast zero it ends with the track.
    void Finish(TickTime inTrackEnd, TickTime inLast) {
        if (mHavePending) Settle();
        if (mHaveOpen) {
            if (!mOpen.mEnded) mOpen.mEnd = std::max(inTrackEnd, SaturatingAdd(mOpen.mStart, inLast));
            mWriter.Write(mOpen);
            mHaveOpen = false;
        }
    }

private:
    // The pending text stays on screen as it is: it is a cue of its own, and
    // the open cue (whose text may have stayed visible while it was typed)
    // ends at the latest here.
    void Settle() {
        mHavePending = false;
        if (mPending.mJoined.empty()) return;
        // Nothing covers the typing of this text: the cue starts with it.
        if (!mHaveOpen) {
            mPending.mStart = mRunStart;
        } else if (mOpen.mEnded) {
            mPending.mStart = std::max(mRunStart, mOpen.mEnd);
        }
        if (mHaveOpen) {
            if (!mOpen.mEnded) mOpen.mEnd = mPending.mStart;
            mWriter.Write(mOpen);
        }
        // Every field of the pending cue is set again before it is read.
        mOpen = std::move(mPending);
        mOpen.mEnded = false;
        mHaveOpen = true;
    }

    CueWriter& mWriter;
    TickTime mTypingPause;
    Cue mPending;
    TickTime mPendingChanged;
    TickTime mRunStart;  // the first change of the pending text's typing
    bool mHavePending = false;
    Cue mOpen;
    bool mHaveOpen = false;
};

}  // namespace

// Entries per slice of the track: small enough that the blocks of a slice
// (about 60 KB of chunks, payloads and map nodes) go back to the thread's
// allocator cache when it is dropped and build the next slice from there,
// in the processor's caches; large enough that the per-slice costs do not count.
constexpr std::size_t kTextSliceEntries = 512;

int RunText(const TextOptions& inOptions) {
    const Format format = inOptions.mFormat;
    // The track is read in slices of this many entries, decoded one after
    // the other with the model handed on.
    Reading reading;
    reading.mSliceEntries = kTextSliceEntries;
    Track track = LoadTrack(inOptions.mFile, inOptions.mKind, reading);
    const Stream stream = inOptions.mStream.empty() ? DefaultStream(track) : ParseStream(inOptions.mStream);
    if (!HasCaptions(track)) {
        // Still a valid file of its format.
        CueWriter empty(track, format);
        SayNoCaptions(track);
        return kExitOk;
    }
    CheckStreamFits(stream, track);

    const TickTime offset =
        inOptions.mOffset.empty() ? kromediatypes::kTime_Zero : ParseOffset(inOptions.mOffset, track, "--offset");
    CueWriter writer(track, format, offset);
    CueBuilder builder(writer, TickTime::SecondsToTime(kTypingPauseSeconds));
    ForwardDecoder decoder(track, stream);
    std::uint64_t revision = decoder.Model()->GetRevision();
    CaptionText text;
    CaptionText shown;
    TickTime last = kromediatypes::kTime_Zero;
    LineEnd lineEnd(track, stream);
    do {
        // A slice begins with chunks of the slice before, for the decoder.
        decoder.Run(track.SliceStart(), [&](const TickTime& inTime, const ChunkView& inChunk, bool inDecoded) {
            last = inTime;
            bool changed = false;
            // Only a change of what the model shows can change its text.
            if (inDecoded) {
                const std::uint64_t now = decoder.Model()->GetRevision();
                if (now != revision) {
                    revision = now;
                    VisibleText(*decoder.Model(), stream, format == Format::kVtt || format == Format::kSrt, text);
                    changed = !(text == shown);
                }
            }
            if (changed) {
                // The text read last becomes the one shown; the old one's
                // strings are written over by the next reading.
                shown.mPlain.swap(text.mPlain);
                shown.mTagged.swap(text.mTagged);
                builder.Change(inTime, shown);
                lineEnd.Changed(inTime, inChunk);
            } else if (lineEnd.Continues(inTime, inChunk)) {
                builder.Complete(inTime);
            }
        });
    } while (track.NextSlice());
    builder.Finish(SaturatingAdd(last, OneFrame(track)), TickTime::SecondsToTime(inOptions.mLastSeconds));
    if (writer.Count() == 0) std::cerr << DisplayName(track) << ": no captions on " << stream.mName << "\n";
    return kExitOk;
}

}  // namespace ccview
