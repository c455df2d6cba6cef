// ccview check: caption quality control. One line per finding in time
// order (timecode, stream, kind, what and where), then a summary; exit
// status 1 when something was found.
#include "Check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <map>

namespace ccview {

namespace {

// Entries per slice of the track: a small part of a long file.
constexpr std::size_t kCheckSliceEntries = 32768;

// The streams that carry captions, gathered over the track's slices.
std::vector<std::string> CarriedStreams(Track& ioTrack) {
    std::vector<std::string> names;
    if (!HasCaptions(ioTrack)) return names;
    ForEachSlice(ioTrack, [&] { AddStreamsWithCaptions(ioTrack, names); });
    return names;
}

// Turns a track into a list of findings and prints it as text or JSON. RunCheck loads the whole
// track, then lets CheckImport and CheckStream append to one shared vector, so the sort and the
// count by kind must come after both and before either writer runs. The writers only print what
// they are handed, and an empty list still produces a summary.
void WriteText(const Track& inTrack, const std::vector<Finding>& inFindings,
               const std::map<std::string, std::size_t>& inKinds) {
    for (const Finding& finding : inFindings) {
        std::cout << (finding.mHasTime ? FormatTimecode(finding.mTime, inTrack) : std::string("-")) << "  " << (finding.mStream.empty() ? "-" : finding.mStream)
                  << "  " << finding.mKind << "  " << finding.mWhat << "\n";
    }
    std::cout << DisplayName(inTrack) << ": ";
    if (inFindings.empty()) {
        std::cout << "no findings\n";
        return;
    }
    std::cout << inFindings.size() << (inFindings.size() == 1 ? " finding" : " findings") << " (";
    bool first = true;
    for (const auto& kind : inKinds) {
        std::cout << (first ? "" : ", ") << kind.first << " " << kind.second;
        first = false;
    }
    std::cout << ")\n";
}

void WriteJson(const Track& inTrack, const std::vector<Finding>& inFindings,
               const std::map<std::string, std::size_t>& inKinds) {
    const auto dump = [](const nlohmann::json& inLine) {
        // An indent of -1 keeps each object on one line. The replace handler writes a substitute
        // character for invalid UTF-8, where the default handler would throw.
        std::cout << inLine.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    };
    for (const Finding& finding : inFindings) {
        nlohmann::json line = {{"time", nullptr}, {"stream", finding.mStream}, {"kind", finding.mKind},
                               {"what", finding.mWhat}};
        if (finding.mHasTime) {
            line["time"] = TimeJson(finding.mTime, inTrack);
        }
        dump(line);
    }
    // Starts as an empty object so that a run without findings writes {} and not null.
    nlohmann::json kinds = nlohmann::json::object();
    for (const auto& kind : inKinds) kinds[kind.first] = kind.second;
    dump({{"summary", {{"file", DisplayName(inTrack)}, {"findings", inFindings.size()}, {"kinds", kinds}}}});
}

}  // namespace

// Whether the notes name a line whose time is not known yet.
bool NeedsLineTimes(const std::vector<krocaptioning::ImportNote>& inNotes,
                    const std::map<std::int32_t, TickTime>& inLineTimes) {
    return std::any_of(inNotes.begin(), inNotes.end(), [&inLineTimes](const krocaptioning::ImportNote& inNote) {
        return inNote.mFirstLine > 0 && inLineTimes.count(inNote.mFirstLine) == 0;
    });
}

int RunCheck(const CheckOptions& inOptions) {
    Reading reading;
    reading.mSliceEntries = kCheckSliceEntries;
    Track track = LoadTrack(inOptions.mFile, inOptions.mKind, reading);
    const std::vector<std::string> carried = CarriedStreams(track);
    std::vector<Stream> streams;
    if (!inOptions.mStream.empty()) {
        streams.push_back(ParseStream(inOptions.mStream));
        CheckStreamFits(streams.front(), track);
    } else {
        // Every stream that carries captions.
        for (const std::string& name : carried) streams.push_back(ParseStream(name));
    }
    const bool hasCaptions = HasCaptions(track);
    if (!hasCaptions) SayNoCaptions(track);

    // The file's entries, read when needed and let go before the slices are
    // decoded: an SCC file's words as the file has them, and the times of
    // the lines the import's notes name.
    std::vector<Finding> words;
    std::map<std::int32_t, TickTime> lineTimes;
    const bool sccWords = hasCaptions && track.mKind == FileKind::kSCC;
    // The entries pass by a few at a time: only what the findings need is kept.
    const auto readEntries = [&](bool inWords) {
        SCCWordCheck wordCheck(track, streams, words);
        LineTimes times(track.mNotes, lineTimes);
        const bool read = track.VisitEntries([&](const krocaptioning::CaptionFileEntry& inEntry) {
            if (inWords) wordCheck.Add(inEntry);
            times.Add(inEntry);
        });
        if (read && inWords) wordCheck.Finish();
    };
    if (sccWords || NeedsLineTimes(track.mNotes, lineTimes)) readEntries(sccWords);

    std::vector<Finding> findings;
    CheckLimits limits;
    limits.mMaxCps = inOptions.mMaxCps;
    limits.mMaxSeconds = inOptions.mMaxSeconds;
    if (hasCaptions) {
        for (const Stream& stream : streams) CheckStream(track, stream, limits, findings);
        findings.insert(findings.end(), words.begin(), words.end());
        CheckBytes(track, streams, carried, findings);
        CheckSameText(track, streams, findings);
    }
    // What the conversion found is known once every slice was read; the
    // import's findings come first.
    while (track.NextSlice()) {
    }
    track.AddConversionNotes();
    if (NeedsLineTimes(track.mNotes, lineTimes)) readEntries(false);
    std::vector<Finding> imported;
    CheckImport(track, lineTimes, imported);
    findings.insert(findings.begin(), imported.begin(), imported.end());
    // The stream asked for, or the whole file, carries nothing to check:
    // that is a finding, not a clean file.
    const bool asked = !inOptions.mStream.empty();
    const auto carries = [&carried](const Stream& inStream) {
        return std::find(carried.begin(), carried.end(), inStream.mName) != carried.end();
    };
    if (asked ? !carries(streams.front()) : streams.empty()) {
        Finding finding;
        finding.mHasTime = false;
        finding.mStream = asked ? streams.front().mName : std::string();
        finding.mKind = "no-captions";
        finding.mWhat = asked ? "the stream carries no captions" : "no stream of the file carries captions";
        findings.push_back(finding);
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& inA, const Finding& inB) {
                         // Notes of the whole file first, then by time.
                         if (inA.mHasTime != inB.mHasTime) return !inA.mHasTime;
                         return inA.mTime < inB.mTime;
                     });
    std::map<std::string, std::size_t> kinds;
    for (const Finding& finding : findings) ++kinds[finding.mKind];
    if (inOptions.mFormat == OutputFormat::kJson) {
        WriteJson(track, findings, kinds);
    } else {
        WriteText(track, findings, kinds);
    }
    return findings.empty() ? kExitOk : kExitFindings;
}

}  // namespace ccview
