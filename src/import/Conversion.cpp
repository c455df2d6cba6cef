#include <krocaptioning/CaptionImport>

#include "import/EntryConversion.h"
#include "import/ImportNotes.h"
#include "payload/HexBytes.h"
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
        DecodeMCCHex(inEntry.mText, ioBytes);
    }
}

}  // namespace

Data::DataFormat TrackFormatOf(Data::DataFormat inFileFormat) {
    return inFileFormat == Data::kDataFormat_608 ? Data::kDataFormat_608 : Data::kDataFormat_708;
}

namespace {

// 608 entries into a track that held chunks before: the chunks go in a list,
// handed to SetData in one call, whose clean-up pass runs over them (and no
// chunk held before) in time order.
bool ConvertEntriesAtOnce(Data::DataFormat inFileFormat, const std::vector<CaptionFileEntry>& inEntries,
                          std::size_t inBegin, std::size_t inEnd, Data& ioData, const TickTime& inStartTime,
                          ImportNoteCollector* ioNotes, Pass608State& ioState) {
    const Data::DataFormat format = TrackFormatOf(inFileFormat);
    DataChunkList chunks;
    chunks.reserve(inEnd - inBegin);
    // The file line of each chunk, kept only for the notes.
    std::vector<std::int32_t> lines;
    for (std::size_t i = inBegin; i < inEnd; ++i) {
        const CaptionFileEntry& entry = inEntries[i];
        // An empty entry (a caption line without words) stores no chunk.
        if (entry.mText.empty()) continue;
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = SaturatingSubtract(entry.mTime, inStartTime);
        DecodeEntry(inFileFormat, entry, chunk->mData);
        if (ioNotes != nullptr) lines.push_back(entry.mLine);
        chunks.push_back(std::move(chunk));
    }
    if (chunks.empty()) return false;
    const std::size_t countBefore = ioData.GetChunkCount();
    TrackSliceAccess::SetData(ioData, format, chunks, ioState);
    if (ioNotes != nullptr) NoteChunksNotStored(ioData, countBefore, chunks, lines, *ioNotes);
    return true;
}

}  // namespace

ConvertedEntries ConvertEntries(Data::DataFormat inFileFormat, const std::vector<CaptionFileEntry>& inEntries,
                                std::size_t inBegin, std::size_t inEnd, Data& ioData, const TickTime& inStartTime,
                                ImportNoteCollector* ioNotes, Pass608State& ioState, CleanUp608 inCleanUp) {
    const Data::DataFormat format = TrackFormatOf(inFileFormat);
    ConvertedEntries result;
    if (format == Data::kDataFormat_608 && inCleanUp == CleanUp608::kPerCall) {
        result.mHandedOver =
            ConvertEntriesAtOnce(inFileFormat, inEntries, inBegin, inEnd, ioData, inStartTime, ioNotes, ioState);
        return result;
    }
    const bool cleanAsStored = format == Data::kDataFormat_608 && inCleanUp == CleanUp608::kAsStored;
    // Each chunk goes straight into the track, its handle moved there.
    bool anyStored = false;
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
        if (ioNotes != nullptr && format == Data::kDataFormat_708) NoteChecksum(chunk->mData, entry.mLine, *ioNotes);
        result.mHandedOver = true;
        DataChunk& stored = *chunk;
        switch (TrackSliceAccess::AddChunk(ioData, format, chunk)) {
            case TrackSliceAccess::Added::kHeld:
                if (ioNotes != nullptr) ioNotes->Add(ImportNote::kKind_TimesAlreadyHeld, entry.mLine);
                continue;
            case TrackSliceAccess::Added::kBefore:
                if (cleanAsStored) {
                    result.mOutOfOrder = true;
                    TrackSliceAccess::ChunksAdded(ioData);
                    return result;
                }
                break;
            case TrackSliceAccess::Added::kAtTheEnd:
                if (cleanAsStored) TrackSliceAccess::CleanUp608Chunk(stored, ioState);
                break;
        }
        anyStored = true;
    }
    // Reset points describe the chunks they were built from.
    if (anyStored) TrackSliceAccess::ChunksAdded(ioData);
    return result;
}

