// ccview: shared declarations of the command-line tool. The tool sees the
// library only through its public headers.
#pragma once

#include <krocaptioning/Captioning>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ccview {

using krocaptioning::CaptioningModelPtr;
using krocaptioning::ChunkView;
using krocaptioning::DataPtr;
using krocaptioning::DecodeStream;
using kromediatypes::FrameRate;
using kromediatypes::TickTime;
using kromediatypes::TimeDisplay;

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFile = 2;      // a file cannot be read or written
constexpr int kExitUsage = 64;    // a bad command line
constexpr int kExitInternal = 70; // the library raised an exception

// A failure that ends the command: main prints "ccview: <what>: <why>" on
// stderr and exits with the status.
class Failure : public std::runtime_error {
public:
    Failure(int inStatus, std::string inWhat, const std::string& inWhy)
        : std::runtime_error(inWhy), mStatus(inStatus), mWhat(std::move(inWhat)) {}
    int Status() const { return mStatus; }
    const std::string& What() const { return mWhat; }

private:
    int mStatus;
    std::string mWhat;
};

// ---- Input ----------------------------------------------------------------

enum class FileKind { kSCC, kMCC, kTrackText, kSRT, kWebVTT };

// A caption file read into a track, with what the file said about itself.
struct Track {
    std::string mPath;
    FileKind mKind = FileKind::kMCC;
    DataPtr mData;
    krocaptioning::FileData mHeaders;  // header texts; empty for a track text
    FrameRate mRate;                   // the rate of the file's timecodes
    TimeDisplay mDisplay = kromediatypes::kTimeDisplay_30DropTimecode;
    bool mRateGuessed = false;         // true when taken from the chunk spacing
    // What the import and the conversion had to do (file notes first, then
    // the conversion's); empty for a clean file and for a track text.
    std::vector<krocaptioning::ImportNote> mNotes;
    // A track read in slices: the import that reads the file one slice of
    // the track after another; mData is then the current slice, and
    // mHeaders holds no entries. Null when mData is the whole track.
    std::shared_ptr<krocaptioning::SlicedImport> mSlices;
    // What the slices are read from (the file, or the bytes read from it).
    std::shared_ptr<void> mSliceSource;

    // Makes mData the next slice; false when the track is whole or its last
    // slice was read.
    bool NextSlice();
    // The first time of mData's own chunks: chunks before it came with the
    // slice for the decoding and were read with the slice before.
    TickTime SliceStart() const;
    // Once every slice was read: adds what the conversion of the slices
    // found to mNotes (the notes of a whole track have them already).
    void AddConversionNotes();
    // Reads the slices again from the first (mData becomes the first slice);
    // false when the track is whole.
    bool Rewind();
    // For a track read in slices: each of the file's entries, as
    // ImportCaptionFile reads them, to inVisit, a few held at a time; false
    // when the track is whole.
    bool VisitEntries(const krocaptioning::CaptionFileEntryVisitor& inVisit) const;
};

const char* FileKindName(FileKind inKind);

// Reads a .scc, .mcc or saved track text; "-" is standard input. inKind
// "scc" or "mcc" (any case) reads the file as that kind whatever its name or
// content; empty decides by content and name. Text with a UTF-8 or UTF-16
// byte-order mark is read in that encoding. Throws Failure (kExitFile) when
// the file is missing, a directory or unreadable; any content is accepted.
// How a caption file is read: in slices of about mSliceEntries entries (see
// Track::NextSlice; the notes are then the file's only), else whole, straight
// into the track. With mWithEntries the file's entries are kept in mHeaders
// besides (check finds the time of a note's line there).
struct Reading {
    std::size_t mSliceEntries = 0;
    bool mWithEntries = false;
};
Track LoadTrack(const std::string& inPath, const std::string& inKind = std::string(), const Reading& inReading = {});
// LoadTrack on content already read from inPath ("-": not a file name, so a
// caption file reaches the import as bytes in memory).
Track TrackFromContent(const std::string& inPath, const std::string& inKind, std::string inContent,
                       const Reading& inReading = {});
