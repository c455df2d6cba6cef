/*
 * Counts import notes in one slot per kind and turns the counts into ImportNote records with a
 * readable reason. Add touches numbers alone, so a case that repeats on thousands of lines builds
 * no text; MergeInto looks the reason up when a new note is made. A kind's value is the index into
 * both the reason table and the tallies, so a new kind needs its row at the matching place.
 * MergeInto leaves the tallies as they are, so merging twice into one list counts each case twice.
 */
#include "import/ImportNotes.h"

#include <algorithm>
#include <string_view>

namespace krocaptioning {

namespace {

// Lookup goes by position; mKind is there for the compile-time order check. The views point at
// string literals, which outlive every use.
struct ReasonRow {
    ImportNote::Kind mKind;
    std::u16string_view mReason;
};
// One row per kind, in the order of the kinds.
constexpr ReasonRow kReasons[] = {
    {ImportNote::kKind_SCCLinesDelayed, u"SCC lines that began inside the words before them, placed after them"},
    {ImportNote::kKind_SCCLinesBackwards,
     u"SCC lines 10 seconds or more before the words before them, each starting anew at its own time"},
    {ImportNote::kKind_SCCWordsMoved, u"SCC words that met a frame already taken, moved to the next free frame"},
    {ImportNote::kKind_LinesIgnored, u"lines of no known kind, ignored"},
    {ImportNote::kKind_MCCLinesTooLong, u"MCC caption lines longer than an ANC packet, ignored"},
    {ImportNote::kKind_AncPacketsSkipped, u"ANC packets that are not caption data, not stored"},
    {ImportNote::kKind_CdpChecksumMissing, u"CDPs without their checksum byte, read all the same"},
    {ImportNote::kKind_CdpChecksumWrong, u"CDPs whose checksum does not add up, read all the same"},
    {ImportNote::kKind_TimesAlreadyHeld, u"chunks not stored because the track already held a chunk at their time"},
    {ImportNote::kKind_ReadAsSCCByHeader, u"read as SCC by its Scenarist_SCC header, not by its name"},
    {ImportNote::kKind_ReadAsMCCByHeader, u"read as MCC by its MacCaption_MCC header, not by its name"},
    {ImportNote::kKind_SCCWordsMalformed, u"SCC words that are not four hex digits, read as frames without data"},
    {ImportNote::kKind_LinesCutShort, u"lines cut short by a zero byte, the rest of each line ignored"},
    {ImportNote::kKind_NotACaptionFile, u"not an SCC or MCC file: no header or caption line first, nothing read"},
    {ImportNote::kKind_CdpFrameRatesIgnored,
     u"CDPs whose frame rate is not the file's (they disagree or name another rate), timed by the Time Code Rate"},
};
static_assert(std::size(kReasons) == static_cast<std::size_t>(kImportNoteKindCount), "one reason per kind");

// Two swapped rows would pass the size check yet give each kind the other's reason; comparing
// every row with its index stops the build instead.
constexpr bool ReasonsInKindOrder() {
    for (std::size_t i = 0; i < std::size(kReasons); ++i) {
        if (kReasons[i].mKind != static_cast<ImportNote::Kind>(i)) return false;
    }
    return true;
}
static_assert(ReasonsInKindOrder(), "reason rows follow the kinds");

}  // namespace

std::u16string GetImportNoteReason(ImportNote::Kind inKind) {
    // The kind indexes the table directly, so one outside it gets an empty reason.
    if (inKind < 0 || inKind >= kImportNoteKindCount) return std::u16string();
    return std::u16string(kReasons[inKind].mReason);
}

void ImportNoteCollector::Add(ImportNote::Kind inKind, std::int32_t inLine, std::int32_t inShift) {
    if (inKind < 0 || inKind >= kImportNoteKindCount) return;
    Tally& tally = mTallies[static_cast<std::size_t>(inKind)];
    if (tally.mCount == 0 || (inLine > 0 && (tally.mFirstLine == 0 || inLine < tally.mFirstLine))) {
        tally.mFirstLine = inLine;
    }
    ++tally.mCount;
    tally.mLargestShift = std::max(tally.mLargestShift, inShift);
}

void ImportNoteCollector::MergeInto(std::vector<ImportNote>& ioNotes) const {
    for (std::int32_t kind = 0; kind < kImportNoteKindCount; ++kind) {
        const Tally& tally = mTallies[static_cast<std::size_t>(kind)];
        if (tally.mCount == 0) continue;
        const auto found = std::find_if(ioNotes.begin(), ioNotes.end(),
                                        [kind](const ImportNote& inNote) { return inNote.mKind == kind; });
        if (found == ioNotes.end()) {
            ImportNote note;
            note.mKind = static_cast<ImportNote::Kind>(kind);
            note.mCount = tally.mCount;
            note.mFirstLine = tally.mFirstLine;
            note.mLargestShift = tally.mLargestShift;
            note.mReason = GetImportNoteReason(note.mKind);
            ioNotes.push_back(std::move(note));
            continue;
        }
        found->mCount += tally.mCount;
        // A tally without a known line must not wipe out the note's: 40 merged with 0 stays 40,
        // with 12 becomes 12.
        if (tally.mFirstLine > 0 && (found->mFirstLine == 0 || tally.mFirstLine < found->mFirstLine)) {
            found->mFirstLine = tally.mFirstLine;
        }
        found->mLargestShift = std::max(found->mLargestShift, tally.mLargestShift);
    }
}

}  // namespace krocaptioning
