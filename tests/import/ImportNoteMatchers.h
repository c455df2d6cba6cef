// Shared by the tests of the import mends: the notes of an import as plain
// values that compare and print well.
#pragma once

#include <krocaptioning/CaptionImport>

#include <cstdint>
#include <ostream>
#include <vector>

namespace krocaptioning {
namespace testing_support {

struct NoteValues {
    ImportNote::Kind mKind;
    std::int32_t mCount;
    std::int32_t mFirstLine;
    std::int32_t mLargestShift;
    bool operator==(const NoteValues& inOther) const {
        return mKind == inOther.mKind && mCount == inOther.mCount && mFirstLine == inOther.mFirstLine &&
               mLargestShift == inOther.mLargestShift;
    }
};

inline std::ostream& operator<<(std::ostream& ioStream, const NoteValues& inNote) {
    return ioStream << "{kind " << inNote.mKind << ", count " << inNote.mCount << ", line " << inNote.mFirstLine
                    << ", shift " << inNote.mLargestShift << "}";
}

inline std::vector<NoteValues> ValuesOf(const std::vector<ImportNote>& inNotes) {
    std::vector<NoteValues> values;
    for (const ImportNote& note : inNotes) {
        values.push_back({note.mKind, note.mCount, note.mFirstLine, note.mLargestShift});
    }
    return values;
}

}  // namespace testing_support
}  // namespace krocaptioning