// How cues of an SRT or WebVTT file become a track: a 608 style, channel
// and frame rate (by default pop-on on CC1 at 29.97, 30 drop-frame).
struct CueEncoding {
    krocaptioning::Caption608EncodeOptions::Style mStyle = krocaptioning::Caption608EncodeOptions::kStyle_PopOn;
    DecodeStream::Decode608Stream mStream = DecodeStream::kDecode608Stream_CC1;
    TimeDisplay mDisplay = kromediatypes::kTimeDisplay_30DropTimecode;
};
// True for a path ending in .srt or .vtt (any case).
bool IsCueTextPath(const std::string& inPath);
// Reads an SRT or WebVTT file (by its extension) and encodes its cues into
// the track; what the reader and the encoder had to do is said on stderr.
// Throws Failure (kExitFile) when the file cannot be read.
Track LoadCueTextTrack(const std::string& inPath, const CueEncoding& inEncoding);
// The SCC text of an SRT or WebVTT file's cues, encoded and written one slice
// of the track after another (WriteSCCText's result for the whole track).
bool WriteCueTextAsSCC(const std::string& inPath, const CueEncoding& inEncoding,
                       const krocaptioning::CaptionExportOptions& inOptions, std::string& outText,
                       krocaptioning::CaptionExportReport& outReport);
// The MCC text of an SRT or WebVTT file's cues as 608 pairs and the 708
// service inService beside them, encoded and written one slice after
// another into ioOut (WriteMCCText's result for the whole track).
bool WriteCueTextAsMCC(const std::string& inPath, const CueEncoding& inEncoding, std::int32_t inService,
                       const krocaptioning::CaptionExportOptions& inOptions, std::ostream& ioOut,
                       krocaptioning::CaptionExportReport& outReport);
// What the 708 encoder or the up-conversion had to do, on stderr.
void Say708EncodeReport(const std::string& inPath, std::int32_t inService,
                        const krocaptioning::CaptionEncodeReport& inReport, bool inUpConverted);
// Parses a --style value (any case). Throws Failure (kExitUsage).
krocaptioning::Caption608EncodeOptions::Style ParseCueStyle(const std::string& inName);

// The path as messages name it ("standard input" for "-").
std::string DisplayName(const Track& inTrack);

// True when the track holds any chunk the library can decode.
bool HasCaptions(const Track& inTrack);

// ---- time arguments and display ---------------------------------------------

// Parses TIME: HH:MM:SS:FF, HH:MM:SS;FF (counted in the file's timecode; a
// drop-frame timecode that does not exist is refused), HH:MM:SS,mmm or
// HH:MM:SS.mmm (as SRT and WebVTT write times) or seconds such as 12.5.
// Throws Failure (kExitUsage) naming inOption.
TickTime ParseTime(const std::string& inText, const Track& inTrack, const std::string& inOption);
// A TIME that may be negative ("-" before it), for --offset.
TickTime ParseOffset(const std::string& inText, const Track& inTrack, const std::string& inOption);

// The time as the file's timecode, e.g. 00:00:01;02.
std::string FormatTimecode(TickTime inTime, const Track& inTrack);
// The time as HH:MM:SS plus inSeparator and milliseconds (SRT "," and WebVTT ".").
std::string FormatClock(TickTime inTime, char inSeparator);
// The frame number of the time at the file's rate: the frame the time falls
// in, as its timecode counts it.
std::int64_t FrameNumber(TickTime inTime, const Track& inTrack);
// The JSON object of a time: {"timecode", "seconds", "frame"}, as every
// command writes it.
nlohmann::json TimeJson(TickTime inTime, const Track& inTrack);
// inTime + inStep, held at the ends of the time range instead of overflowing.
TickTime SaturatingAdd(TickTime inTime, TickTime inStep);
// One frame of the file's rate.
TickTime OneFrame(const Track& inTrack);

