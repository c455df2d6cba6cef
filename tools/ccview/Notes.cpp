// The import notes of a caption file as ccview shows them.
#include "Ccview.h"

namespace ccview {

namespace {

using krocaptioning::ImportNote;

// Turns an import note into two strings: a fixed identifier for its kind, found by searching a
// table row by row, and a readable text made of the reason, the count and whichever details the
// note carries. The two functions work independently and keep no state between calls.
struct NoteKindRow {
    ImportNote::Kind mKind;
    const char* mName;
};
constexpr NoteKindRow kNoteKinds[] = {
    {ImportNote::kKind_SCCLinesDelayed, "scc_lines_delayed"},
    {ImportNote::kKind_SCCLinesBackwards, "scc_lines_backwards"},
    {ImportNote::kKind_SCCWordsMoved, "scc_words_moved"},
    {ImportNote::kKind_LinesIgnored, "lines_ignored"},
    {ImportNote::kKind_MCCLinesTooLong, "mcc_lines_too_long"},
    {ImportNote::kKind_AncPacketsSkipped, "anc_packets_skipped"},
    {ImportNote::kKind_CdpChecksumMissing, "cdp_checksum_missing"},
    {ImportNote::kKind_CdpChecksumWrong, "cdp_checksum_wrong"},
    {ImportNote::kKind_TimesAlreadyHeld, "times_already_held"},
    {ImportNote::kKind_ReadAsSCCByHeader, "read_as_scc_by_header"},
    {ImportNote::kKind_ReadAsMCCByHeader, "read_as_mcc_by_header"},
    {ImportNote::kKind_SCCWordsMalformed, "scc_words_malformed"},
    {ImportNote::kKind_LinesCutShort, "lines_cut_short"},
    {ImportNote::kKind_NotACaptionFile, "not_a_caption_file"},
    {ImportNote::kKind_CdpFrameRatesIgnored, "cdp_frame_rates_ignored"},
};

}  // namespace

std::string NoteKindName(const ImportNote& inNote) {
    for (const NoteKindRow& row : kNoteKinds) {
        if (row.mKind == inNote.mKind) return row.mName;
    }
    // A kind with no row above still gets a distinct name from its enum number, so a value of 99
    // would give "kind_99".
    return "kind_" + std::to_string(static_cast<int>(inNote.mKind));
}

std::string NoteText(const ImportNote& inNote) {
    std::string text = ToUTF8(inNote.mReason) + ": " + std::to_string(inNote.mCount);
    std::string details;
    // Zero or less leaves the detail out; the same holds for the shift below.
    if (inNote.mFirstLine > 0) details = "first at line " + std::to_string(inNote.mFirstLine);
    if (inNote.mLargestShift > 0) {
        details += (details.empty() ? "" : ", ") + std::string("up to ") + std::to_string(inNote.mLargestShift) +
                   (inNote.mLargestShift == 1 ? " frame" : " frames");
    }
    return details.empty() ? text : text + " (" + details + ")";
}

}  // namespace ccview
