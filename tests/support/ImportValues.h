// What an import gives, for comparisons: its notes as plain values that
// compare and print well, and the check that two imports read the same
// headers.
#pragma once

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace kro_test {

using krocaptioning::FileData;
using krocaptioning::ImportNote;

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

// The same format and header texts, and as many entries.
inline void ExpectSameHeaders(const FileData& inActual, const FileData& inExpected) {
    EXPECT_EQ(inActual.mFormat, inExpected.mFormat);
    EXPECT_TRUE(inActual.mFileFormat == inExpected.mFileFormat);
    EXPECT_TRUE(inActual.mUUID == inExpected.mUUID);
    EXPECT_TRUE(inActual.mCreationProgram == inExpected.mCreationProgram);
    EXPECT_TRUE(inActual.mCreationDate == inExpected.mCreationDate);
    EXPECT_TRUE(inActual.mCreationTime == inExpected.mCreationTime);
    EXPECT_EQ(inActual.mEntries.size(), inExpected.mEntries.size());
}

}  // namespace kro_test