// ---- streams ----------------------------------------------------------------

// A caption stream the tool can show.
struct Stream {
    std::string mName;           // CC1..CC4, T1..T4, S1..S6
    bool mIs708 = false;
    bool mIsText = false;        // T1..T4
    std::int32_t mField = 1;     // 608: 1 or 2
    std::int32_t mChannel = 1;   // 608: data channel 1 or 2
    DecodeStream mDecodeStream;
};

// Parses a stream name (any letter case). Throws Failure (kExitUsage).
Stream ParseStream(const std::string& inName);
// S1 when the track carries 708 caption data, else CC1.
Stream DefaultStream(const Track& inTrack);
// Throws Failure (kExitUsage) when the track cannot carry the stream.
void CheckStreamFits(const Stream& inStream, const Track& inTrack);

// ---- the track's streams ------------------------------------------------------

// The names of the streams that carry captions, as the library finds them
// (CC/T by their caption and text mode codes, S by non-empty service blocks).
std::vector<std::string> StreamsWithCaptions(const Track& inTrack);
// True when the stream, decoded forward over the track's slices from the
// present one on (the caller rewinds it first), ever shows text.
bool StreamShowsText(Track& ioTrack, const Stream& inStream);
// Adds those of the track's current slice to ioNames, in the order of the streams.
void AddStreamsWithCaptions(const Track& inTrack, std::vector<std::string>& ioNames);

// ---- decoding ---------------------------------------------------------------

// Decodes one stream of a track forward with the library's forward decode,
// the model handed on from one slice of the track to the next.
class ForwardDecoder {
public:
    ForwardDecoder(const Track& inTrack, const Stream& inStream);
    // Decodes the chunks of the track's present data (mData) from track time
    // inFirst on, on top of the model, and calls inVisit for each of them
    // with its caller time, its chunk and whether the decoder took bytes of
    // the stream from it (only then can the model have changed).
    void Run(TickTime inFirst, const krocaptioning::ForwardDecodeVisitor& inVisit);
    const CaptioningModelPtr& Model() const { return mModel; }

private:
    const Track& mTrack;
    Stream mStream;
    CaptioningModelPtr mModel;
};

// Where a 608 line typed out character by character (roll-up, paint-on,
// text mode) is complete: with its last pair, the second copy of a doubled
// special or extended character or attribute code included. Follows the
// chunks after a change of the visible text.
class LineEnd {
public:
    LineEnd(const Track& inTrack, const Stream& inStream) : mTrack(inTrack), mStream(inStream) {}
    // The chunk at inTime (whose payload the caller has at hand; the stream's
    // pairs are asked of the library) changed the visible text.
    void Changed(TickTime inTime, const krocaptioning::ChunkView& inChunk);
    // The chunk at inTime left the visible text as it was: true when it still
    // belongs to the line whose text changed last.
    bool Continues(TickTime inTime, const krocaptioning::ChunkView& inChunk);

    enum class Kind { kAbsent, kNull, kCharacter, kDoubled, kOther };

private:
    // The kind of the stream's pairs in the chunk at inTime, as the library reads them.
    Kind Classify(TickTime inTime, std::uint16_t& outLastPair) const;

    const Track& mTrack;
    Stream mStream;
    bool mOpen = false;
    Kind mLastKind = Kind::kOther;
    std::uint16_t mLastPair = 0;
    TickTime mLastTime;
};

// The model of the stream at a time: the library's own reset-point decode.
CaptioningModelPtr ModelAt(const Track& inTrack, const Stream& inStream, TickTime inTime);

// Window ids that belong to the stream: the caption memories of the channel
// for CC, its text window for T, every window for 708.
bool WindowBelongsToStream(const Stream& inStream, std::int32_t inWindowID);

// ---- caption text -------------------------------------------------------------

