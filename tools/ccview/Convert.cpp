// ccview convert: a caption file written as SCC or MCC by the library's writers.
#include "Ccview.h"
#include "OutputFile.h"

#include <filesystem>
#include <iostream>

namespace ccview {

using namespace kromediatypes;
namespace fs = std::filesystem;

namespace {

enum class Target { kSCC, kMCC };

Target TargetOf(const std::string& inPath) {
    std::string extension = fs::path(inPath).extension().string();
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (extension == ".scc") return Target::kSCC;
    if (extension == ".mcc") return Target::kMCC;
    throw Failure(kExitUsage, inPath, "the output must end in .scc or .mcc");
}

// The input's timecode; for SCC, which is always 29.97, the input's drop-frame
// choice at that rate.
TimeDisplay DefaultDisplay(const Track& inTrack, Target inTarget) {
    if (inTarget == Target::kMCC) return inTrack.mDisplay;
    if (inTrack.mDisplay == kTimeDisplay_30Timecode || inTrack.mDisplay == kTimeDisplay_60Timecode) {
        return kTimeDisplay_30Timecode;
    }
    return kTimeDisplay_30DropTimecode;
}

// A track the library refused: exit 2, or 64 for options it cannot take.
[[noreturn]] void FailExport(const krocaptioning::CaptionExportReport& inReport, const ConvertOptions& inOptions) {
    // A file problem names its path first, as every message of ours does.
    const std::string prefix = inOptions.mOutput + ": ";
    const bool named = inReport.mError.rfind(prefix, 0) == 0;
    throw Failure(inReport.mOptionsProblem ? kExitUsage : kExitFile, inOptions.mOutput,
                  named ? inReport.mError.substr(prefix.size()) : inReport.mError);
}

int PrintNotes(const krocaptioning::CaptionExportReport& inReport, const ConvertOptions& inOptions) {
    for (const std::string& note : inReport.mNotes) std::cerr << "ccview: " << inOptions.mOutput << ": " << note << "\n";
    return kExitOk;
}

// A text made in memory: refuses the input file and writes through a
// temporary file renamed into place.
int Save(const std::string& inText, const krocaptioning::CaptionExportReport& inReport,
         const ConvertOptions& inOptions) {
    OutputFile out(inOptions.mOutput, inOptions.mFile);
    out.Stream() << inText;
    out.Commit();
    return PrintNotes(inReport, inOptions);
}

// A track written by the library's file export, which writes nothing for a
// track it refuses; what the import left out is reported with what the
// format leaves out.
int Write(const Track& inTrack, Target inTarget, krocaptioning::CaptionExportOptions inExport,
          const ConvertOptions& inOptions) {
    inExport.mImportNotes = inTrack.mNotes;
    RefuseInputAsOutput(inOptions.mOutput, inOptions.mFile);
    krocaptioning::CaptionExportReport report;
    const std::u16string out = krocore::UTF8to16(inOptions.mOutput);
    const bool written = inTarget == Target::kSCC ? krocaptioning::ExportSCCFile(*inTrack.mData, out, inExport, report)
                                                  : krocaptioning::ExportMCCFile(*inTrack.mData, out, inExport, report);
    if (!written) FailExport(report, inOptions);
    return PrintNotes(report, inOptions);
}

// Entries per slice of the track read for a conversion.
constexpr std::size_t kConvertSliceEntries = 32768;

// The slices of a track read in slices, as the sliced writers take them:
// each with its own chunks only (a 708 slice of the import begins with
// chunks of the slice before, for decoding), moved by --offset, and for an
// SCC file cut only between runs of frames, so that the text is the one the
// whole track gives. Once the last slice is handed out, the notes of the
// whole reading are in the export options (the writers report them at the end).
class WriterSlices {
public:
    WriterSlices(Track& ioTrack, TickTime inOffset, bool inCutBetweenRuns,
                 krocaptioning::CaptionExportOptions& ioOptions)
        : mTrack(ioTrack), mOffset(inOffset), mCutBetweenRuns(inCutBetweenRuns), mOptions(ioOptions) {}

