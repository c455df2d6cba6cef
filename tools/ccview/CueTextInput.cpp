// SRT and WebVTT input: the library reads the cues and encodes them as 608
// captions; the tool says what either had to do.
#include "Ccview.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace ccview {

using krocaptioning::Caption608EncodeOptions;

namespace {

// Returns the extension with its dot, or an empty string when there is none. A dot before the last
// slash belongs to a directory, so "shows.v2/Pilot" gives nothing, while "shows.v2/Pilot.en.SRT"
// gives ".srt". Only the bytes A to Z are lowered (by 32), so the bytes of UTF-8 characters pass
// through unchanged.
std::string LowerExtension(const std::string& inPath) {
    const auto slash = inPath.find_last_of('/');
    const auto dot = inPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string extension = inPath.substr(dot);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return extension;
}

struct StyleName {
    const char* mName;
    Caption608EncodeOptions::Style mStyle;
};

// Names must stay in lower case, because ParseCueStyle lowers the user's text before it compares.
// Its error message spells the names out by hand, so a new row needs a change there too.
constexpr StyleName kStyleNames[] = {
    {"pop-on", Caption608EncodeOptions::kStyle_PopOn},       {"roll-up-2", Caption608EncodeOptions::kStyle_RollUp2},
    {"roll-up-3", Caption608EncodeOptions::kStyle_RollUp3}, {"roll-up-4", Caption608EncodeOptions::kStyle_RollUp4},
    {"paint-on", Caption608EncodeOptions::kStyle_PaintOn},
};

// What the encoder had to do, one line each, on stderr.
void SayEncodeReport(const std::string& inPath, const krocaptioning::CaptionEncodeReport& inReport) {
    // Each count is tested for being above zero, so an encoding that had to change nothing prints
    // nothing.
    const std::string prefix = "ccview: " + inPath + ": ";
    if (inReport.mDelayedCaptions > 0) {
        std::cerr << prefix << inReport.mDelayedCaptions
                  << " captions appear after their start, as early as the caption data allows (up to "
                  << inReport.mLargestDelayFrames << " frames late)\n";
    }
    if (inReport.mReplacedCharacters > 0) {
        std::cerr << prefix << inReport.mReplacedCharacters
                  << " characters 608 cannot show were replaced by a look-alike or a space ("
                  << krocore::UTF16to8(inReport.mReplacedExamples) << ")\n";
    }
    if (inReport.mSplitCues > 0) {
        std::cerr << prefix << inReport.mSplitCues
                  << " cues of more than 4 rows were shown as consecutive captions sharing their time\n";
    }
    if (inReport.mCutWords > 0) {
        std::cerr << prefix << inReport.mCutWords << " words longer than a row of 32 were cut\n";
    }
    if (inReport.mSkippedCues > 0) {
        std::cerr << prefix << inReport.mSkippedCues << " cues without text or time on screen were left out\n";
    }
}

}  // namespace

// Decides by the name alone, without opening the file; a path without an extension is not cue
// text.
bool IsCueTextPath(const std::string& inPath) {
    const std::string extension = LowerExtension(inPath);
    return extension == ".srt" || extension == ".vtt";
}

// Matches the whole name without regard to case: "Roll-Up-2" finds "roll-up-2", but "roll-up"
// alone throws. An empty name throws too, so CueEncodingOf calls this only when a style was given.
// The error quotes the text as the user typed it.
Caption608EncodeOptions::Style ParseCueStyle(const std::string& inName) {
    std::string name = inName;
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const StyleName& row : kStyleNames) {
        if (name == row.mName) return row.mStyle;
    }
    throw Failure(kExitUsage, "--style " + inName, "must be pop-on, roll-up-2, roll-up-3, roll-up-4 or paint-on");
}