// The text of the stream's visible windows in render order, one string per
// caption row (rows without visible characters left out, blanks trimmed at
// both ends). Plain UTF-8, and with <i>/<u> tags; inEscapeMarkup writes
// &, < and > as entities in the tagged form.
struct CaptionText {
    std::vector<std::string> mPlain;
    std::vector<std::string> mTagged;
    bool operator==(const CaptionText& inOther) const {
        return mPlain == inOther.mPlain && mTagged == inOther.mTagged;
    }
    std::string Joined() const;  // plain rows joined by newlines
};
void VisibleText(const krocaptioning::CaptioningModel& inModel, const Stream& inStream, bool inEscapeMarkup,
                 CaptionText& outText);
// The hash of what the stream shows: its visible windows in render order,
// each hashed by the library (ccview check).
krocore::Guid VisibleHash(const krocaptioning::CaptioningModel& inModel, const Stream& inStream);

// ---- import notes ---------------------------------------------------------------

// The note's kind as a JSON name, such as "scc_lines_delayed".
std::string NoteKindName(const krocaptioning::ImportNote& inNote);
// One line of text: reason, count, first line and largest shift.
std::string NoteText(const krocaptioning::ImportNote& inNote);

// ---- output helpers -----------------------------------------------------------

// Values the command line maps its words to (CLI11 validates and maps them).
enum class ColorMode { kAuto, kAlways, kNever };
enum class OutputFormat { kText, kJson };               // info, screen, check
enum class TextFormat { kSrt, kVtt, kTxt, kJson };      // text
// kAuto: colour when stdout is a terminal and NO_COLOR is unset or empty.
bool UseColor(ColorMode inMode);

std::string ToUTF8(const std::u16string& inText);
const char* AnchorName(std::int32_t inAnchor);
const char* PaintingStyleName(std::int32_t inStyle);

// ---- commands (each writes to stdout; returns the exit status) ---------------

struct InfoOptions {
    std::string mFile;
    std::string mKind;
    OutputFormat mFormat = OutputFormat::kText;
};
int RunInfo(const InfoOptions& inOptions);

struct ScreenOptions {
    std::string mFile;
    std::string mKind;
    std::vector<std::string> mTimes;
    std::string mStream;
    OutputFormat mFormat = OutputFormat::kText;
    ColorMode mColor = ColorMode::kAuto;
};
int RunScreen(const ScreenOptions& inOptions);

struct TextOptions {
    std::string mFile;
    std::string mKind;
    std::string mStream;
    TextFormat mFormat = TextFormat::kSrt;
    double mLastSeconds = 3.0;  // longest time the caption still shown at the end lasts
    std::string mOffset;        // TIME added to every cue, "-" before it to subtract
};
int RunText(const TextOptions& inOptions);

struct RawOptions {
    std::string mFile;
    std::string mKind;
    bool m608 = false;
    bool m708 = false;
    std::string mFrom;
    std::int64_t mCount = -1;
};
int RunRaw(const RawOptions& inOptions);

struct SaveOptions {
    std::string mFile;
    std::string mKind;
    std::string mOutput;
};
int RunSave(const SaveOptions& inOptions);

constexpr int kExitFindings = 1;  // check found something

struct CheckOptions {
    std::string mFile;
    std::string mKind;
    std::string mStream;
    OutputFormat mFormat = OutputFormat::kText;
    double mMaxCps = 20.0;
    double mMaxSeconds = 10.0;  // longest a pop-on or paint-on caption stays unchanged
};
int RunCheck(const CheckOptions& inOptions);

// Says on stderr that the file holds no captions (and why, for a track of
// an unknown format or flavour).
void SayNoCaptions(const Track& inTrack);

struct ConvertOptions {
    std::string mFile;
    std::string mKind;
    std::string mOutput;
    std::string mRate;
    std::string mStream;
    std::string mStyle;  // SRT and WebVTT input only
    std::string mOffset;  // TIME added to every chunk, "-" before it to subtract
    std::int32_t mService = -1;  // the 708 service to write (0 none); -1 when not given
};
int RunConvert(const ConvertOptions& inOptions);

}  // namespace ccview