    bool Next(krocaptioning::Data& outData) {
        while (!mDone) {
            if (mStarted && !mTrack.NextSlice()) {
                mDone = true;
                mTrack.AddConversionNotes();
                mOptions.mImportNotes = mTrack.mNotes;
                // What is still held goes out; a track without chunks still gives its one slice.
                if (mHeld->GetChunkCount() == 0 && mHanded) return false;
                Hand(outData, nullptr);
                return true;
            }
            mStarted = true;
            // The present slice's own chunks, after those held.
            mHeld->AddChunksFrom(*mTrack.mData, mTrack.SliceStart(), kromediatypes::kTime_Max);
            if (!mCutBetweenRuns && mHeld->GetChunkCount() != 0) {
                Hand(outData, nullptr);
                return true;
            }
            TickTime cut;
            if (mCutBetweenRuns && LastGap(cut)) {
                Hand(outData, &cut);
                return true;
            }
        }
        return false;
    }

private:
    // For SCC the held chunks are cut at the last gap of a few frames (no
    // pair placed in a frame of the file can reach across it): true with the
    // time of the first chunk after it, false when there is none (read on).
    bool LastGap(TickTime& outCut) const {
        const krocaptioning::TrackChunks& held = mHeld->GetChunks();
        const TickTime gap = TickTime::SecondsToTime(0.1);
        if (held.empty()) return false;
        for (auto later = std::prev(held.end()); later != held.begin(); --later) {
            const auto earlier = std::prev(later);
            if (later.Time() - earlier.Time() > gap) {
                outCut = later.Time();
                return true;
            }
        }
        return false;
    }

    // Hands the held chunks to outData: all of them, or with inKeepFrom
    // those before it (the others stay held).
    void Hand(krocaptioning::Data& outData, const TickTime* inKeepFrom) {
        krocaptioning::DataPtr rest(new krocaptioning::Data());
        if (inKeepFrom == nullptr) {
            outData.AddChunksFrom(*mHeld, kromediatypes::kTime_Min, kromediatypes::kTime_Max);
        } else {
            outData.AddChunksFrom(*mHeld, kromediatypes::kTime_Min, TickTime::TicksToTime(inKeepFrom->GetTicks() - 1));
            rest->AddChunksFrom(*mHeld, *inKeepFrom, kromediatypes::kTime_Max);
        }
        mHeld = rest;
        // The export writes caller times, track time minus the track's offset.
        outData.SetTimeOffset(TickTime::TicksToTime(mTrack.mData->GetTimeOffset().GetTicks() - mOffset.GetTicks()));
        mHanded = true;
    }