namespace {

// The cues of the file (SRT or WebVTT by its extension); the reader's notes on stderr.
krocaptioning::CaptionCueFile ReadCues(const std::string& inPath) {
    // The readers return only true or false, so stat runs first to get the system's reason, such
    // as a file that does not exist.
    struct stat status {};
    if (::stat(inPath.c_str(), &status) != 0) throw Failure(kExitFile, inPath, std::strerror(errno));
    // stat succeeds on a directory, so that case needs its own message.
    if (S_ISDIR(status.st_mode)) throw Failure(kExitFile, inPath, "is a directory");
    krocaptioning::CaptionCueFile cues;
    const std::u16string path = krocore::UTF8to16(inPath);
    // Whatever is not .vtt goes to the SRT reader.
    const bool read = LowerExtension(inPath) == ".vtt" ? krocaptioning::ReadWebVTTFile(path, cues)
                                                       : krocaptioning::ReadSRTFile(path, cues);
    if (!read) throw Failure(kExitFile, inPath, "cannot be read");
    for (const krocaptioning::CaptionTextNote& note : cues.mNotes) {
        std::cerr << "ccview: " << inPath << ":" << note.mLine << ": " << note.mText << "\n";
    }
    // These are cues the reader could not parse. The encoder counts the ones it drops separately,
    // and SayEncodeReport prints those.
    if (cues.mSkippedCues > 0) {
        std::cerr << "ccview: " << inPath << ": " << cues.mSkippedCues << " cues could not be read and were left out\n";
    }
    return cues;
}

// The frame rate is derived from the time display, so the encoder and the timecodes of the output
// work from the same choice.
Caption608EncodeOptions EncodeOptions(const CueEncoding& inEncoding) {
    Caption608EncodeOptions options;
    options.mStyle = inEncoding.mStyle;
    options.mStream = inEncoding.mStream;
    options.mFrameRate = kromediatypes::GetFrameRateForTimeDisplay(inEncoding.mDisplay, kromediatypes::kFrameRate_NTSC2997);
    return options;
}

}  // namespace

// Encodes the whole file into one track in memory. RunConvert uses it for MCC output with service
// 0, where no 708 service is added; the two functions below work in slices instead.
Track LoadCueTextTrack(const std::string& inPath, const CueEncoding& inEncoding) {
    const krocaptioning::CaptionCueFile cues = ReadCues(inPath);
    Track track;
    track.mPath = inPath;
    track.mKind = LowerExtension(inPath) == ".vtt" ? FileKind::kWebVTT : FileKind::kSRT;
    track.mDisplay = inEncoding.mDisplay;
    track.mRate = kromediatypes::GetFrameRateForTimeDisplay(inEncoding.mDisplay, kromediatypes::kFrameRate_NTSC2997);
    // Must exist before Encode608Track, which fills the object it is given.
    track.mData = new krocaptioning::Data();
    track.mHeaders.mFormat = krocaptioning::Data::kDataFormat_608;
    track.mHeaders.mTimeDisplay = inEncoding.mDisplay;
    krocaptioning::CaptionEncodeReport report;
    // The file has been read by now, so a refusal here exits with the usage code; ReadCues uses
    // the file code for its own failures.
    if (!krocaptioning::Encode608Track(cues.mCues, EncodeOptions(inEncoding), *track.mData, report)) {
        throw Failure(kExitUsage, inPath, report.mError);
    }
    SayEncodeReport(inPath, report);
    return track;
}

// Fails in two ways: a file that cannot be read or encoded throws, while a refusal by the writer
// returns false with the reason in outReport, which the caller passes to FailExport.
bool WriteCueTextAsSCC(const std::string& inPath, const CueEncoding& inEncoding,
                       const krocaptioning::CaptionExportOptions& inOptions, std::string& outText,
                       krocaptioning::CaptionExportReport& outReport) {
    krocaptioning::CaptionCueFile cues = ReadCues(inPath);
    krocaptioning::Sliced608Encoding encoding(cues.mCues, EncodeOptions(inEncoding));
    if (!encoding.GetReport().mError.empty()) throw Failure(kExitUsage, inPath, encoding.GetReport().mError);
    // The cues are in the encoding's pairs now.
    cues = krocaptioning::CaptionCueFile();
    // Said before the first slice is drawn, so these lines appear even if the writer then refuses
    // the track.
    SayEncodeReport(inPath, encoding.GetReport());
    return krocaptioning::WriteSCCTextInSlices([&](krocaptioning::Data& outSlice) { return encoding.NextSlice(outSlice); },
                                               inOptions, outText, outReport);
}

