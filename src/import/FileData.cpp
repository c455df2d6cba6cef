#include <krocaptioning/CaptionImport>

namespace krocaptioning {

FileData::FileData() = default;

// The copy duplicates every entry and text; its reference count starts afresh.
FileData::FileData(const FileData& inOther)
    : krocore::RefCountedObject(),
      mFormat(inOther.mFormat),
      mEntries(inOther.mEntries),
      mFileFormat(inOther.mFileFormat),
      mUUID(inOther.mUUID),
      mCreationProgram(inOther.mCreationProgram),
      mCreationDate(inOther.mCreationDate),
      mCreationTime(inOther.mCreationTime),
      mNotes(inOther.mNotes),
      mTimeDisplay(inOther.mTimeDisplay),
      mFrameRate(inOther.mFrameRate) {}

FileData::~FileData() = default;

}  // namespace krocaptioning