namespace {

// The conversion; with ioNotes, what it finds is counted there.
void Convert(const FileData& inFileData, Data& ioData, const TickTime& inStartTime, ImportNoteCollector* ioNotes) {
    Pass608State fresh;
    const std::vector<CaptionFileEntry>& entries = inFileData.mEntries;
    const Data::DataFormat format = TrackFormatOf(inFileData.mFormat);
    // Into an empty track whose chunks come in time order, each 608 chunk is
    // cleaned up as it is stored; into an empty track otherwise, the pass
    // runs once over the whole track after the last chunk; a track that held
    // chunks before gets it over the file's chunks alone.
    CleanUp608 cleanUp = CleanUp608::kPerCall;
    if (ioData.GetChunkCount() == 0) {
        cleanUp = CleanUp608::kAsStored;
        bool any = false;
        TickTime last;
        for (const CaptionFileEntry& entry : entries) {
            if (entry.mText.empty()) continue;
            const TickTime time = SaturatingSubtract(entry.mTime, inStartTime);
            if (any && !(last < time)) {
                cleanUp = CleanUp608::kLater;
                break;
            }
            any = true;
            last = time;
        }
    }
    const ConvertedEntries converted =
        ConvertEntries(inFileData.mFormat, entries, 0, entries.size(), ioData, inStartTime, ioNotes, fresh, cleanUp);
    if (!converted.mHandedOver) {
        // The one call that sets the format of a file without chunks.
        ioData.SetData(format, DataChunkList());
    } else if (cleanUp == CleanUp608::kLater && format == Data::kDataFormat_608) {
        TrackSliceAccess::CleanUp608Chunks(ioData, fresh);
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

void SliceIndex::AddTime(const TickTime& inEntryTime) {
    const TickTime time = SaturatingSubtract(inEntryTime, mStartTime);
    if (mCount % mBlockEntries == 0) {
        mEarliestFrom.push_back(time);
    } else {
        mEarliestFrom.back() = std::min(mEarliestFrom.back(), time);
    }
    ++mCount;
}

void SliceIndex::Add(const CaptionFileEntry& inEntry) {
    AddTime(inEntry.mTime);
    // Every slice gets the flavour and wide flag of the whole track, which
    // decide how its chunks are decoded.
    if (TrackFormatOf(mFileFormat) != Data::kDataFormat_708) return;
    if ((mFlavor == Data::kDataFormat708Flavor_Both && mWide) || inEntry.mText.empty()) return;
    mBytes.clear();
    DecodeEntry(mFileFormat, inEntry, mBytes);
    TrackSliceAccess::Grow708Flavor(mBytes, mFlavor, mWide);
}

void SliceIndex::Finish() {
    // From each block's own earliest time to the earliest from it on.
    for (std::size_t block = mEarliestFrom.size(); block-- > 1;) {
        mEarliestFrom[block - 1] = std::min(mEarliestFrom[block - 1], mEarliestFrom[block]);
    }
}

void SliceCutter::Run::Convert(const std::vector<CaptionFileEntry>& inEntries, std::size_t inBegin,
                               std::size_t inEnd) {
    if (inBegin == inEnd) return;
    TickTime latest = SaturatingSubtract(inEntries[inBegin].mTime, mStartTime);
    for (std::size_t i = inBegin + 1; i < inEnd; ++i) {
        latest = std::max(latest, SaturatingSubtract(inEntries[i].mTime, mStartTime));
    }
    Saw(latest);
    mHandedOver = ConvertEntries(mFileFormat, inEntries, inBegin, inEnd, mData, mStartTime, &mNotes, mState,
                                 CleanUp608::kLater)
                      .mHandedOver ||
                  mHandedOver;
}

void SliceCutter::Run::Saw(const TickTime& inLatest) {
    if (!mHasLatest || mLatest < inLatest) mLatest = inLatest;
    mHasLatest = true;
}

bool SliceCutter::EntrySource::ConvertRun(std::size_t inBegin, std::size_t inEnd, Run& ioRun) {
    std::size_t offset = 0;
    const std::vector<CaptionFileEntry>& entries = Fetch(inBegin, inEnd, offset);
    if (entries.size() < offset || entries.size() - offset < inEnd - inBegin) return false;
    ioRun.Convert(entries, offset, offset + (inEnd - inBegin));
    Release(inEnd);
    return true;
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
        Run run{outData, mIndex.mFileFormat, mIndex.mStartTime, mNotes, m608State, mLatest, mNext > 0};
        // A source that gives fewer entries than it had (a file changed
        // between its readings) ends the slices there.
        const bool complete = ioSource.ConvertRun(mNext, end, run);
        handedOver = run.mHandedOver || handedOver;
        if (!complete) {
            mNext = count;
            break;
        }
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

bool SlicedConversion::HasNextSlice() const { return mState->mCutter.HasNextSlice(); }

TickTime SlicedConversion::GetFirstTime() const { return mState->mCutter.GetFirstTime(); }

void SlicedConversion::AddNotes(std::vector<ImportNote>& ioNotes) const { mState->mCutter.AddNotes(ioNotes); }

}  // namespace krocaptioning