// Works by pulling: the writer asks service for a slice, service asks pairs for the 608 part, and
// the finished text goes straight to ioOut. When this returns false or throws, ioOut may already
// hold part of the text, so the caller commits its file only on true.
bool WriteCueTextAsMCC(const std::string& inPath, const CueEncoding& inEncoding, std::int32_t inService,
                       const krocaptioning::CaptionExportOptions& inOptions, std::ostream& ioOut,
                       krocaptioning::CaptionExportReport& outReport) {
    // Kept for the whole call, unlike in WriteCueTextAsSCC, because the 708 encoding is built from
    // the same cues.
    const krocaptioning::CaptionCueFile cues = ReadCues(inPath);
    const Caption608EncodeOptions options608 = EncodeOptions(inEncoding);
    // Declared before service, whose callback refers to it, so that it is destroyed after service.
    krocaptioning::Sliced608Encoding pairs(cues.mCues, options608, 4096);
    if (!pairs.GetReport().mError.empty()) throw Failure(kExitUsage, inPath, pairs.GetReport().mError);
    SayEncodeReport(inPath, pairs.GetReport());
    krocaptioning::Caption708EncodeOptions options708;
    options708.mService = inService;
    // Both encodings must run at one rate, since their slices are written together.
    options708.mFrameRate = options608.mFrameRate;
    // The service is encoded beside each slice of pairs, and each slice of
    // the two is written as it is made.
    krocaptioning::Sliced708Encoding service(cues.mCues, options708,
                                             [&](krocaptioning::Data& outSlice) { return pairs.NextSlice(outSlice); });
    // Checked before the writer starts, so nothing reaches ioOut when either encoding refuses the
    // cues.
    if (!service.GetReport().mError.empty()) throw Failure(kExitUsage, inPath, service.GetReport().mError);
    const bool written = krocaptioning::WriteMCCTextInSlices(
        [&](krocaptioning::Data& outSlice) { return service.NextSlice(outSlice); }, inOptions,
        [&](const std::string& inText) { ioOut << inText; }, outReport);
    // The service is encoded while the writer runs, so its report is read only afterwards.
    if (written) Say708EncodeReport(inPath, inService, service.GetReport(), false);
    return written;
}

// Serves both ways of making a 708 service: from cues, and from a 608 stream when inUpConverted is
// true, where delays are counted in screen changes instead of captions.
void Say708EncodeReport(const std::string& inPath, std::int32_t inService,
                        const krocaptioning::CaptionEncodeReport& inReport, bool inUpConverted) {
    const std::string prefix = "ccview: " + inPath + ": service " + std::to_string(inService) + ": ";
    if (inReport.mDelayedCaptions > 0) {
        std::cerr << prefix << inReport.mDelayedCaptions
                  << (inUpConverted ? " changes of the 608 screen show later than the 608 stream shows them"
                                    : " captions appear after their start, as early as the caption data allows")
                  << " (up to " << inReport.mLargestDelayFrames << " frames late)\n";
    }
    if (inReport.mReplacedCharacters > 0) {
        std::cerr << prefix << inReport.mReplacedCharacters
                  << " characters 708 cannot show were replaced by a look-alike or a space ("
                  << krocore::UTF16to8(inReport.mReplacedExamples) << ")\n";
    }
    // An up-conversion starts from a 608 stream and has no cues to split. With cues, the limit
    // differs from the 608 one: a cue of 6 rows is reported as split by SayEncodeReport but not
    // here.
    if (!inUpConverted && inReport.mSplitCues > 0) {
        std::cerr << prefix << inReport.mSplitCues
                  << " cues of more than 15 rows were shown as consecutive captions sharing their time\n";
    }
}

}  // namespace ccview