    Track& mTrack;
    TickTime mOffset;
    bool mCutBetweenRuns;
    krocaptioning::CaptionExportOptions& mOptions;
    bool mStarted = false;
    bool mDone = false;
    bool mHanded = false;
    // The slices' own chunks not handed out yet, with the format and flavour
    // of the slice they came from.
    krocaptioning::DataPtr mHeld = new krocaptioning::Data();
};

// An SCC or MCC file read in slices and written by the sliced writers, so
// that neither the track nor (for MCC) the text is ever held whole.
int WriteInSlices(Target inTarget, const std::string& inOffset, krocaptioning::CaptionExportOptions& ioOptions,
                  const ConvertOptions& inOptions) {
    Reading reading;
    reading.mSliceEntries = kConvertSliceEntries;
    Track track = LoadTrack(inOptions.mFile, inOptions.mKind, reading);
    const TickTime offset = inOffset.empty() ? kromediatypes::kTime_Zero : ParseOffset(inOffset, track, "--offset");
    // The command line accepts only rates the library knows.
    if (inOptions.mRate.empty() ||
        !krocaptioning::LookUpTimeCodeRateName(krocore::UTF8to16(inOptions.mRate), ioOptions.mTimeDisplay)) {
        ioOptions.mTimeDisplay = DefaultDisplay(track, inTarget);
    }
    RefuseInputAsOutput(inOptions.mOutput, inOptions.mFile);
    WriterSlices slices(track, offset, inTarget == Target::kSCC, ioOptions);
    const auto next = [&slices](krocaptioning::Data& outSlice) { return slices.Next(outSlice); };
    krocaptioning::CaptionExportReport report;
    if (inTarget == Target::kSCC) {
        std::string text;
        if (!krocaptioning::WriteSCCTextInSlices(next, ioOptions, text, report)) FailExport(report, inOptions);
        return Save(text, report, inOptions);
    }
    OutputFile out(inOptions.mOutput, inOptions.mFile);
    if (!krocaptioning::WriteMCCTextInSlices(
            next, ioOptions, [&out](const std::string& inPiece) { out.Stream() << inPiece; }, report)) {
        FailExport(report, inOptions);
    }
    out.Commit();
    return PrintNotes(report, inOptions);
}

// SRT or WebVTT input: the cues encoded for the stream, style and rate asked.
CueEncoding CueEncodingOf(const ConvertOptions& inOptions, krocaptioning::CaptionExportOptions& ioOptions) {
    CueEncoding encoding;
    if (!inOptions.mStyle.empty()) encoding.mStyle = ParseCueStyle(inOptions.mStyle);
    if (!inOptions.mStream.empty()) {
        const Stream stream = ParseStream(inOptions.mStream);
        if (stream.mIs708 || stream.mIsText) {
            throw Failure(kExitUsage, "--stream " + inOptions.mStream, "captions from text go to CC1, CC2, CC3 or CC4");
        }
        encoding.mStream = stream.mDecodeStream.GetDecode608Stream();
        ioOptions.mSCCField = stream.mField;
    }
    if (!inOptions.mRate.empty()) {
        krocaptioning::LookUpTimeCodeRateName(krocore::UTF8to16(inOptions.mRate), encoding.mDisplay);
    }
    ioOptions.mTimeDisplay = encoding.mDisplay;
    return encoding;
}

// The 608 stream of a caption file up-converted into a 708 service, written as MCC.
// --offset: the export writes caller times, track time minus the track's offset.
void ApplyOffset(const ConvertOptions& inOptions, const Track& ioTrack) {
    if (inOptions.mOffset.empty()) return;
    const TickTime offset = ParseOffset(inOptions.mOffset, ioTrack, "--offset");
    ioTrack.mData->SetTimeOffset(TickTime::TicksToTime(ioTrack.mData->GetTimeOffset().GetTicks() - offset.GetTicks()));
}

int WriteUpConverted(const ConvertOptions& inOptions, krocaptioning::CaptionExportOptions& ioOptions) {
    DecodeStream::Decode608Stream stream608 = DecodeStream::kDecode608Stream_CC1;
    if (!inOptions.mStream.empty()) {
        const Stream stream = ParseStream(inOptions.mStream);
        if (stream.mIs708) {
            throw Failure(kExitUsage, "--stream " + inOptions.mStream, "the stream to up-convert is CC1-CC4 or T1-T4");
        }
        stream608 = stream.mDecodeStream.GetDecode608Stream();
    }
    Track track = LoadTrack(inOptions.mFile, inOptions.mKind);
    if (inOptions.mRate.empty() ||
        !krocaptioning::LookUpTimeCodeRateName(krocore::UTF8to16(inOptions.mRate), ioOptions.mTimeDisplay)) {
        ioOptions.mTimeDisplay = DefaultDisplay(track, Target::kMCC);
    }
    krocaptioning::Caption708EncodeOptions options708;
    options708.mService = inOptions.mService;
    options708.mFrameRate =
        kromediatypes::GetFrameRateForTimeDisplay(ioOptions.mTimeDisplay, kromediatypes::kFrameRate_NTSC2997);
    krocaptioning::DataPtr converted(new krocaptioning::Data);
    krocaptioning::CaptionEncodeReport report;
    if (!krocaptioning::UpConvert608To708(*track.mData, stream608, options708, *converted, report)) {
        throw Failure(kExitUsage, inOptions.mFile, report.mError);
    }
    Say708EncodeReport(inOptions.mFile, inOptions.mService, report, true);
    track.mData = converted;
    ApplyOffset(inOptions, track);
    return Write(track, Target::kMCC, ioOptions, inOptions);
}

}  // namespace

int RunConvert(const ConvertOptions& inOptions) {
    const Target target = TargetOf(inOptions.mOutput);
    krocaptioning::CaptionExportOptions options;
    const bool fromText = inOptions.mKind.empty() && IsCueTextPath(inOptions.mFile);
    if (inOptions.mService >= 0 && target == Target::kSCC) {
        throw Failure(kExitUsage, "--service " + std::to_string(inOptions.mService),
                      "an SCC file carries 608 captions only");
    }
    if (!inOptions.mStyle.empty() && !fromText) {
        throw Failure(kExitUsage, "--style " + inOptions.mStyle, "applies to SRT and WebVTT input only");
    }
    if (fromText) {
        if (!inOptions.mOffset.empty()) {
            throw Failure(kExitUsage, "--offset " + inOptions.mOffset, "applies to SCC, MCC and saved track input");
        }
        if (target == Target::kSCC && !inOptions.mRate.empty()) {
            kromediatypes::TimeDisplay display = kromediatypes::kTimeDisplay_30DropTimecode;
            krocaptioning::LookUpTimeCodeRateName(krocore::UTF8to16(inOptions.mRate), display);
            if (display != kromediatypes::kTimeDisplay_30DropTimecode && display != kromediatypes::kTimeDisplay_30Timecode) {
                throw Failure(kExitUsage, "--rate " + inOptions.mRate, "an SCC file is 30DF or 30");
            }
        }
        const CueEncoding encoding = CueEncodingOf(inOptions, options);
        if (target == Target::kSCC) {
            // Slice by slice: a day of subtitles never stands as one track.
            std::string text;
            krocaptioning::CaptionExportReport report;
            if (!WriteCueTextAsSCC(inOptions.mFile, encoding, options, text, report)) FailExport(report, inOptions);
            return Save(text, report, inOptions);
        }
        // An MCC file from text carries service 1 beside the 608 captions unless told otherwise.
        const std::int32_t service = inOptions.mService < 0 ? 1 : inOptions.mService;
        if (service == 0) return Write(LoadCueTextTrack(inOptions.mFile, encoding), target, options, inOptions);
        // Slice by slice too, the text handed to the file as it is made.
        OutputFile out(inOptions.mOutput, inOptions.mFile);
        krocaptioning::CaptionExportReport report;
        if (!WriteCueTextAsMCC(inOptions.mFile, encoding, service, options, out.Stream(), report)) {
            FailExport(report, inOptions);
        }
        out.Commit();
        return PrintNotes(report, inOptions);
    }
    if (inOptions.mService > 0) return WriteUpConverted(inOptions, options);
    if (!inOptions.mStream.empty()) {
        const Stream stream = ParseStream(inOptions.mStream);
        if (target == Target::kMCC) {
            throw Failure(kExitUsage, "--stream " + inOptions.mStream, "an MCC file carries every stream");
        }
        if (stream.mIs708) {
            throw Failure(kExitUsage, "--stream " + inOptions.mStream, "an SCC file carries 608 streams only");
        }
        options.mSCCField = stream.mField;
    }
    return WriteInSlices(target, inOptions.mOffset, options, inOptions);
}

}  // namespace ccview
