// Collects the notes of one import or conversion: per kind a count, the first
// line and the largest shift, handed out in the order of the kinds.
#pragma once

#include <krocaptioning/CaptionImport>

#include <array>
#include <cstdint>
#include <vector>

namespace krocaptioning {

// One more than the last kind.
constexpr std::int32_t kImportNoteKindCount = ImportNote::kKind_CdpFrameRatesIgnored + 1;

class ImportNoteCollector {
public:
    // Counts one case of inKind at file line inLine (0 when unknown), shifted
    // by inShift frames (0 where nothing moves).
    void Add(ImportNote::Kind inKind, std::int32_t inLine, std::int32_t inShift = 0);

    // Adds the collected notes to ioNotes: into the note of the same kind when
    // ioNotes has one (counts summed, the smaller first line known, the larger
    // shift), else as a new note; new notes keep the order of the kinds.
    void MergeInto(std::vector<ImportNote>& ioNotes) const;

private:
    struct Tally {
        std::int32_t mCount = 0;
        std::int32_t mFirstLine = 0;
        std::int32_t mLargestShift = 0;
    };
    std::array<Tally, kImportNoteKindCount> mTallies{};
};

}  // namespace krocaptioning
