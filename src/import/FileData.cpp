#include <krocaptioning/CaptionImport>

namespace krocaptioning {

FileData::FileData() = default;

// The copy duplicates every entry and text; its reference count starts afresh.
FileData::FileData(const FileData& inOther) : krocore::RefCountedObject(), mEntries(inOther.mEntries) {
    CopyHeadersFrom(inOther);
}

void FileData::CopyHeadersFrom(const FileData& inOther) {
    if (this == &inOther) return;
    mFormat = inOther.mFormat;
    mFileFormat = inOther.mFileFormat;
    mUUID = inOther.mUUID;
    mCreationProgram = inOther.mCreationProgram;
    mCreationDate = inOther.mCreationDate;
    mCreationTime = inOther.mCreationTime;
    mNotes = inOther.mNotes;
    mTimeDisplay = inOther.mTimeDisplay;
    mFrameRate = inOther.mFrameRate;
}

FileData::~FileData() = default;

}  // namespace krocaptioning
