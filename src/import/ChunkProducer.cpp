// Chunks made from a file's SCC words and entries.
#include "import/ChunkProducer.h"

#include "import/ImportNotes.h"
#include "payload/HexCodec.h"
#include "payload/PayloadReaders.h"
#include "platform/SaturatingTime.h"

#include <algorithm>

namespace krocaptioning {

using kromediatypes::platform::SaturatingSubtract;

namespace {

void NoteChecksum(const BinaryData& inPayload, std::int32_t inLine, ImportNoteCollector& ioNotes) {
    switch (CheckPayloadCdpChecksum(inPayload)) {
        case CdpChecksum::kMissing:
            ioNotes.Add(ImportNote::kKind_CdpChecksumMissing, inLine);
            break;
        case CdpChecksum::kWrong:
            ioNotes.Add(ImportNote::kKind_CdpChecksumWrong, inLine);
            break;
        case CdpChecksum::kNoCaptionData:
        case CdpChecksum::kGood:
            break;
    }
}

}  // namespace

void ChunkProducer::TakeInto(Data& ioData) {
    mData = &ioData;
    mStore->Retarget(ioData);
    mStore->ResetHandedOver();
    mTaken = 0;
}

bool ChunkProducer::EmptyLine(TickTime inTime, std::int32_t) { return Take(SaturatingSubtract(inTime, mStartTime)); }

bool ChunkProducer::Word(TickTime inTime, std::int32_t inLine, std::uint8_t inFirst, std::uint8_t inSecond) {
    const TickTime time = SaturatingSubtract(inTime, mStartTime);
    if (!Take(time)) return false;
    ChunkStore& store = *mStore;
    // Once a chunk went before the track's last, the reading starts again.
    if (store.OutOfOrder()) return true;
    // One buffer serves every chunk: the track keeps a copy of the bytes.
    mBytes.assign({inFirst, inSecond});
    store.Store(time, mBytes, inLine);
    return true;
}

void ChunkProducer::Entries(Data::DataFormat inFileFormat, const std::vector<CaptionFileEntry>& inEntries,
                            std::size_t inBegin, std::size_t inEnd) {
    if (inBegin == inEnd) return;
    const Data::DataFormat format = TrackFormatOf(inFileFormat);
    if (format != mStoreFormat) {
        mStore.emplace(*mData, format, mCleanUp, mState, mNotes);
        mStoreFormat = format;
    }
    ChunkStore& store = *mStore;
    for (std::size_t i = inBegin; i < inEnd; ++i) {
        const CaptionFileEntry& entry = inEntries[i];
        const TickTime time = SaturatingSubtract(entry.mTime, mStartTime);
        if (mTaken++ == 0 || mLatest < time) mLatest = time;
        // An empty entry (a caption line without words) stores no chunk.
        if (entry.mText.empty() || store.OutOfOrder()) continue;
        // Texts too long to be held inside their entry lie scattered on the
        // heap: the next one is fetched while this one is decoded.
        if (i + 1 < inEnd) __builtin_prefetch(inEntries[i + 1].mText.data());
        mBytes.clear();
        DecodeEntry(inFileFormat, entry, mBytes);
        if (mNotes != nullptr && format == Data::kDataFormat_708) NoteChecksum(mBytes, entry.mLine, *mNotes);
        store.Store(time, mBytes, entry.mLine);
    }
}

void ChunkProducer::EndRun() { mStore->EndRun(); }

void ChunkProducer::Finish() { mStore->Finish(); }

}  // namespace krocaptioning
