#include <krocaptioning/CaptionImport>

#include "import/EntryConversion.h"
#include "import/ImportNotes.h"
#include "payload/PacketAssembly.h"
#include "payload/PayloadReaders.h"
#include "platform/SaturatingTime.h"
#include "track/TrackSlices.h"

#include <algorithm>

namespace krocaptioning {

using kromediatypes::platform::SaturatingSubtract;

namespace {

// A stored 608 chunk holds the field-1 and the field-2 pair once SetData has
// laid it out, so its buffer is made that large at once.
constexpr std::size_t k608StoredPayloadSize = 4;
constexpr std::size_t k708Batch = 4096;

// Counts the chunks of a batch that SetData did not store: the track holds
// another chunk at their time. inCountBefore is the track's chunk count
// before the batch; when the batch added all its chunks, none is looked up.
void NoteChunksNotStored(const Data& inData, std::size_t inCountBefore, const DataChunkList& inChunks,
                         const std::vector<std::int32_t>& inLines, ImportNoteCollector& ioNotes) {
    if (inData.GetChunkCount() - inCountBefore == inChunks.size()) return;
    const Data::ChunkMap& map = inData.GetChunkMap();
    for (std::size_t i = 0; i < inChunks.size(); ++i) {
        const auto found = map.find(inChunks[i]->mTime);
        if (found == map.end() || found->second != inChunks[i]) {
            ioNotes.Add(ImportNote::kKind_TimesAlreadyHeld, inLines[i]);
        }
    }
}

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

// Decodes an entry's payload text into ioBytes: 608 payloads are plain hex,
// 708 payloads compressed hex; a file data of any other format gives no bytes.
void DecodeEntry(Data::DataFormat inFileFormat, const CaptionFileEntry& inEntry, BinaryData& ioBytes) {
    if (inFileFormat == Data::kDataFormat_608) {
        ioBytes.reserve(std::max(k608StoredPayloadSize, inEntry.mText.size() / 2));
        DecodeHex(inEntry.mText, ioBytes);
    } else if (inFileFormat == Data::kDataFormat_708) {
        DecodeCompressedHex(inEntry.mText, ioBytes);
    }
}

}  // namespace

Data::DataFormat TrackFormatOf(Data::DataFormat inFileFormat) {
    return inFileFormat == Data::kDataFormat_608 ? Data::kDataFormat_608 : Data::kDataFormat_708;
}

bool ConvertEntries(Data::DataFormat inFileFormat, const std::vector<CaptionFileEntry>& inEntries,
                    std::size_t inBegin, std::size_t inEnd, Data& ioData, const TickTime& inStartTime,
                    ImportNoteCollector* ioNotes, Pass608State& ioState, bool inDeferCleanUp) {
    const Data::DataFormat format = TrackFormatOf(inFileFormat);
    // 708 chunks are handed over in batches, which stores them exactly as one
    // call would and keeps the handle list small; the 608 clean-up pass runs
    // over the chunks of one call in time order, so 608 chunks go in one call
    // unless the pass runs later over the whole track.
    const std::size_t count = inEnd - inBegin;
    const bool batched = format == Data::kDataFormat_708 || inDeferCleanUp;
    const std::size_t batchSize = batched ? k708Batch : count;
    DataChunkList chunks;
    chunks.reserve(std::min(batchSize, count));
    // The file line of each chunk of the batch, kept only for the notes.
    std::vector<std::int32_t> lines;
    bool handedOver = false;
    const auto handOver = [&]() {
        const std::size_t countBefore = ioData.GetChunkCount();
        if (format == Data::kDataFormat_608 && inDeferCleanUp) {
            TrackSliceAccess::StoreChunks(ioData, format, chunks);
        } else {
            TrackSliceAccess::SetData(ioData, format, chunks, ioState);
        }
        handedOver = true;
        if (ioNotes != nullptr) NoteChunksNotStored(ioData, countBefore, chunks, lines, *ioNotes);
        chunks.clear();
        lines.clear();
    };
    for (std::size_t i = inBegin; i < inEnd; ++i) {
        const CaptionFileEntry& entry = inEntries[i];
        // An empty entry (a caption line without words) stores no chunk.
        if (entry.mText.empty()) continue;
        // Texts too long to be held inside their entry lie scattered on the
        // heap: the next one is fetched while this one is decoded.
        if (i + 1 < inEnd) __builtin_prefetch(inEntries[i + 1].mText.data());
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = SaturatingSubtract(entry.mTime, inStartTime);
        // Each payload is decoded straight into its chunk; the decoders size
        // the buffer before writing, so no chunk buffer grows.
        DecodeEntry(inFileFormat, entry, chunk->mData);
        if (ioNotes != nullptr) {
            if (format == Data::kDataFormat_708) NoteChecksum(chunk->mData, entry.mLine, *ioNotes);
            lines.push_back(entry.mLine);
        }
        chunks.push_back(std::move(chunk));
        if (chunks.size() == batchSize) handOver();
    }
    if (!chunks.empty()) handOver();
    return handedOver;
}

namespace {

// The conversion; with ioNotes, what it finds is counted there.
void Convert(const FileData& inFileData, Data& ioData, const TickTime& inStartTime, ImportNoteCollector* ioNotes) {
    Pass608State fresh;
    // The one call that sets the format of a file without chunks.
    if (!ConvertEntries(inFileData.mFormat, inFileData.mEntries, 0, inFileData.mEntries.size(), ioData, inStartTime,
                        ioNotes, fresh, false)) {
        ioData.SetData(TrackFormatOf(inFileData.mFormat), DataChunkList());
    }
}

}  // namespace

void ConvertFileDataToCaptionData(const FileData& inFileData, Data& ioData, const TickTime& inStartTime) {
    Convert(inFileData, ioData, inStartTime, nullptr);
}

void ConvertFileDataToCaptionData(const FileData& inFileData, Data& ioData, const TickTime& inStartTime,
                                  std::vector<ImportNote>& ioNotes) {
    ImportNoteCollector notes;
    Convert(inFileData, ioData, inStartTime, &notes);
    notes.MergeInto(ioNotes);
}

// ---- slices ----

SliceIndex::SliceIndex(Data::DataFormat inFileFormat, const TickTime& inStartTime, std::size_t inBlockEntries)
    : mFileFormat(inFileFormat), mStartTime(inStartTime), mBlockEntries(std::max<std::size_t>(inBlockEntries, 1)) {}

void SliceIndex::Add(const CaptionFileEntry& inEntry) {
    const TickTime time = SaturatingSubtract(inEntry.mTime, mStartTime);
    if (mCount % mBlockEntries == 0) {
        mEarliestFrom.push_back(time);
    } else {
        mEarliestFrom.back() = std::min(mEarliestFrom.back(), time);
    }
    ++mCount;
    // Every slice gets the flavour and wide flag of the whole track, which
    // decide how its chunks are decoded.
    if (TrackFormatOf(mFileFormat) != Data::kDataFormat_708) return;
    if ((mFlavor == Data::kDataFormat708Flavor_Both && mWide) || inEntry.mText.empty()) return;
    mBytes.clear();
    DecodeEntry(mFileFormat, inEntry, mBytes);
    bool has708 = false;
    bool has608 = false;
    bool wide = false;
    if (mFlavor == Data::kDataFormat708Flavor_Both) {
        Analyze708PayloadWide(mBytes, wide);
    } else {
        Analyze708Payload(mBytes, has708, has608, wide);
        mFlavor = static_cast<Data::DataFormat708Flavor>(mFlavor |
                                                         (has608 ? Data::kDataFormat708Flavor_608Only : 0) |
                                                         (has708 ? Data::kDataFormat708Flavor_708Only : 0));
    }
    if (wide) mWide = true;
}

void SliceIndex::Finish() {
    // From each block's own earliest time to the earliest from it on.
    for (std::size_t block = mEarliestFrom.size(); block-- > 1;) {
        mEarliestFrom[block - 1] = std::min(mEarliestFrom[block - 1], mEarliestFrom[block]);
    }
}

TickTime SliceCutter::TimeOf(const CaptionFileEntry& inEntry) const {
    return SaturatingSubtract(inEntry.mTime, mIndex.mStartTime);
}

bool SliceCutter::NextSlice(Data& outData, EntrySource& ioSource) {
    const std::size_t count = mIndex.mCount;
    const std::size_t blockEntries = mIndex.mBlockEntries;
    // A file without entries gives one empty slice, which has the format.
    if (mStarted && mNext >= count) return false;
    mStarted = true;
    const Data::DataFormat format = TrackFormatOf(mIndex.mFileFormat);
    if (format == Data::kDataFormat_708) {
        TrackSliceAccess::SetFlavor(outData, mIndex.mFlavor, mIndex.mWide);
        TrackSliceAccess::SetData(outData, format, mTail, m608State);
    }
    const std::size_t held = outData.GetChunkCount();
    bool handedOver = false;
    // Whole blocks until the slice holds a chunk of its own and the next
    // block begins after every entry so far.
    while (mNext < count) {
        const std::size_t end = std::min(count, (mNext / blockEntries + 1) * blockEntries);
        std::size_t offset = 0;
        const std::vector<CaptionFileEntry>& entries = ioSource.Fetch(mNext, end, offset);
        // A source that gives fewer entries than it had (a file changed
        // between its readings) ends the slices there.
        if (entries.size() < offset || entries.size() - offset < end - mNext) {
            mNext = count;
            break;
        }
        for (std::size_t i = mNext; i < end; ++i) {
            const TickTime time = TimeOf(entries[i - mNext + offset]);
            if (i == 0 || mLatest < time) mLatest = time;
        }
        handedOver = ConvertEntries(mIndex.mFileFormat, entries, offset, offset + (end - mNext), outData,
                                    mIndex.mStartTime, &mNotes, m608State, true) ||
                     handedOver;
        ioSource.Release(end);
        mNext = end;
        if (end < count && outData.GetChunkCount() > held && mLatest < mIndex.mEarliestFrom[end / blockEntries]) {
            break;
        }
    }
    if (!handedOver && held == 0) outData.SetData(format, DataChunkList());
    // A slice's 608 chunks are cleaned up once all are in, in time order: a
    // later block of the slice may hold chunks before those of an earlier one.
    if (handedOver && format == Data::kDataFormat_608) TrackSliceAccess::CleanUp608Chunks(outData, m608State);
    const Data::ChunkMap& map = outData.GetChunkMap();
    const auto own = mTail.empty() ? map.begin() : map.upper_bound(mTail.back()->mTime);
    mFirstTime = own == map.end() ? mLatest : own->first;
    mTail.clear();
    if (format == Data::kDataFormat_708) {
        auto position = map.end();
        for (std::int32_t i = 0; i < kPacketLookBackChunks && position != map.begin(); ++i) --position;
        for (; position != map.end(); ++position) mTail.push_back(position->second);
    }
    return true;
}

// ---- the sliced conversion ----

namespace {

// The entries of a FileData, all at hand.
struct FileDataEntries final : SliceCutter::EntrySource {
    explicit FileDataEntries(const FileData& inFileData) : mFileData(inFileData) {}
    const std::vector<CaptionFileEntry>& Fetch(std::size_t inBegin, std::size_t, std::size_t& outOffset) override {
        outOffset = inBegin;
        return mFileData.mEntries;
    }
    void Release(std::size_t) override {}
    const FileData& mFileData;
};

}  // namespace

struct SlicedConversion::State {
    State(const FileData& inFileData, const TickTime& inStartTime, std::size_t inSliceEntries)
        : mSource(inFileData), mIndex(inFileData.mFormat, inStartTime, inSliceEntries), mCutter(mIndex) {}
    FileDataEntries mSource;
    SliceIndex mIndex;
    SliceCutter mCutter;
};

SlicedConversion::SlicedConversion(const FileData& inFileData, const TickTime& inStartTime,
                                   std::size_t inSliceEntries)
    : mState(new State(inFileData, inStartTime, inSliceEntries)) {
    for (const CaptionFileEntry& entry : inFileData.mEntries) mState->mIndex.Add(entry);
    mState->mIndex.Finish();
}

SlicedConversion::~SlicedConversion() { delete mState; }

bool SlicedConversion::NextSlice(Data& outData) { return mState->mCutter.NextSlice(outData, mState->mSource); }

TickTime SlicedConversion::GetFirstTime() const { return mState->mCutter.GetFirstTime(); }

void SlicedConversion::AddNotes(std::vector<ImportNote>& ioNotes) const { mState->mCutter.AddNotes(ioNotes); }

}  // namespace krocaptioning
